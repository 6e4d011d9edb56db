#pragma once

#include "files/SmartStream.h"

#include <memory>

class BinaryStream;

// The packet stream over a binary file (or bytes in memory).
//
// A packet is its code (Int32), its type (Int8) and the payload of that type:
// type 0 a Boolean, type 1 an Int8, type 2 a P-string, type 3 two P-strings
// and twenty super P-strings; any other type has no payload. The small
// integer of type 1 is written saturated to -128..127, never wrapped. With the
// encipherment switch on, every string of a packet whose code is not 163 to
// 167 travels enciphered (Encryption).
//
// Reading raises UnsupportedFormatException for a packet that the data cuts
// short or whose lengths cannot be right, naming its position and code but
// none of its contents. Every operation raises NilObjectException when the
// stream has no file.
class SmartBS : public SmartStream
{
public:
    SmartBS();
    explicit SmartBS(std::unique_ptr<BinaryStream> bs);
    ~SmartBS() override;

    BSpacket readPacket() override;
    void writePacket(const BSpacket &packet) override;
    // Strings longer than their 255 bytes are cut at a UTF-8 character
    // boundary; enciphered, the plain value is cut so that its enciphered form
    // fits.
    void writePString(const QByteArray &s) override;
    QByteArray readPString() override;
    bool eof() override;
    // Hands every written byte to the file and closes it; raises when the
    // file refused a write.
    void close() override;
    bool IsEncrypted() const override { return myEncryp; }
    void SetIsEncrypted(bool on) override { myEncryp = on; }
    qint64 getPosition() override;
    qint64 getLength() override;

    void setPosition(qint64 position);
    void setLength(qint64 length);
    // Makes bs the stream's file; false when bs is null.
    bool setBS(std::unique_ptr<BinaryStream> bs);

private:
    BinaryStream &stream() const;
    void writeString(const QByteArray &s, bool encipher);
    QByteArray readString(bool decipher);

    std::unique_ptr<BinaryStream> myBS;
    bool myEncryp = false;
};
