#pragma once

#include "common/RuntimeException.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// A binary stream over a file or a block of memory: the wire items of quiz
// files, results files and the binary forms, every multi-byte number
// big-endian.
//
// Reads are served from a buffer and writes are gathered in one, so reading
// or writing thousands of small items costs no system call each. A read that
// needs more bytes than are left raises UnsupportedFormatException and leaves
// the position where it was; so does a read that the device cannot serve,
// and one that meets the end of a file cut shorter than its length when the
// stream was opened (the message then says where the file ended as it was
// read). A write that the device refuses raises RuntimeException (at the
// latest from Flush or Close).
class BinaryStream
{
public:
    // Takes an open, random-access device and owns it.
    explicit BinaryStream(std::unique_ptr<QIODevice> device);
    // Flushes and closes; a failure here is lost, so writers call Close().
    ~BinaryStream();

    BinaryStream(const BinaryStream &) = delete;
    BinaryStream &operator=(const BinaryStream &) = delete;

    // An existing plain file, opened in that mode without waiting on what
    // is no plain file (PlainFiles::Open; a link is followed), or nullptr,
    // with why (when given) saying why.
    static std::unique_ptr<BinaryStream> OpenFile(const QString &path, QIODevice::OpenMode mode,
                                                  QString *why = nullptr);
    // A new file made exclusively (it must not exist), or nullptr.
    static std::unique_ptr<BinaryStream> CreateFile(const QString &path);
    // A stream over a copy of bytes in memory, for reading and writing.
    static std::unique_ptr<BinaryStream> FromBytes(const QByteArray &bytes = QByteArray());

    qint32 ReadInt32();
    quint32 ReadUInt32();
    // Sign-extended.
    qint8 ReadInt8();
    // Any byte but 0 is True.
    bool ReadBoolean();
    double ReadDouble();
    // Exactly count bytes.
    QByteArray Read(qint64 count);
    // One length byte, then that many bytes.
    QByteArray ReadPString();

    // Reads one form with read, all or nothing: when the data end inside
    // it, the position goes back to where the form began and
    // UnsupportedFormatException is raised with cutShort (its %1 the byte the
    // form began at) before the reason.
    template<typename Read>
    void ReadWhole(const QString &cutShort, Read read)
    {
        const qint64 start = Position();
        try {
            read();
        } catch (const UnsupportedFormatException &e) {
            SetPosition(start);
            throw UnsupportedFormatException(cutShort.arg(start) + e.Message());
        }
    }

    void WriteInt32(qint32 value);
    void WriteUInt32(quint32 value);
    // Only the low byte of value is written.
    void WriteInt8(int value);
    void WriteBoolean(bool value);
    void WriteDouble(double value);
    void Write(const QByteArray &bytes);
    void Write(const char *data, qint64 size);
    // One length byte, then the bytes; a value longer than 255 bytes is cut
    // at the last UTF-8 character boundary that fits (General::FitPString).
    void WritePString(const QByteArray &bytes);

    bool eof() const { return m_position >= m_length; }
    qint64 Position() const { return m_position; }
    // A negative position is taken as 0.
    void SetPosition(qint64 position);
    qint64 Length() const { return m_length; }
    void SetLength(qint64 length);
    qint64 BytesLeft() const { return m_position < m_length ? m_length - m_position : 0; }

    // Hands the gathered writes to the device.
    void Flush();
    // Flushes and closes the device; later use raises NilObjectException.
    void Close();
    bool IsOpen() const { return m_device != nullptr; }

    // The device, for its file name or its memory; nullptr once closed.
    QIODevice *Device() const { return m_device.get(); }

private:
    // count bytes from the current position, read from the device where the
    // read buffer does not hold them. stringStart, where not -1, is the
    // length byte of the string these bytes belong to, for the message.
    const char *take(qint64 count, qint64 stringStart = -1);
    void fill(qint64 count, qint64 stringStart);
    void requireOpen() const;
    bool placeDevice(qint64 position);
    [[noreturn]] void raiseWriteError() const;
    // count bytes (a string's, from its length byte at stringStart, where not
    // -1) are not there. endedAt, where not -1, is where the device ended
    // as it was read, before the length taken when the stream was opened:
    // the file was cut meanwhile.
    [[noreturn]] void raiseShortRead(qint64 count, qint64 stringStart = -1, qint64 endedAt = -1) const;
    // Where the file ended as it was read from the current position, the
    // device having given got (0 or more) of the bytes asked for.
    qint64 endAsRead(qint64 got) const;
    // The device could not be placed at, or read from, the current position.
    [[noreturn]] void raiseReadError(qint64 count, qint64 stringStart = -1) const;

    std::unique_ptr<QIODevice> m_device;
    // What the device is called in messages: its file's path, or "memory".
    QString m_name;
    qint64 m_position = 0;
    qint64 m_length = 0;

    // Bytes m_readStart .. m_readStart + m_read.size() - 1 of the device.
    QByteArray m_read;
    qint64 m_readStart = 0;

    // The first m_writeUsed bytes of m_write wait to go to the device at
    // m_writeStart.
    QByteArray m_write;
    qint64 m_writeUsed = 0;
    qint64 m_writeStart = 0;
};
