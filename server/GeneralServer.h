#pragma once

#include <QDateTime>
#include <QString>

// The functions of the general module that belong to the quiz server
// records: the server's address and the server's times.
namespace General {

// The host name of the hosted quiz server: the host (and port) of the
// setting ReaderSettings::ServerAddress.
QString GetWebURL();

// Local time minus GMT at present: the whole hours plus the remaining
// minutes as hundredths, with the sign of the offset on both (5 hours 30
// minutes ahead is 5.3, 3 hours 30 minutes behind -3.3).
double GetGMTOffset();

// A time as the server keeps it: moved to GMT through the time-zone
// database (so the offset of that date counts, daylight-saving time and
// half-hour zones included), as SQL date-time text "yyyy-MM-dd HH:mm:ss".
QString ToServerTime(const QDateTime &time);
// SQL date-time text ("yyyy-MM-dd HH:mm:ss", fractions of a second and a
// date alone accepted) read as GMT and, with toLocal, moved to local time;
// otherwise the same clock reading taken as local time. An invalid date-time
// for any other text.
QDateTime FromServerTime(const QString &text, bool toLocal);

} // namespace General
