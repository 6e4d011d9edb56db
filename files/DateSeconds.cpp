#include "files/DateSeconds.h"

#include <algorithm>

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
    const Qt::TimeSpec zone = date.timeSpec();
    const QDateTime local = zone == Qt::LocalTime || zone == Qt::OffsetFromUTC ? date : date.toLocalTime();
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
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(rest * 1000));
    const QDateTime local(day, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // A time the clock skipped. The clock goes forward there, so the offset
    // before the skip is the smaller of those a day either side of it.
    const qint64 wall = QDateTime(day, time, Qt::UTC).toSecsSinceEpoch();
    const int before = std::min(QDateTime::fromSecsSinceEpoch(wall - kSecondsPerDay).offsetFromUtc(),
                                QDateTime::fromSecsSinceEpoch(wall + kSecondsPerDay).offsetFromUtc());
    return QDateTime(day, time, Qt::OffsetFromUTC, before);
}

} // namespace DateSeconds
