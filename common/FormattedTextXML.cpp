// The XML form of styled text: a root element "StyledQuestion" with one
// "SectionText" element per run, the run's text in its first child and its
// style in eight attributes.

#include "common/FormattedText.h"

#include "common/General.h"
#include "common/LineEnds.h"
#include "common/RuntimeException.h"
#include "common/Values.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kRoot = QStringLiteral("StyledQuestion");
const QString kSection = QStringLiteral("SectionText");

// The text without the characters XML 1.0 cannot carry: control characters
// other than tab, LF and CR, U+FFFE, U+FFFF and unpaired surrogates.
QString withoutForbiddenCharacters(const QString &text)
{
    auto allowed = [](char16_t u) {
        return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
               || (u >= 0xE000 && u <= 0xFFFD);
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Most texts hold none: return them without a copy.
    while (i < n && allowed(text.at(i).unicode()))
        ++i;
    if (i == n)
        return text;
    QString out = text.left(i);
    out.reserve(n);
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (allowed(c.unicode())) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        }
    }
    return out;
}

// An attribute's value by name; a missing attribute gives the empty text.
// The exact name is preferred; otherwise letter case is ignored.
QString attribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.qualifiedName() == name)
            return a.value().toString();
    }
    for (const QXmlStreamAttribute &a : attributes) {
        if (Values::TextEqual(a.qualifiedName().toString(), name))
            return a.value().toString();
    }
    return {};
}

} // namespace

QString FormattedText::booleanToEnglishString(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool FormattedText::englishStringToBoolean(const QString &text)
{
    return Values::TextEqual(text, QStringLiteral("true"));
}

QString FormattedText::ToXML() const
{
    if (StyleRuns.isEmpty())
        return {};
    for (const FormattedTextRunPtr &run : StyleRuns) {
        if (!run)
            throw NilObjectException(QStringLiteral("FormattedText.ToXML: run is nil."));
    }
    if (StyleRuns.size() == 1 && StyleRuns.first()->Text.isEmpty())
        return {};

    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(kRoot);
    for (const FormattedTextRunPtr &run : StyleRuns) {
        writer.writeStartElement(kSection);
        writer.writeAttribute(QStringLiteral("Font"), withoutForbiddenCharacters(run->TextFont));
        writer.writeAttribute(QStringLiteral("Size"), QString::number(run->TextSize));
        writer.writeAttribute(QStringLiteral("Color"), General::colorToString(run->TextColor));
        writer.writeAttribute(QStringLiteral("Bold"), booleanToEnglishString(run->Bold));
        writer.writeAttribute(QStringLiteral("Italic"), booleanToEnglishString(run->Italic));
        writer.writeAttribute(QStringLiteral("Underline"), booleanToEnglishString(run->Underline));
        writer.writeAttribute(QStringLiteral("Superscript"), booleanToEnglishString(run->Superscript));
        writer.writeAttribute(QStringLiteral("Subscript"), booleanToEnglishString(run->Subscript));
        // A CDATA section cannot hold its own end marker; such a text is
        // written as one escaped character-data child instead, so that the
        // element still has exactly one child.
        const QString text = withoutForbiddenCharacters(run->Text);
        if (text.contains(QStringLiteral("]]>")))
            writer.writeCharacters(text);
        else
            writer.writeCDATA(text);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        return {};
    return xml;
}

void FormattedText::LoadFromXML(const QString &xml)
{
    StyleRuns.clear();
    if (xml.isEmpty())
        return;

    QXmlStreamReader reader(withoutForbiddenCharacters(xml));
    // Element and attribute names are taken as written, prefixes included.
    reader.setNamespaceProcessing(false);

    QList<FormattedTextRunPtr> runs;
    int depth = 0;               // 1 inside the root, 2 inside one of its children
    FormattedTextRunPtr section; // the run of the SectionText element being read
    // The element's first child node: none yet, character data that adjacent
    // character data still joins, or a finished node.
    enum class FirstChild { None, OpenText, Closed } first = FirstChild::None;
    QString firstValue;

    auto childNode = [&](QStringView value, bool characterData) {
        if (first == FirstChild::None) {
            firstValue = value.toString();
            first = characterData ? FirstChild::OpenText : FirstChild::Closed;
        } else if (first == FirstChild::OpenText) {
            if (characterData)
                firstValue += value;
            else
                first = FirstChild::Closed;
        }
    };
    auto inSection = [&] { return section && depth == 2; };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Document types (and the entities they declare) are refused.
            reader.raiseError(QStringLiteral("Document type declarations are not accepted."));
            break;
        case QXmlStreamReader::StartElement:
            if (inSection())
                childNode(QStringView(), false); // an element's value is empty
            ++depth;
            if (depth == 2 && Values::TextEqual(reader.qualifiedName().toString(), kSection)) {
                const QXmlStreamAttributes attributes = reader.attributes();
                section = std::make_shared<FormattedTextRun>();
                section->TextFont = attribute(attributes, QStringLiteral("Font"));
                section->TextSize =
                    Values::ToInt32(Values::LeadingNumber(attribute(attributes, QStringLiteral("Size"))));
                section->TextColor =
                    General::StringToColor(attribute(attributes, QStringLiteral("Color")));
                section->Bold = englishStringToBoolean(attribute(attributes, QStringLiteral("Bold")));
                section->Italic =
                    englishStringToBoolean(attribute(attributes, QStringLiteral("Italic")));
                section->Underline =
                    englishStringToBoolean(attribute(attributes, QStringLiteral("Underline")));
                section->Superscript =
                    englishStringToBoolean(attribute(attributes, QStringLiteral("Superscript")));
                section->Subscript =
                    englishStringToBoolean(attribute(attributes, QStringLiteral("Subscript")));
                first = FirstChild::None;
                firstValue.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (inSection()) {
                // An element without a child node gives no run.
                if (first != FirstChild::None) {
                    section->Text = LineEnds::ToCrLf(firstValue);
                    runs.append(section);
                }
                section.reset();
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (inSection())
                childNode(reader.text(), !reader.isCDATA());
            break;
        case QXmlStreamReader::Comment:
            if (inSection())
                childNode(reader.text(), false);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (inSection())
                childNode(reader.processingInstructionData(), false);
            break;
        default:
            break;
        }
    }
    // Bad XML anywhere in the text leaves no runs.
    if (reader.hasError())
        return;
    StyleRuns = runs;
}
