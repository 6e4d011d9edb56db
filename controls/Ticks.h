#pragma once

#include "controls/ScopedReplacement.h"

#include <QtGlobal>

#include <functional>

// The tick counter: sixtieths of a second on a monotonic clock, the unit in
// which the controls measure clicks and typing and in which the system's
// double-click interval is given.
namespace Ticks {

qint64 Now();

// Replaces the clock for the life of the object (tests drive time by hand)
// and puts the previous one back afterwards. Use on the user-interface
// thread only.
class ScopedClock : public ScopedReplacement<std::function<qint64()>>
{
public:
    explicit ScopedClock(std::function<qint64()> clock);
};

} // namespace Ticks
