/*
 * Finds the quiz server's host from the address setting, and converts times between the machine's
 * clock and the server's GMT text. GetGMTOffset reads the offset back from the record that
 * ReadLocation fills; the two time conversions use Qt's time-zone handling directly.
 */
#include "server/GeneralServer.h"

#include "common/ReaderSettings.h"
#include "server/ReadLocation.h"

#include <QTimeZone>
#include <QUrl>

namespace General {

QString GetWebURL()
{
    const QString address = ReaderSettings::ServerAddress().trimmed();
    const QUrl url(address.contains(QLatin1String("://")) ? address : QStringLiteral("http://") + address);
    QString host = url.host();
    if (url.port() >= 0)
        host += QLatin1Char(':') + QString::number(url.port());
    return host;
}

double GetGMTOffset()
{
    MachineLocation location;
    ReadLocation(&location);
    // Bytes 8 to 10: a signed 24-bit number of seconds, low byte first.
    const qint16 high = qint16(quint16(location.bytes[9]) | quint16(location.bytes[10]) << 8);
    // For 5 hours 30 minutes ahead (19800 s) the bytes are 88, 77, 0: high is 77, and 77*256+88
    // gives 19800 again.
    const qint32 seconds = qint32(high) * 256 + location.bytes[8];
    const qint32 hours = seconds / 3600;
    const qint32 minutes = (seconds / 60) % 60;
    // 19800 s gives 5 hours and 30 minutes, so 530/100 = 5.3; -12600 s gives -3 and -30, so -3.3.
    return double(hours * 100 + minutes) / 100.0;
}

QString ToServerTime(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime FromServerTime(const QString &text, bool toLocal)
{
    QString iso = text.trimmed();
    // The first space becomes 'T' so that the ISO parser accepts the SQL form.
    const qsizetype space = iso.indexOf(QLatin1Char(' '));
    if (space > 0)
        iso[space] = QLatin1Char('T');
    QDateTime read = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!read.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        if (!date.isValid())
            return QDateTime();
        read = QDateTime(date, QTime(0, 0));
    }
    // A text without an offset is GMT.
    const QDateTime gmt = read.timeSpec() == Qt::LocalTime ? QDateTime(read.date(), read.time(), QTimeZone::utc())
                                                           : read.toUTC();
    // Without toLocal, the GMT clock reading is returned as a local-time value, not converted.
    if (!toLocal)
        return QDateTime(gmt.date(), gmt.time());
    return gmt.toLocalTime();
}

} // namespace General
