#pragma once

#include <QtGlobal>

// Our stand-in for the Mac OS Gestalt query: answers a four-character
// selector with a 32-bit value. It knows one selector, the system version
// ("sysv"), which it reports as 10.3.9 in binary-coded decimal (0x1039).
// The reader looks it up at run time through the FunctionRegistry, library
// "CarbonLib", name "Gestalt", where it is registered when the program starts.

constexpr quint32 FourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}

constexpr quint32 gestaltSystemVersion = FourCharCode("sysv");
constexpr qint16 noErr = 0;
constexpr qint16 paramErr = -50;
constexpr qint16 gestaltUndefSelectorErr = -5551;

// Stores the answer in *response and returns noErr; returns
// gestaltUndefSelectorErr for an unknown selector and paramErr for a null
// response, leaving *response unchanged.
qint16 Gestalt(quint32 selector, qint32 *response);

using GestaltFunction = qint16(quint32 selector, qint32 *response);
