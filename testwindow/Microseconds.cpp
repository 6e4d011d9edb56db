/*
 * Gives the microsecond clock: Now consults the override that ScopedClock installs, else a
 * monotonic timer.
 */
#include "testwindow/Microseconds.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()> &clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

qint64 Microseconds::Now()
{
    if (const auto &clock = clockOverride())
        return clock();
    // Started on the first call made without an override; readings count from there.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.nsecsElapsed() / 1000;
}

Microseconds::ScopedClock::ScopedClock(std::function<qint64()> clock)
    : ScopedReplacement(clockOverride(), std::move(clock))
{
}
