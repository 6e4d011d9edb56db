// Reads packets from any bytes: a damaged run must end in
// UnsupportedFormatException, never in a crash, a hang or a huge allocation.
// The packets that were read are written again and must read back the same.
//
// The first byte is a flag byte: bit 0 switches string encipherment on, bit 1
// reads a header string before the packets.

#include "common/RuntimeException.h"
#include "files/BinaryStream.h"
#include "files/SmartBS.h"
#include "files/SmartWriteBuffer.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<BSpacket> readAll(const QByteArray &bytes, bool enciphered, bool header)
{
    std::vector<BSpacket> packets;
    SmartBS in(BinaryStream::FromBytes(bytes));
    in.SetIsEncrypted(enciphered);
    try {
        if (header)
            in.readPString();
        while (!in.eof()) {
            const qint64 before = in.getPosition();
            packets.push_back(in.readPacket());
            if (in.getPosition() <= before)
                std::abort(); // a packet that takes no bytes would loop
        }
    } catch (const UnsupportedFormatException &) {
    }
    return packets;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool enciphered = data[0] & 1;
    const bool header = data[0] & 2;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const std::vector<BSpacket> packets = readAll(bytes, enciphered, header);

    SmartWriteBuffer text;
    for (const BSpacket &p : packets)
        text.writePacket(p);

    // Plain packets survive a second trip unchanged, apart from the names of
    // packets 163 and 165, which are written in ASCII.
    if (enciphered)
        return 0;
    auto owned = BinaryStream::FromBytes();
    BinaryStream *binary = owned.get();
    SmartBS out(std::move(owned));
    for (const BSpacket &p : packets)
        out.writePacket(p);
    binary->Flush();
    const QByteArray written = static_cast<QBuffer *>(binary->Device())->data();
    const std::vector<BSpacket> again = readAll(written, false, false);
    if (again.size() != packets.size())
        std::abort();
    for (size_t i = 0; i < packets.size(); ++i) {
        BSpacket a = packets[i];
        BSpacket b = again[i];
        if (a.code == 163 || a.code == 165) {
            a.bString = b.bString;
            a.bString2 = b.bString2;
        }
        if (!(a == b))
            std::abort();
    }
    return 0;
}
