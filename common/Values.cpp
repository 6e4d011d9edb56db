#include "common/Values.h"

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

} // namespace Values
