/*
 * Turns doubles into saturating integers through one template, parses the decimal number at the
 * front of a text, and finds a UTF-8 cut point. The string and byte forms of NumberAtStart share
 * one parser that reads characters through an accessor, so both follow the same grammar.
 */
#include "common/Values.h"

#include <QString>

#include <cmath>
#include <limits>

namespace Values {
namespace {

template <typename Int>
Int saturate(double value)
{
    if (std::isnan(value))
        return 0;
    // Dropping the fraction first makes 2.9 give 2 and -2.9 give -2 for every width of integer.
    const double t = std::trunc(value);
    // Compare against the bounds as doubles; the upper bound of a 64-bit
    // integer is not exactly representable, so test with >=.
    if (t >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (t <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(t);
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The leading number of text, whose characters at(i) gives as UTF-16 code
// units (ASCII decides everything here).
template <typename View, typename At>
double leadingNumber(View text, At at)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only the first character may be a sign: "+-5" reads no digits and gives 0.
    const bool negative = n > 0 && at(0) == u'-';
    if (n > 0 && (at(0) == u'-' || at(0) == u'+'))
        ++i;
    const qsizetype wholeStart = i;
    while (i < n && isDigit(at(i)))
        ++i;
    const qsizetype wholeDigits = i - wholeStart;
    qsizetype digits = wholeDigits;
    if (i < n && at(i) == u'.') {
        qsizetype j = i + 1;
        while (j < n && isDigit(at(j)))
            ++j;
        digits += j - i - 1;
        // A lone point has no digits and is left unread, so "." and "-." give 0 while "5." and
        // ".5" are read.
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return 0.0;
    bool exponent = false;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (at(j) == u'-' || at(j) == u'+'))
            ++j;
        // The exponent is taken only when a digit follows, so "2e" and "2e+" read as 2 without the
        // e.
        if (j < n && isDigit(at(j))) {
            while (j < n && isDigit(at(j)))
                ++j;
            i = j;
            exponent = true;
        }
    }
    // Whole numbers of up to 15 digits, the numbers of the files, are exact
    // in a double: no general conversion needed.
    if (!exponent && digits == wholeDigits && wholeDigits <= 15) {
        qint64 value = 0;
        for (qsizetype j = wholeStart; j < wholeStart + wholeDigits; ++j)
            value = value * 10 + (at(j) - u'0');
        return negative ? -double(value) : double(value);
    }
    bool ok = false;
    const double value = text.first(i).toDouble(&ok);
    if (!ok && !std::isinf(value))
        return 0.0;
    return value;
}

} // namespace

double NumberAtStart(QStringView text)
{
    return leadingNumber(text, [text](qsizetype i) { return text[i].unicode(); });
}

double NumberAtStart(QByteArrayView text)
{
    // Each byte is widened as unsigned, so the bytes above 127 of a UTF-8 character never match a
    // digit, sign or point.
    return leadingNumber(text, [text](qsizetype i) { return char16_t(static_cast<unsigned char>(text[i])); });
}

double LeadingNumber(QStringView text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && (text.at(blanks) == u' ' || text.at(blanks) == u'\t'))
        ++blanks;
    const double value = NumberAtStart(text.sliced(blanks));
    return std::isfinite(value) ? value : 0.0;
}

qint32 ToInt32(double value)
{
    return saturate<qint32>(value);
}

qint64 ToInt64(double value)
{
    return saturate<qint64>(value);
}

qint8 ToInt8(double value)
{
    return saturate<qint8>(value);
}

qint32 RoundToInt32(double value)
{
    return saturate<qint32>(std::round(value));
}


qsizetype Utf8CharacterBoundary(QByteArrayView bytes, qsizetype max)
{
    if (max >= bytes.size())
        return bytes.size();
    // A byte of the form 10xxxxxx continues a character. Stepping back over at most three of them
    // reaches the lead byte of any UTF-8 character. Example: "a" followed by a three-byte
    // character, with max 2: byte 2 continues and byte 1 is the lead, so the cut is 1.
    const auto continues = [&bytes](qsizetype at) { return (static_cast<unsigned char>(bytes.at(at)) & 0xC0) == 0x80; };
    qsizetype cut = max;
    for (int step = 0; step < 3 && cut > 0; ++step) {
        if (!continues(cut))
            return cut;
        --cut;
    }
    // After three steps back the fourth byte decides; a longer run of continuation bytes is cut at
    // max.
    return !continues(cut) ? cut : max;
}

} // namespace Values
