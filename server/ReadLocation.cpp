/*
 * Fills a location record with the present offset of local time from GMT and a daylight-saving
 * mark. Latitude and longitude are left zero.
 */
#include "server/ReadLocation.h"

#include <QDateTime>

void ReadLocation(MachineLocation *location)
{
    if (!location)
        return;
    *location = MachineLocation();
    const QDateTime now = QDateTime::currentDateTime();
    const qint32 offset = now.offsetFromUtc();
    location->bytes[8] = quint8(offset & 0xFF);
    location->bytes[9] = quint8((offset >> 8) & 0xFF);
    location->bytes[10] = quint8((offset >> 16) & 0xFF);
    location->bytes[11] = now.isDaylightTime() ? 0x80 : 0x00;
}
