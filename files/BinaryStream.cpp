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
    return std::make_unique<BinaryStream>(std::move(buffer));
}

void BinaryStream::requireOpen() const
{
    if (!m_device)
        throw NilObjectException(QStringLiteral("BinaryStream: the stream has no open file."));
}

void BinaryStream::raiseShortRead(qint64 count) const
{
    throw UnsupportedFormatException(
        QStringLiteral("The data ends too early: %1 bytes needed at byte %2, %3 left.")
            .arg(count)
            .arg(m_position)
            .arg(BytesLeft()));
}

// Makes sure the read buffer holds count bytes from the current position.
void BinaryStream::fill(qint64 count)
{
    Flush();
    const qint64 wanted = std::min(std::max(count, kBlock), BytesLeft());
    if (!placeDevice(m_position))
        raiseShortRead(count);
    m_read.resize(wanted);
    const qint64 got = m_device->read(m_read.data(), wanted);
    m_read.resize(std::max<qint64>(got, 0));
    m_readStart = m_position;
    if (got < count) // the file shrank under us
        raiseShortRead(count);
}

const char *BinaryStream::take(qint64 count)
{
    requireOpen();
    if (count > BytesLeft())
        raiseShortRead(count);
    const qint64 offset = m_position - m_readStart;
    if (m_read.isEmpty() || offset < 0 || offset + count > m_read.size())
        fill(count);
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
        raiseShortRead(count);
    QByteArray bytes(count, Qt::Uninitialized);
    if (m_device->read(bytes.data(), count) != count)
        raiseShortRead(count);
    m_position += count;
    return bytes;
}

QByteArray BinaryStream::ReadPString()
{
    const qint64 start = m_position;
    const auto length = static_cast<quint8>(*take(1));
    if (length > BytesLeft()) {
        // Said like every short read: what the string needs from its length
        // byte on, and what is left from there.
        m_position = start;
        throw UnsupportedFormatException(
            QStringLiteral("The data ends too early: %1 bytes needed at byte %2 for a string of %3 bytes, %4 left.")
                .arg(length + 1)
                .arg(start)
                .arg(length)
                .arg(BytesLeft()));
    }
    return Read(length);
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
