#pragma once

#include <QtGlobal>

// The machine's location record, as the Mac system call of that name fills
// it: bytes 0 to 7 latitude and longitude (0 here), bytes 8 to 10 the offset
// of local time from GMT in seconds as a signed 24-bit number, least
// significant byte first, byte 11 0x80 while daylight-saving time is in
// effect.
struct MachineLocation
{
    quint8 bytes[12] = {};
};

// Fills the record from the time-zone database for the present moment.
void ReadLocation(MachineLocation *location);
