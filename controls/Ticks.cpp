/*
 * Counts ticks from the first call of Now, unless a ScopedClock has installed a replacement clock,
 * which then answers instead.
 */
#include "controls/Ticks.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()> &clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

qint64 Ticks::Now()
{
    if (const auto &clock = clockOverride())
        return clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Milliseconds to sixtieths with truncation: 1000 ms gives 60 ticks, and 25 ms gives 1 because
    // 1500 / 1000 drops the fraction.
    return started.elapsed() * 60 / 1000;
}

Ticks::ScopedClock::ScopedClock(std::function<qint64()> clock)
    : ScopedReplacement(clockOverride(), std::move(clock))
{
}
