/*
 * Keeps an RTF font table as four parallel lists (name, id, family, charset), each with a
 * placeholder at index 0. parse appends entries from a \fonttbl group, and addfont appends entries
 * that getstring writes back as a group. Lookups by font number (getfont, getcharset) and by name
 * (getid) scan entries 1 to count() and take the first match. Escaped name bytes are decoded
 * through RTFGroup's charset and code-page tables.
 */
#include "conversion/RtfFont.h"

#include "conversion/RTFEncoding.h"
#include "conversion/RTFGroup.h"
#include "conversion/Rtf.h"

#include "common/General.h"
#include "common/Values.h"

#include <QByteArray>

namespace {

// Recognises the font family control words, ignoring letter case.
bool isFamilyWord(const QString &word)
{
    static const char *const families[] = {"froman", "fswiss", "fmodern", "fscript",
                                           "fdecor", "ftech",  "fnil"};
    for (const char *family : families) {
        if (Values::TextEqual(word, QLatin1String(family)))
            return true;
    }
    return false;
}

} // namespace

// Each list starts with one element so that indexes stay aligned across the four lists.
RtfFont::RtfFont() : name{QString()}, id{0}, family{QString()}, charset{0} {}

qint32 RtfFont::count() const
{
    return qint32(id.size()) - 1;
}

// The names of fonts may hold characters beyond ASCII, as "\uN" (then its
// fallback characters, "\ucN" of them, one by default) or as "\'hh" in the
// entry's character set (Windows-1252 when it has none); either joins the
// name read so far and the text after it. Other text after a control word
// replaces the name.
bool RtfFont::parse(QStringView table)
{
    // A depth of 1 is inside the table group, 2 is inside a font entry, and 0 means the table's
    // "}" has been read.
    qsizetype depth = 1;
    // Index 0 is the placeholder, so anything read before the first \f is written there.
    qsizetype current = 0;
    bool continuing = false;
    qint32 fallback = 1;
    QByteArray escaped; // "\'hh" bytes not yet decoded, so double-byte characters meet
    auto flushEscaped = [&] {
        if (escaped.isEmpty())
            return;
        // A charset of -1 (none given) maps to nullptr here and falls back to 1252.
        const RTFEncoding *encoding = RTFGroup::GetEncodingFromCharset(charset.at(current));
        if (!encoding)
            encoding = RTFGroup::GetEncodingFromCodePage(1252);
        name[current] += encoding->Decode(escaped);
        escaped.clear();
    };
    auto skipFallback = [&] {
        for (qint32 i = 0; i < fallback && !table.isEmpty(); ++i) {
            const QChar next = table.front();
            if (next == u'{' || next == u'}')
                return;
            if (next == u'\\') {
                if (table.size() < 2 || table.at(1) != u'\'')
                    return;
                QString word;
                qint32 number = 0;
                table = table.sliced(1);
                Rtf::RtfParseCommand(table, word, number);
            } else {
                table = table.sliced(1);
            }
        }
    };

    while (!table.isEmpty()) {
        const QChar first = table.front();
        if (first == u'{') {
            flushEscaped();
            table = table.sliced(1);
            if (++depth > 2) {
                // A group inside a font entry, such as an alternative name.
                Rtf::RtfIgnoreGroup(table);
                // RtfIgnoreGroup has consumed the nested group's "}", so the depth returns to the
                // entry level.
                depth = 2;
            }
        } else if (first == u'}') {
            flushEscaped();
            table = table.sliced(1);
            --depth;
        } else if (first == u'\\') {
            table = table.sliced(1);
            QString word;
            qint32 number = 0;
            Rtf::RtfParseCommand(table, word, number);
            // Trace for "Caf\'e9;": the label "Caf" is read first, then byte 0xE9 is held and
            // continuing is set. At ";" the byte is flushed onto "Caf", and the empty label is
            // appended.
            if (word == u'\'') {
                escaped.append(char(number));
                continuing = true;
                continue;
            }
            flushEscaped();
            if (Values::TextEqual(word, QStringLiteral("f"))) {
                // A new entry; a charset of -1 marks that no \fcharset has been given yet.
                id.append(number);
                charset.append(-1);
                family.append(QString());
                name.append(QString());
                current = id.size() - 1;
                continuing = false;
            } else if (Values::TextEqual(word, QStringLiteral("fcharset"))) {
                // A \fcharset that comes before any \f writes to the placeholder.
                charset[current] = number;
            } else if (isFamilyWord(word)) {
                family[current] = word;
            } else if (Values::TextEqual(word, QStringLiteral("uc"))) {
                fallback = number;
            } else if (Values::TextEqual(word, QStringLiteral("u"))) {
                name[current] += Rtf::UnicodeCharacter(number);
                continuing = true;
                skipFallback();
            }
        } else if (first == u'\r' || first == u'\n') {
            table = table.sliced(1);
        } else {
            flushEscaped();
            const QString label = Rtf::RtfParseLabel(table);
            if (continuing)
                name[current] += label;
            else
                name[current] = label;
            continuing = false;
        }
        if (depth == 0)
            return true;
    }
    // On an unclosed table, held bytes are still decoded before returning.
    flushEscaped();
    return false;
}

