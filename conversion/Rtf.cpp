/*
 * Reads RTF table tokens off the front of a QStringView, each routine advancing the caller's view
 * past what it consumed. RtfParseLabel takes text up to a ';', RtfParseCommand takes a control
 * word and its number, and RtfIgnoreGroup skips a whole nested group, parsing control words so
 * that escaped braces do not change the depth. UnicodeCharacter and TextSize turn numbers read
 * this way into characters and bounded sizes.
 */
#include "conversion/Rtf.h"

#include "common/Values.h"

#include <algorithm>

namespace Rtf {
namespace {

// Accepts ASCII letters only, so any other letter ends a control word.
bool isAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// When no ';' or delimiter comes, the whole rest is returned and text is left empty.
QString RtfParseLabel(QStringView &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u'{' || c == u'}')
            break;
        if (c == u';') {
            const QString label = text.first(i).toString();
            text = text.sliced(i + 1);
            return label;
        }
        ++i;
    }
    const QString label = text.first(i).toString();
    text = text.sliced(i);
    return label;
}

void RtfParseCommand(QStringView &text, QString &word, qint32 &number)
{
    word.clear();
    if (text.isEmpty()) {
        number = 1;
        return;
    }
    const QChar first = text.front();
    text = text.sliced(1);
    // Both characters after the quote are removed even when they are not hex digits; the number
    // keeps only the leading valid ones. "e9abc" gives 233 and leaves "abc", while "eg" gives 14.
    if (first == u'\'') {
        word = first;
        const QStringView hex = text.first(std::min<qsizetype>(2, text.size()));
        text = text.sliced(hex.size());
        number = 0;
        for (const QChar c : hex) {
            const int digit = Values::HexDigitValue(c.unicode());
            if (digit < 0)
                break;
            number = number * 16 + digit;
        }
        return;
    }
    if (!isAlpha(first)) {
        word = first;
        return;
    }
    qsizetype i = 0;
    while (i < text.size() && isAlpha(text.at(i)))
        ++i;
    word = first + text.first(i).toString();
    text = text.sliced(i);
    i = 0;
    // The sign is taken as part of the number: for "fs-12 x", i reaches 3 and LeadingNumber gives
    // -12.
    while (i < text.size() && RtfIsNumeric(text.sliced(i, 1)))
        ++i;
    // A word with no digits, such as "b x", gets 1, which turns flag words on.
    number = i == 0 ? 1 : LeadingNumber(text.first(i));
    text = text.sliced(i);
    if (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
}

void RtfIgnoreGroup(QStringView &text)
{
    // Starts at 1 because the caller has already consumed the group's "{".
    qsizetype depth = 1;
    while (!text.isEmpty()) {
        const QChar c = text.front();
        text = text.sliced(1);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            --depth;
        } else if (c == u'\\') {
            QString word;
            qint32 number = 0;
            RtfParseCommand(text, word, number);
            // Raw \bin data is skipped by count, at most what remains, so braces inside it are not
            // counted.
            if (Values::TextEqual(word, QStringLiteral("bin")) && number > 0)
                text = text.sliced(std::min<qsizetype>(number, text.size()));
        }
        if (depth == 0)
            return;
    }
}

QString UnicodeCharacter(qint32 code)
{
    qint64 value = code;
    // Folds a signed 16-bit unit back to unsigned: -4064 becomes 61472 (0xF020).
    if (value < 0 && value >= -32768)
        value += 65536;
    if (value >= 0 && value <= 0xFFFF)
        return QString(QChar(char16_t(value)));
    // Values above 0xFFFF become a surrogate pair, for example 128512.
    if (value > 0xFFFF && value <= 0x10FFFF) {
        const char32_t codePoint = char32_t(value);
        return QString::fromUcs4(&codePoint, 1);
    }
    return QString(QChar::ReplacementCharacter);
}

qint32 TextSize(double points)
{
    // For example, 2000 gives 1638 and -3 gives 0.
    return std::clamp(Values::ToInt32(points), 0, kLargestTextSize);
}

bool RtfIsAlpha(QStringView character)
{
    return character.size() == 1 && isAlpha(character.front());
}

bool RtfIsNumeric(QStringView character)
{
    if (character.isEmpty())
        return false;
    return character.front() == u'-' || (character.size() == 1 && isDigit(character.front()));
}

} // namespace Rtf
