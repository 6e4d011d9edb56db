#pragma once

#include "files/SmartStream.h"

#include <QByteArray>

// The packet stream as lines of text in memory: every value becomes one line
// (General::Escape, then CR LF). A packet is its code line, its type line and
// the lines of its payload: type 0 "1" or "0", type 1 the number, type 2 the
// string, type 3 its four strings whole; other types have no payload lines.
// Nothing is enciphered. The stream only writes: reading raises.
class SmartWriteBuffer : public SmartStream
{
public:
    // The block starts at 1 MiB and grows by doubling.
    static constexpr qsizetype kInitialSize = 1024 * 1024;

    SmartWriteBuffer();

    // Raise RuntimeException: the text form is not read back.
    BSpacket readPacket() override;
    QByteArray readPString() override;
    bool eof() override;

    void writePacket(const BSpacket &packet) override;
    // One line, without a length.
    void writePString(const QByteArray &s) override;
    void writeLine(const QByteArray &s);

    // Does nothing: the text stays available.
    void close() override {}
    // Always false; setting it changes nothing.
    bool IsEncrypted() const override { return false; }
    void SetIsEncrypted(bool) override {}

    // The text written so far (uncompressed), or it gzip-compressed at level
    // 1. The buffer can still be written to afterwards.
    QByteArray GetBinaryData(bool uncompressed) const;
    // The byte length of the text, as are getPosition and getLength.
    qint32 GetBinaryDataLength() const { return dataLocation; }
    qint64 getPosition() override { return dataLocation; }
    qint64 getLength() override { return dataLocation; }

    // The size of the block (text and free space).
    qsizetype BlockSize() const { return myData.size(); }

private:
    QByteArray myData;
    qint32 dataLocation = 0;
};
