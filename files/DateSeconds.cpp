#include "files/DateSeconds.h"

namespace DateSeconds {
namespace {

constexpr qint64 kSecondsPerDay = 86400;

// The day the count starts from.
QDate origin()
{
    return QDate(1904, 1, 1);
}

} // namespace

qint64 TotalSeconds(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    const QDateTime local = date.toLocalTime();
    const qint64 days = origin().daysTo(local.date());
    const int msecs = local.time().msecsSinceStartOfDay();
    return days * kSecondsPerDay + msecs / 1000 + (msecs % 1000 >= 500 ? 1 : 0);
}

QDateTime FromTotalSeconds(qint64 seconds)
{
    qint64 days = seconds / kSecondsPerDay;
    qint64 rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const QDate day = origin().addDays(days);
    if (!day.isValid())
        return QDateTime();
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(rest * 1000)), Qt::LocalTime);
}

} // namespace DateSeconds
