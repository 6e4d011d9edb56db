#pragma once

#include <QString>
#include <QStringView>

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
// An ASCII letter.
bool RtfIsAlpha(QStringView character);
// A digit, or any text that begins with "-".
bool RtfIsNumeric(QStringView character);

} // namespace Rtf
