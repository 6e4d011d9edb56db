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
// A local date, and one with a fixed offset from UTC, are counted on their
// own wall clock; a date in UTC or another zone is made local first.
qint64 TotalSeconds(const QDateTime &date);
// The date whose count is seconds: a local date and time, valid for every
// count the calendar holds (invalid beyond its years). A local time that the
// clock skips (the hour daylight saving leaves out) comes back on its own
// wall clock, with the offset from UTC that held before the skip, so that
// it is still that date and time and gives the same count; in an hour the
// clock repeats, Qt picks one of the two.
QDateTime FromTotalSeconds(qint64 seconds);

} // namespace DateSeconds
