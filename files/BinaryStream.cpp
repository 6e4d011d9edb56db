#include "files/BinaryStream.h"

#include "common/PlainFiles.h"
#include "common/RuntimeException.h"
#include "files/GeneralFiles.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Reads are fetched and writes handed on in blocks of this size.
constexpr qint64 kBlock = 256 * 1024;

// What a device is called in a message: its file's name, or "memory".
QString deviceName(const QIODevice *device)
{
    if (auto file = qobject_cast<const QFileDevice *>(device))
        return file->fileName();
    return QStringLiteral("memory");
}

} // namespace

BinaryStream::BinaryStream(std::unique_ptr<QIODevice> device) : m_device(std::move(device))
{
    if (m_device && !m_device->isOpen())
        m_device.reset();
    if (m_device) {
        m_length = m_device->size();
        m_name = deviceName(m_device.get());
    }
}

BinaryStream::~BinaryStream()
{
    try {
        Close();
    } catch (...) {
        // A writer that needs to know calls Close() itself.
    }
}

std::unique_ptr<BinaryStream> BinaryStream::OpenFile(const QString &path, QIODevice::OpenMode mode, QString *why)
{
    auto file = std::make_unique<QFile>(path);
    if (!PlainFiles::Open(*file, mode | QIODevice::Unbuffered, why))
        return nullptr;
    auto stream = std::make_unique<BinaryStream>(std::move(file));
    // A file opened on its descriptor no longer tells its name.
    stream->m_name = path;
    return stream;
}

std::unique_ptr<BinaryStream> BinaryStream::CreateFile(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
        return nullptr;
    return std::make_unique<BinaryStream>(std::move(file));
}

std::unique_ptr<BinaryStream> BinaryStream::FromBytes(const QByteArray &bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadWrite);
    auto stream = std::make_unique<BinaryStream>(std::move(buffer));
    // Reads are served from the bytes themselves, shared, not copied block
    // by block out of the buffer; the first write lets them go.
    stream->m_read = bytes;
    stream->m_readStart = 0;
    return stream;
}

void BinaryStream::requireOpen() const
{
    if (!m_device)
        throw NilObjectException(QStringLiteral("BinaryStream: the stream has no open file."));
}

void BinaryStream::raiseShortRead(qint64 count, qint64 stringStart, qint64 endedAt) const
{
    // A string is counted from its length byte on.
    const qint64 at = stringStart >= 0 ? stringStart : m_position;
    const qint64 needed = count + (m_position - at);
    // What is left is counted to the end of the file as it was read, where
    // the device ended before the length the stream took when it was opened.
    const qint64 end = endedAt >= 0 ? endedAt : m_length;
    const qint64 left = std::max<qint64>(end - at, 0);
    QString message =
        stringStart >= 0
            ? QStringLiteral("The data ends too early: %1 bytes needed at byte %2 for a string of %3 bytes, %4 left")
                  .arg(needed)
                  .arg(at)
                  .arg(count)
                  .arg(left)
            : QStringLiteral("The data ends too early: %1 bytes needed at byte %2, %3 left").arg(needed).arg(at).arg(left);
    if (endedAt >= 0)
        message += QStringLiteral(": the file ended at byte %1 as it was read, though it was %2 bytes when it was "
                                  "opened.")
                       .arg(endedAt)
                       .arg(m_length);
    else
        message += QLatin1Char('.');
    throw UnsupportedFormatException(message);
}

void BinaryStream::raiseReadError(qint64 count, qint64 stringStart) const
{
    // Nothing is known of what is left: the device's own reason is given.
    const qint64 at = stringStart >= 0 ? stringStart : m_position;
    throw UnsupportedFormatException(QStringLiteral("The data could not be read: %1 bytes needed at byte %2: %3")
                                         .arg(count + (m_position - at))
                                         .arg(at)
                                         .arg(m_device->errorString()));
}

qint64 BinaryStream::endAsRead(qint64 got) const
{
    // A read that gave some bytes met the end right after them; one that
    // gave none met it here or before, where the file now ends.
    if (got > 0)
        return m_position + got;
    return std::clamp<qint64>(m_device->size(), 0, m_position);
}

// Makes sure the read buffer holds count bytes from the current position.
void BinaryStream::fill(qint64 count, qint64 stringStart)
{
    Flush();
    const qint64 wanted = std::min(std::max(count, kBlock), BytesLeft());
    if (!placeDevice(m_position))
        raiseReadError(count, stringStart);
    m_read.resize(wanted);
    const qint64 got = m_device->read(m_read.data(), wanted);
    m_read.resize(std::max<qint64>(got, 0));
    m_readStart = m_position;
    if (got < 0)
        raiseReadError(count, stringStart);
    if (got < count) // the file was cut while it was read
        raiseShortRead(count, stringStart, endAsRead(got));
}

const char *BinaryStream::take(qint64 count, qint64 stringStart)
{
    requireOpen();
    if (count > BytesLeft())
        raiseShortRead(count, stringStart);
    const qint64 offset = m_position - m_readStart;
    if (m_read.isEmpty() || offset < 0 || offset + count > m_read.size())
        fill(count, stringStart);
    const char *data = m_read.constData() + (m_position - m_readStart);
    m_position += count;
    return data;
}

