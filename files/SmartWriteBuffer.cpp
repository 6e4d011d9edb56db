/*
 * Collects packets as text lines in one growing memory block: writePacket and writePString both
 * end in writeLine, which escapes a value and appends it with CR LF at dataLocation, growing the
 * block first when needed. GetBinaryData hands out the bytes up to dataLocation, plain or
 * gzip-compressed, and the read methods always raise.
 */
#include "files/SmartWriteBuffer.h"

#include "common/RuntimeException.h"
#include "files/GeneralFiles.h"
#include "files/Gzip.h"

#include <cstring>
#include <limits>

namespace {

// The text's length is a 32-bit count, so the block stops at 1 GiB.
constexpr qsizetype kLargestBlock = qsizetype(1) << 30;

} // namespace

// The block starts uninitialized; bytes past dataLocation are never handed out.
SmartWriteBuffer::SmartWriteBuffer() : myData(kInitialSize, Qt::Uninitialized) {}

BSpacket SmartWriteBuffer::readPacket()
{
    throw RuntimeException(QStringLiteral("SmartWriteBuffer does not implement ReadPacket."));
}

QByteArray SmartWriteBuffer::readPString()
{
    throw RuntimeException(QStringLiteral("SmartWriteBuffer does not implement ReadPString."));
}

bool SmartWriteBuffer::eof()
{
    throw RuntimeException(QStringLiteral("SmartWriteBuffer does not implement EOF."));
}

void SmartWriteBuffer::writePacket(const BSpacket &p)
{
    writeLine(QByteArray::number(p.code));
    // The type line is written for any type, and unknown types add no payload lines.
    writeLine(QByteArray::number(p.type));
    switch (p.type) {
    case BSpacket::Boolean:
        writeLine(p.bBoolean ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
        break;
    case BSpacket::SmallInteger:
        writeLine(QByteArray::number(p.bByte));
        break;
    case BSpacket::String:
        writeLine(p.bString);
        break;
    case BSpacket::StringRecord:
        writeLine(p.bString);
        writeLine(p.bString2);
        writeLine(p.bString3);
        writeLine(p.bString4);
        break;
    default:
        break;
    }
}

void SmartWriteBuffer::writePString(const QByteArray &s)
{
    writeLine(s);
}

void SmartWriteBuffer::writeLine(const QByteArray &s)
{
    const QByteArray line = General::Escape(s);
    // Two bytes more for CR and LF.
    const qsizetype n = line.size() + 2;
    if (myData.size() - dataLocation < n) {
        qsizetype size = myData.size();
        // Doubling goes on until the free space exceeds the line: with 1 MiB, 6 bytes free and a
        // 12-byte line, one doubling gives 2 MiB.
        while (size - dataLocation <= n) {
            size *= 2;
            // The raise comes before the resize, so the block and dataLocation stay as they were;
            // the cap also keeps dataLocation within qint32.
            if (size > kLargestBlock)
                throw RuntimeException(
                    QStringLiteral("SmartWriteBuffer: the text would grow beyond 1 GiB."));
        }
        myData.resize(size);
    }
    char *to = myData.data() + dataLocation;
    std::memcpy(to, line.constData(), static_cast<size_t>(line.size()));
    to[line.size()] = '\r';
    to[line.size() + 1] = '\n';
    dataLocation += static_cast<qint32>(n);
}

QByteArray SmartWriteBuffer::GetBinaryData(bool uncompressed) const
{
    if (uncompressed)
        return myData.left(dataLocation);
    return Gzip::Compress(QByteArrayView(myData.constData(), dataLocation), 1);
}