// Returns the first entry numbered n. If its name is not installed, the family's stand-by font is
// used; an empty or unknown family gives Geneva, and System is used when that is missing too.
QString RtfFont::getfont(qint32 n) const
{
    for (qint32 k = 1; k <= count(); ++k) {
        if (id.at(k) != n)
            continue;
        if (General::HasFont(name.at(k)))
            return name.at(k);
        static const struct
        {
            const char *family;
            const char *font;
        } fallbacks[] = {
            {"froman", "Times"},  {"fswiss", "Helvetica"}, {"fmodern", "Courier"},
            {"fscript", "Script"}, {"fdecor", "Zapf Chancery"}, {"ftech", "Symbol"},
        };
        QString fallback = QStringLiteral("Geneva");
        for (const auto &row : fallbacks) {
            if (Values::TextEqual(family.at(k), QLatin1String(row.family)))
                fallback = QLatin1String(row.font);
        }
        return General::HasFont(fallback) ? fallback : QStringLiteral("System");
    }
    return QStringLiteral("System");
}

qint32 RtfFont::getcharset(qint32 n) const
{
    for (qint32 k = 1; k <= count(); ++k) {
        if (id.at(k) == n)
            return charset.at(k);
    }
    return 0;
}

qint32 RtfFont::getid(const QString &fontName) const
{
    for (qint32 k = 1; k <= count(); ++k) {
        if (Values::TextEqual(name.at(k), fontName))
            return id.at(k);
    }
    return 0;
}

void RtfFont::addfont(const QString &fontName, qint32 fontCharset)
{
    QString fontFamily = QStringLiteral("fnil");
    if (Values::TextEqual(fontName, QStringLiteral("Times")))
        fontFamily = QStringLiteral("froman");
    else if (Values::TextEqual(fontName, QStringLiteral("Helvetica")))
        fontFamily = QStringLiteral("fswiss");
    else if (Values::TextEqual(fontName, QStringLiteral("Courier")))
        fontFamily = QStringLiteral("fmodern");
    // The number is count() before appending, so the first font added is 0 and the next is 1.
    id.append(count());
    name.append(fontName);
    family.append(fontFamily);
    charset.append(fontCharset);
}

QString RtfFont::getstring() const
{
    QString text = QStringLiteral("{\\fonttbl");
    for (qint32 k = 1; k <= count(); ++k) {
        // The name as the table can carry it.
        QString written;
        bool beyondAscii = false;
        for (const QChar c : name.at(k)) {
            const char16_t unit = c.unicode();
            if (unit == u'{' || unit == u'}' || unit == u'\\' || unit == u';')
                continue;
            if (unit > 127) {
                written += QStringLiteral("\\u%1?").arg(qint16(unit));
                beyondAscii = true;
            } else {
                written += c;
            }
        }
        text += QStringLiteral("{\\f") + QString::number(id.at(k));
        // Entries parsed without a family word have an empty family and write none.
        if (!family.at(k).isEmpty())
            text += u'\\' + family.at(k);
        if (beyondAscii)
            text += QStringLiteral("\\uc1");
        text += u' ' + written + QStringLiteral(";}");
    }
    text += u'}';
    return text;
}
