#include "files/PacketValues.h"

#include "common/Values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace PacketValues {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number that a double cannot hold (the characters from begin to
// end, as NumberFromText scans them) is too large rather than too small: by
// the sign of its exponent when it has one, else by whether its whole part
// is more than 0.
bool tooLarge(const char *begin, const char *end)
{
    bool wholePart = false;
    const char *p = begin;
    for (; p < end && isDigit(*p); ++p)
        wholePart = wholePart || *p != '0';
    while (p < end && *p != 'e' && *p != 'E')
        ++p;
    if (p < end)
        return !(p + 1 < end && p[1] == '-');
    return wholePart;
}

} // namespace

QByteArray IntegerText(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray NumberText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, result.ptr - text);
}

QByteArray WholeNumberText(double value)
{
    return QByteArray::number(Values::ToInt64(std::round(value)));
}

double NumberFromText(const QByteArray &text)
{
    const char *const begin = text.constData();
    const char *const end = begin + text.size();
    const char *p = begin;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;

    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char *const number = p;
    bool digits = false;
    while (p < end && isDigit(*p)) {
        ++p;
        digits = true;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            p = q;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = tooLarge(number, p) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

qint32 Int32FromText(const QByteArray &text)
{
    return Values::ToInt32(NumberFromText(text));
}

} // namespace PacketValues
