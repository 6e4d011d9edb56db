#include "model/EvaluationEntry.h"

#include "common/RuntimeException.h"
#include "files/BSpacket.h"
#include "files/BinaryStream.h"
#include "files/GeneralFiles.h"
#include "files/PacketNumbers.h"
#include "files/SmartStream.h"

// Packets and binary form of a score band: operations of EvaluationEntry.

// Packet 56 carries the minimum score in thousandths as text, packet 57 the
// message; a reader gives each 57 to the band of the 56 before it.
void EvaluationEntry::WriteToStream(SmartStream *stream) const
{
    if (!stream)
        throw NilObjectException(QStringLiteral("EvaluationEntry.WriteToStream: the stream is nil."));
    stream->writePacket(BSpacket::MakeLongString(56, PacketNumbers::DoubleText(MinScore * 1000)));
    stream->writePacket(BSpacket::MakeLongString(57, Message.toUtf8()));
}

// The binary form: the minimum score itself as a Double, then the message as
// a long string (never enciphered).
void EvaluationEntry::WriteTo(BinaryStream *stream) const
{
    if (!stream)
        throw NilObjectException(QStringLiteral("EvaluationEntry.WriteTo: the stream is nil."));
    stream->WriteDouble(MinScore);
    General::WriteSuperPString(*stream, Message.toUtf8(), false);
}

void EvaluationEntry::ReadFrom(BinaryStream *stream)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("EvaluationEntry.ReadFrom: the stream is nil."));
    double minScore = 0.0;
    QByteArray message;
    stream->ReadWhole(QStringLiteral("The score band at byte %1 is cut short or damaged. "), [&] {
        minScore = stream->ReadDouble();
        message = General::ReadSuperPString(*stream, false);
    });
    MinScore = minScore;
    Message = QString::fromUtf8(message);
}
