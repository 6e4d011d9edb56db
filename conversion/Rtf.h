#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <limits>

// Tokens of RTF tables, taken off the front of a text: each routine removes
// what it has read from the caller's view, so the caller goes on after the
// token. Comparisons ignore letter case.
namespace Rtf {

// The characters up to a ";" (removed) or up to a "\", "{" or "}" (left in
// the text); nothing is trimmed.
QString RtfParseLabel(QStringView &text);
// Called with the text after a "\": the control word and its number. "'"
// reads two hexadecimal digits; any other character that is not a letter is
// a control symbol and leaves number as it was. A word without digits has
// the number 1; a number beyond 32 bits stops at the end of the range. One
// space after the word is removed with it.
void RtfParseCommand(QStringView &text, QString &word, qint32 &number);
// Called with the text after a group's "{": removes the rest of the group,
// its "}" included, or everything when the group is not closed. The data
// after "\binN" is passed over whole.
void RtfIgnoreGroup(QStringView &text);
// The character of a "\uN" escape, as UTF-16 units. N is a UTF-16 unit,
// given as a negative number above 32767 (N + 65536), so that the halves of
// a pair meet when their escapes follow each other; N from 65536 to 0x10FFFF
// is a code point. Any other number gives U+FFFD.
QString UnicodeCharacter(qint32 code);
// The code of a character of either kind of text.
inline int CharacterCode(QChar c)
{
    return c.unicode();
}
inline int CharacterCode(char c)
{
    return uchar(c);
}
// The number at the front of the text: an optional "-" and the digits after
// it, as far as they go; 0 when there are none. A number beyond 32 bits
// stops at the end of the range. For QStringView and QByteArrayView.
template <typename View>
qint32 LeadingNumber(View text)
{
    const auto code = [&](qsizetype i) { return CharacterCode(text.at(i)); };
    const bool negative = !text.isEmpty() && code(0) == '-';
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 value = 0;
    for (qsizetype i = negative ? 1 : 0; i < text.size() && code(i) >= '0' && code(i) <= '9'; ++i)
        value = std::min(value * 10 + (code(i) - '0'), limit);
    return negative ? qint32(-value) : qint32(std::min(value, limit - 1));
}
// Text sizes as the readers of styled text give them, in points: from 0 to
// the largest size RTF writers give (1638 points, \fs3276), so that no later
// multiplication of a size can overflow.
constexpr qint32 kLargestTextSize = 1638;
// A size read from a document, its fraction dropped, kept to that range.
qint32 TextSize(double points);
// An ASCII letter.
bool RtfIsAlpha(QStringView character);
// A digit, or any text that begins with "-".
bool RtfIsNumeric(QStringView character);

} // namespace Rtf