qint32 BinaryStream::ReadInt32()
{
    return qFromBigEndian<qint32>(take(4));
}

quint32 BinaryStream::ReadUInt32()
{
    return qFromBigEndian<quint32>(take(4));
}

qint8 BinaryStream::ReadInt8()
{
    return static_cast<qint8>(*take(1));
}

bool BinaryStream::ReadBoolean()
{
    return *take(1) != 0;
}

double BinaryStream::ReadDouble()
{
    const quint64 bits = qFromBigEndian<quint64>(take(8));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray BinaryStream::Read(qint64 count)
{
    requireOpen();
    if (count <= 0)
        return QByteArray();
    if (count > BytesLeft())
        raiseShortRead(count);
    if (count < kBlock)
        return QByteArray(take(count), count);

    // Large values (pictures, movies) go straight from the file.
    Flush();
    if (!placeDevice(m_position))
        raiseReadError(count);
    QByteArray bytes(count, Qt::Uninitialized);
    const qint64 got = m_device->read(bytes.data(), count);
    if (got < 0)
        raiseReadError(count);
    if (got < count) // the file was cut while it was read
        raiseShortRead(count, -1, endAsRead(got));
    m_position += count;
    return bytes;
}

QByteArray BinaryStream::ReadPString()
{
    const qint64 start = m_position;
    const auto length = static_cast<quint8>(*take(1));
    if (length == 0)
        return QByteArray();
    // Said like every short read, from the string's length byte on; the
    // position goes back to it.
    try {
        return QByteArray(take(length, start), length);
    } catch (const UnsupportedFormatException &) {
        m_position = start;
        throw;
    }
}

void BinaryStream::Write(const char *data, qint64 size)
{
    requireOpen();
    if (size <= 0)
        return;
    if (!m_read.isEmpty())
        m_read.clear();
    if (m_writeUsed > 0 && m_writeStart + m_writeUsed != m_position)
        Flush();
    if (m_writeUsed == 0)
        m_writeStart = m_position;
    if (m_writeUsed + size > kBlock) {
        Flush();
        m_writeStart = m_position;
    }
    if (size >= kBlock) {
        // Large values (pictures, movies) go straight to the device.
        if (!placeDevice(m_position) || m_device->write(data, size) != size)
            raiseWriteError();
    } else {
        if (m_write.size() < kBlock)
            m_write.resize(kBlock);
        std::memcpy(m_write.data() + m_writeUsed, data, static_cast<size_t>(size));
        m_writeUsed += size;
    }
    m_position += size;
    m_length = std::max(m_length, m_position);
}

void BinaryStream::Write(const QByteArray &bytes)
{
    Write(bytes.constData(), bytes.size());
}

void BinaryStream::WriteInt32(qint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    Write(bytes, 4);
}

void BinaryStream::WriteUInt32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    Write(bytes, 4);
}

void BinaryStream::WriteInt8(int value)
{
    const char byte = static_cast<char>(static_cast<quint8>(value & 0xFF));
    Write(&byte, 1);
}

void BinaryStream::WriteBoolean(bool value)
{
    const char byte = value ? 1 : 0;
    Write(&byte, 1);
}

void BinaryStream::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToBigEndian(bits, bytes);
    Write(bytes, 8);
}

void BinaryStream::WritePString(const QByteArray &bytes)
{
    const QByteArray fitted = General::FitPString(bytes, false);
    const char length = static_cast<char>(static_cast<quint8>(fitted.size()));
    Write(&length, 1);
    Write(fitted);
}

void BinaryStream::SetPosition(qint64 position)
{
    m_position = std::max<qint64>(position, 0);
}

void BinaryStream::SetLength(qint64 length)
{
    requireOpen();
    Flush();
    m_read.clear();
    length = std::max<qint64>(length, 0);
    bool done = false;
    if (auto file = qobject_cast<QFileDevice *>(m_device.get())) {
        done = file->resize(length);
    } else if (auto buffer = qobject_cast<QBuffer *>(m_device.get())) {
        buffer->buffer().resize(length);
        done = true;
    }
    if (!done)
        throw RuntimeException(QStringLiteral("Could not set the length of %1: %2")
                                   .arg(m_name, m_device->errorString()));
    m_length = length;
}

bool BinaryStream::placeDevice(qint64 position)
{
    return m_device->isSequential() || m_device->seek(position);
}

void BinaryStream::raiseWriteError() const
{
    throw RuntimeException(QStringLiteral("Could not write to %1: %2")
                               .arg(m_name, m_device->errorString()));
}

void BinaryStream::Flush()
{
    if (!m_device || m_writeUsed == 0)
        return;
    const qint64 size = m_writeUsed;
    m_writeUsed = 0;
    if (!placeDevice(m_writeStart) || m_device->write(m_write.constData(), size) != size)
        raiseWriteError();
}

void BinaryStream::Close()
{
    if (!m_device)
        return;
    std::unique_ptr<QIODevice> device;
    try {
        Flush();
    } catch (...) {
        device = std::move(m_device);
        device->close();
        throw;
    }
    device = std::move(m_device);
    device->close();
    m_read.clear();
}
