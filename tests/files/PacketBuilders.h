#pragma once

#include "files/BSpacket.h"

#include <QByteArray>

// Packets built field by field for the stream and buffer tests.
namespace PacketBuilders {

inline BSpacket stringPacket(qint32 code, const QByteArray &s)
{
    BSpacket p(code, BSpacket::String);
    p.bString = s;
    return p;
}

inline BSpacket recordPacket(qint32 code, const QByteArray &s1, const QByteArray &s2, const QByteArray &s3,
                             const QByteArray &s4)
{
    BSpacket p(code, BSpacket::StringRecord);
    p.bString = s1;
    p.bString2 = s2;
    p.bString3 = s3;
    p.bString4 = s4;
    return p;
}

} // namespace PacketBuilders
