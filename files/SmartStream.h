#pragma once

#include "files/BSpacket.h"

#include <QByteArray>
#include <QtGlobal>

// The packet stream every reader and writer of quiz and results files talks
// to. SmartBS implements it over a binary file, SmartWriteBuffer as lines of
// text in memory.
//
// Strings are bytes: text travels as UTF-8 and is turned into QString by the
// caller. A stream that cannot read raises; a damaged or truncated file
// raises UnsupportedFormatException.
class SmartStream
{
public:
    virtual ~SmartStream() = default;

    // One packet at the current position.
    virtual BSpacket readPacket() = 0;
    virtual void writePacket(const BSpacket &packet) = 0;
    // One length-prefixed string (the file header is one); enciphered when
    // the stream's encipherment is on.
    virtual void writePString(const QByteArray &s) = 0;
    virtual QByteArray readPString() = 0;
    // True when the position is at or past the end of the data.
    virtual bool eof() = 0;
    virtual void close() = 0;
    virtual bool IsEncrypted() const = 0;
    virtual void SetIsEncrypted(bool on) = 0;
    virtual qint64 getPosition() = 0;
    virtual qint64 getLength() = 0;

protected:
    SmartStream() = default;
    SmartStream(const SmartStream &) = delete;
    SmartStream &operator=(const SmartStream &) = delete;
};
