#pragma once

#include <QtGlobal>

// The reply of the volume-parameters query: what the volume that holds a
// file can do. A new buffer says "nothing".
struct GetVolParmsInfoBuffer
{
    // Bit of vMAttrib: the volume keeps file identifiers, so two files can
    // trade contents (the file exchange).
    static constexpr qint32 bHasFileIDs = 6;
    // Bit of vMExtendedAttributes: two objects can trade contents in one step.
    static constexpr qint32 bSupportsFSExchangeObjects = 3;

    GetVolParmsInfoBuffer() = default;

    qint16 vMVersion = 0;
    qint32 vMAttrib = 0;
    qint32 vMExtendedAttributes = 0;
};
