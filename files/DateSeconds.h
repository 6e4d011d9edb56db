#pragma once

#include <QDateTime>
#include <QtGlobal>

// A date as the count of seconds that results files carry: seconds from
// 1 January 1904, 00:00, both read on the local wall clock, that is whole
// days of 86,400 seconds plus the seconds of the local time of day. So the
// same local date and time come back wherever and whenever the file is read,
// whatever the time zone did in between (daylight saving, the local mean
// time of 1904).
namespace DateSeconds {

// The count of date, rounded to the nearest second; 0 for an invalid date.
qint64 TotalSeconds(const QDateTime &date);
// The local date and time whose count is seconds; invalid for a count beyond
// the years the calendar holds. A local time that the clock skips (the hour
// daylight saving leaves out) comes back as Qt places it.
QDateTime FromTotalSeconds(qint64 seconds);

} // namespace DateSeconds
