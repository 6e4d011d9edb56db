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
    const double t = std::trunc(value);
    // Compare against the bounds as doubles; the upper bound of a 64-bit
    // integer is not exactly representable, so test with >=.
    if (t >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (t <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(t);
}

} // namespace

qint32 ToInt32(double value)
{
    return saturate<qint32>(value);
}

qint64 ToInt64(double value)
{
    return saturate<qint64>(value);
}

qint32 RoundToInt32(double value)
{
    return saturate<qint32>(std::round(value));
}

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at < n && text.at(at).isDigit() && text.at(at).unicode() < 128; };
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool digits = false;
    while (isDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && text.at(i) == u'.') {
        qsizetype j = i + 1;
        while (isDigit(j)) {
            ++j;
            digits = true;
        }
        if (digits)
            i = j;
    }
    if (!digits)
        return 0;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace Values
