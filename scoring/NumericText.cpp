#include "scoring/NumericText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace NumericText {

namespace {

bool isDigit(QChar ch)
{
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

// The parts of a number text that passed the syntax check.
struct Parts
{
    bool negative = false;
    QStringView integerDigits;
    QStringView fractionDigits;
    bool exponentNegative = false;
    QStringView exponentDigits;
};

// Splits a trimmed text into its parts; false when it is not a number.
bool split(QStringView s, Parts &parts)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        parts.negative = s[i] == u'-';
        ++i;
    }
    const qsizetype integerStart = i;
    while (i < n && isDigit(s[i]))
        ++i;
    parts.integerDigits = s.sliced(integerStart, i - integerStart);
    if (i < n && s[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && isDigit(s[i]))
            ++i;
        parts.fractionDigits = s.sliced(fractionStart, i - fractionStart);
    }
    if (parts.integerDigits.isEmpty() && parts.fractionDigits.isEmpty())
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            parts.exponentNegative = s[i] == u'-';
            ++i;
        }
        const qsizetype exponentStart = i;
        while (i < n && isDigit(s[i]))
            ++i;
        parts.exponentDigits = s.sliced(exponentStart, i - exponentStart);
        if (parts.exponentDigits.isEmpty())
            return false;
    }
    return i == n;
}

void appendAscii(std::string &out, QStringView digits)
{
    for (const QChar ch : digits)
        out.push_back(char(ch.unicode()));
}

// For a value that std::from_chars found out of range: whether it is too
// large (rather than too small). The value is 0.d1d2... x 10^e with d1 the
// first non-zero digit; out of range means e is far from 0 on one side.
bool overflows(const Parts &parts)
{
    constexpr qint64 cap = qint64(1) << 40;
    qint64 exponent = 0;
    for (const QChar ch : parts.exponentDigits) {
        exponent = std::min(cap, exponent * 10 + (ch.unicode() - u'0'));
    }
    if (parts.exponentNegative)
        exponent = -exponent;

    qint64 leadingZeros = 0;
    for (const QChar ch : parts.integerDigits) {
        if (ch != u'0')
            break;
        ++leadingZeros;
    }
    qint64 scale;
    if (leadingZeros < parts.integerDigits.size()) {
        scale = parts.integerDigits.size() - leadingZeros;
    } else {
        qint64 fractionZeros = 0;
        for (const QChar ch : parts.fractionDigits) {
            if (ch != u'0')
                break;
            ++fractionZeros;
        }
        scale = -fractionZeros;
    }
    return exponent + scale > 0;
}

} // namespace

std::optional<double> ToNumber(QStringView text)
{
    Parts parts;
    if (!split(text.trimmed(), parts))
        return std::nullopt;

    // A canonical form that every from_chars accepts: digits on both sides of
    // the point, no plus sign.
    std::string ascii;
    ascii.reserve(size_t(parts.integerDigits.size() + parts.fractionDigits.size()
                         + parts.exponentDigits.size() + 5));
    if (parts.negative)
        ascii.push_back('-');
    if (parts.integerDigits.isEmpty())
        ascii.push_back('0');
    appendAscii(ascii, parts.integerDigits);
    if (!parts.fractionDigits.isEmpty()) {
        ascii.push_back('.');
        appendAscii(ascii, parts.fractionDigits);
    }
    if (!parts.exponentDigits.isEmpty()) {
        ascii.push_back('e');
        if (parts.exponentNegative)
            ascii.push_back('-');
        appendAscii(ascii, parts.exponentDigits);
    }

    double value = 0.0;
    const char *const end = ascii.data() + ascii.size();
    const auto [ptr, ec] = std::from_chars(ascii.data(), end, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        const double magnitude = overflows(parts) ? std::numeric_limits<double>::infinity() : 0.0;
        return parts.negative ? -magnitude : magnitude;
    }
    if (ec != std::errc() || ptr != end)
        return std::nullopt; // not reached: the text was checked above
    return value;
}

} // namespace NumericText
