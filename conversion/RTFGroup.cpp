/*
 * Walks RTF text one character at a time, sending "{" to nested groups, "\" to the control-word
 * handlers and other bytes to the current run's text. Each nested group reads with a copy of its
 * parent's attributes, so formatting set inside a group ends at its "}", while every run goes to
 * the root's one list. The current-run pointer is dropped whenever formatting may have changed or
 * a nested group added runs; PrepareRun then reuses the last run when its formatting matches, so
 * "{\b x}{\b y}" gives one run "xy".
 */
#include "conversion/RTFGroup.h"

#include "conversion/RTFDoc.h"
#include "conversion/RTFRun.h"

#include <limits>

RTFGroup::RTFGroup(CharacterBuffer buffer, RTFDoc &doc, RTFAttributes attrs) : m_target(m_runs)
{
    // An empty text still gives the document one run.
    if (buffer.IsEOF())
        PrepareRun(attrs);
    Read(buffer, doc, attrs, 0);
}

RTFGroup::RTFGroup(CharacterBuffer buffer, RTFDoc &doc, RTFAttributes attrs, int level,
                   std::vector<std::unique_ptr<RTFRun>> &runs)
    : m_target(runs)
{
    Read(buffer, doc, attrs, level);
}

void RTFGroup::Read(CharacterBuffer &buffer, RTFDoc &doc, RTFAttributes &attrs, int level)
{
    // Groups opened inside a group of the deepest level and not yet closed.
    qsizetype flattened = 0;
    while (!buffer.IsEOF()) {
        const int c = buffer.GetNext();
        switch (c) {
        case 0:
        case '\r':
        case '\n':
            break; // line ends of the RTF text are not text
        case '{':
            // At the deepest level a "{" only raises the count, so recursion stays bounded: there
            // "{a{b}c}" reads as "abc", each "}" lowering the count.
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
    }
}

void RTFGroup::ToFormattedText(FormattedText &target, const RTFDoc &doc) const
{
    for (const std::unique_ptr<RTFRun> &run : m_runs)
        run->ToFormattedText(target, doc);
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
    // Example: "\fs24 x" gives word "fs" and parameter "24", and the space is consumed so "x"
    // comes next; "\b-" gives parameter "-".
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
    // A handler returns false for words of the other groups, so a word reaches the first that
    // knows it; a word no table holds is consumed and dropped.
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
    // A group that only extended the last run leaves the list size unchanged, and that run stays
    // current.
    const std::size_t before = m_target.size();
    const RTFGroup group(buffer.GetSubSection(), doc, attrs.MakeCopy(), level + 1, m_target);
    // Text after the group continues the run before it when the group made
    // no run of its own.
    if (m_target.size() != before)
        m_currentRun = nullptr;
}

void RTFGroup::HandleCharacter(RTFAttributes &attrs, RTFDoc &doc, int c)
{
    // Checked before the tables, so an ignored destination feeds neither a table nor a run.
    if (attrs.Ignore)
        return;
    if (attrs.IsFontTable) {
        if (c == ';') {
            // Each ";" moves to the next font entry; the count stops at the qint32 maximum.
            if (attrs.LastFontDefNumber < std::numeric_limits<qint32>::max())
                ++attrs.LastFontDefNumber;
            return;
        }
        // Undecoded: the byte as the character of the same code.
        HandleFontCharacter(attrs, doc).AppendUnit(char16_t(c));
        return;
    }
    if (attrs.IsColorTable) {
        // Example: "\colortbl;\red255\green0\blue0;" leaves entry 0 unset, so GetColor gives
        // black, and sets entry 1.
        if (c == ';' && attrs.LastColorDefNumber < std::numeric_limits<qint32>::max())
            ++attrs.LastColorDefNumber;
        return;
    }
    PrepareRun(attrs);
    m_currentRun->Text.AppendByte(doc.EncodingOfFont(attrs.FontID), char(c));
}

void RTFGroup::PrepareRun(const RTFAttributes &attrs)
{
    if (m_currentRun)
        return;
    if (!m_target.empty() && m_target.back()->HasFormattingOf(attrs)) {
        m_currentRun = m_target.back().get();
        return;
    }
    m_target.push_back(std::make_unique<RTFRun>(attrs.MakeCopy()));
    m_currentRun = m_target.back().get();
}

EncodedText *RTFGroup::PrepareText(const RTFAttributes &attrs)
{
    if (attrs.Ignore)
        return nullptr;
    PrepareRun(attrs);
    return &m_currentRun->Text;
}
