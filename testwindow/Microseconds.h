#pragma once

#include "controls/ScopedReplacement.h"

#include <QtGlobal>

#include <functional>

// The microsecond clock the count-down measures with: a monotonic clock,
// unaffected by changes of the system time.
namespace Microseconds {

qint64 Now();

// Replaces the clock for the life of the object (tests drive time by hand)
// and puts the previous one back afterwards. Use on the user-interface
// thread only.
class ScopedClock : public ScopedReplacement<std::function<qint64()>>
{
public:
    explicit ScopedClock(std::function<qint64()> clock);
};

} // namespace Microseconds
