#include "conversion/RTFGroup.h"

#include "conversion/RTFDoc.h"
#include "conversion/RTFRun.h"

#include <limits>

RTFGroup::RTFGroup(CharacterBuffer buffer, RTFDoc &doc, RTFAttributes attrs, int level)
{
    // Groups opened inside a group of the deepest level and not yet closed.
    qsizetype flattened = 0;
    do {
        const int c = buffer.GetNext();
        switch (c) {
        case 0:
        case '\r':
        case '\n':
            break; // line ends of the RTF text are not text
        case '{':
            if (level < kMaxLevel)
                HandleSubSection(buffer, attrs, doc, level);
            else
                ++flattened;
            break;
        case '\\':
            HandleControlSequence(buffer, attrs, doc);
            break;
        case '}':
            if (flattened > 0) {
                --flattened;
                break;
            }
            // A "}" that closes no group is a plain character.
            HandleCharacter(attrs, doc, c);
            break;
        default:
            HandleCharacter(attrs, doc, c);
            break;
        }
    } while (!buffer.IsEOF());
}

void RTFGroup::ToFormattedText(FormattedText &target, const RTFDoc &doc) const
{
    for (const std::unique_ptr<RTFSection> &section : m_sections)
        section->ToFormattedText(target, doc);
}

void RTFGroup::GetControlSequence(QByteArrayView &word, QByteArrayView &param, CharacterBuffer &buffer)
{
    word = QByteArrayView();
    param = QByteArrayView();
    if (!IsLetter(buffer.Lookahead()))
        return;
    const qsizetype wordStart = buffer.GetPosition();
    while (IsLetter(buffer.Lookahead()))
        buffer.GetNext();
    word = buffer.TextFrom(wordStart);
    const qsizetype paramStart = buffer.GetPosition();
    if (IsDigit(buffer.Lookahead()) || buffer.Lookahead() == '-') {
        buffer.GetNext();
        while (IsDigit(buffer.Lookahead()))
            buffer.GetNext();
    }
    param = buffer.TextFrom(paramStart);
    if (buffer.Lookahead() == ' ')
        buffer.GetNext();
}

void RTFGroup::HandleControlSequence(CharacterBuffer &buffer, RTFAttributes &attrs, RTFDoc &doc)
{
    QByteArrayView word;
    QByteArrayView param;
    GetControlSequence(word, param, buffer);
    if (word.isEmpty()) {
        ApplyControlSymbol(attrs, buffer.GetNext(), buffer, doc);
        return;
    }
    if (ApplyDocumentControl(doc, attrs, word, param, buffer))
        return;
    if (ApplyFormatControl(attrs, doc, word, param, buffer)) {
        // The next text starts a run with the attributes as they now stand.
        m_currentRun = nullptr;
        return;
    }
    ApplyCharacterControl(attrs, doc, word, param, buffer);
}

void RTFGroup::HandleSubSection(CharacterBuffer &buffer, const RTFAttributes &attrs, RTFDoc &doc, int level)
{
    auto group = std::make_unique<RTFGroup>(buffer.GetSubSection(), doc, attrs.MakeCopy(), level + 1);
    // A group without sections is dropped and the current run goes on; what
    // it did to the document stays.
    if (group->m_sections.empty())
        return;
    m_sections.push_back(std::move(group));
    m_currentRun = nullptr;
}

void RTFGroup::HandleCharacter(RTFAttributes &attrs, RTFDoc &doc, int c)
{
    if (attrs.Ignore)
        return;
    if (attrs.IsFontTable) {
        if (c == ';') {
            if (attrs.LastFontDefNumber < std::numeric_limits<qint32>::max())
                ++attrs.LastFontDefNumber;
            return;
        }
        EncodedText &name = HandleFontCharacter(attrs, doc);
        // Undecoded: the byte as the character of the same code.
        if (c >= 0)
            name.AppendUnit(char16_t(c));
        return;
    }
    if (attrs.IsColorTable) {
        if (c == ';' && attrs.LastColorDefNumber < std::numeric_limits<qint32>::max())
            ++attrs.LastColorDefNumber;
        return;
    }
    PrepareRun(attrs);
    if (c >= 0)
        m_currentRun->Text.AppendByte(doc.EncodingOfFont(attrs.FontID), char(c));
    else
        doc.FontEntry(attrs.FontID);
}

void RTFGroup::PrepareRun(const RTFAttributes &attrs)
{
    if (m_currentRun)
        return;
    auto run = std::make_unique<RTFRun>(attrs.MakeCopy());
    m_currentRun = run.get();
    m_sections.push_back(std::move(run));
}

EncodedText *RTFGroup::PrepareText(const RTFAttributes &attrs)
{
    PrepareRun(attrs);
    return attrs.Ignore ? nullptr : &m_currentRun->Text;
}
