#pragma once

// The process's time zone for the tests of time conversions: TZ set and the
// C library told, so that local time follows at once.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

inline void SetTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Puts back the time zone the process had when the object was made.
class TimeZoneRestorer
{
public:
    TimeZoneRestorer() : m_saved(qgetenv("TZ")), m_wasSet(qEnvironmentVariableIsSet("TZ")) {}
    ~TimeZoneRestorer()
    {
        if (m_wasSet)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneRestorer(const TimeZoneRestorer &) = delete;
    TimeZoneRestorer &operator=(const TimeZoneRestorer &) = delete;

private:
    QByteArray m_saved;
    bool m_wasSet;
};
