#include "model/LDAPInfo.h"

#include "common/RuntimeException.h"
#include "files/BSpacket.h"
#include "files/BinaryStream.h"
#include "files/PacketNumbers.h"
#include "files/SmartStream.h"

// Packets and binary form of the directory-login settings: operations of
// LDAPInfo.

// Packets 70 to 77: the strings and the port in the first short string of
// a string record, the flags as Booleans, scope and name option as bytes.
void LDAPInfo::WriteToStream(SmartStream *stream) const
{
    if (!stream)
        throw NilObjectException(QStringLiteral("LDAPInfo.WriteToStream: the stream is nil."));
    stream->writePacket(BSpacket::MakeRecord(70, ServerAddress.toUtf8()));
    stream->writePacket(BSpacket::MakeRecord(71, PacketNumbers::IntegerText(ServerPort)));
    stream->writePacket(BSpacket::MakeRecord(72, SearchBase.toUtf8()));
    stream->writePacket(BSpacket::MakeBoolean(73, UseSSL));
    stream->writePacket(BSpacket::MakeSmallInteger(74, SearchScope));
    stream->writePacket(BSpacket::MakeSmallInteger(75, NameOption));
    stream->writePacket(BSpacket::MakeRecord(76, UserIDAttribute.toUtf8()));
    stream->writePacket(BSpacket::MakeBoolean(77, RequireAuthentication));
}

// The binary form: server address, port (UInt32), scope (Int8), search base,
// name option (Int8), user-ID attribute, SSL flag, authentication flag; the
// strings length-prefixed UTF-8.
void LDAPInfo::WriteTo(BinaryStream *stream) const
{
    if (!stream)
        throw NilObjectException(QStringLiteral("LDAPInfo.WriteTo: the stream is nil."));
    stream->WritePString(ServerAddress.toUtf8());
    stream->WriteUInt32(static_cast<quint32>(ServerPort));
    stream->WriteInt8(SearchScope);
    stream->WritePString(SearchBase.toUtf8());
    stream->WriteInt8(NameOption);
    stream->WritePString(UserIDAttribute.toUtf8());
    stream->WriteBoolean(UseSSL);
    stream->WriteBoolean(RequireAuthentication);
}

void LDAPInfo::ReadFrom(BinaryStream *stream)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("LDAPInfo.ReadFrom: the stream is nil."));
    // Every item is read before any field changes, so that a form the data
    // cuts short leaves the settings as they were and the stream at its
    // start.
    QByteArray address, base, attribute;
    quint32 port = 0;
    qint8 scope = 0, nameOption = 0;
    bool ssl = false, authentication = false;
    stream->ReadWhole(QStringLiteral("The directory settings at byte %1 are cut short. "), [&] {
        address = stream->ReadPString();
        port = stream->ReadUInt32();
        scope = stream->ReadInt8();
        base = stream->ReadPString();
        nameOption = stream->ReadInt8();
        attribute = stream->ReadPString();
        ssl = stream->ReadBoolean();
        authentication = stream->ReadBoolean();
    });
    ServerAddress = QString::fromUtf8(address);
    ServerPort = static_cast<qint32>(port); // the 32 bits as they are
    SearchScope = scope;
    SearchBase = QString::fromUtf8(base);
    NameOption = nameOption;
    UserIDAttribute = QString::fromUtf8(attribute);
    UseSSL = ssl;
    RequireAuthentication = authentication;
}
