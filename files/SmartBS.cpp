#include "files/SmartBS.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/BinaryStream.h"
#include "files/Encryption.h"
#include "files/GeneralFiles.h"

#include <QString>

namespace {

// The question attachments travel plain whatever the switch says.
bool neverEnciphered(qint32 code)
{
    return code >= 163 && code <= 167;
}

// Their names are written in ASCII.
bool asciiNames(qint32 code)
{
    return code == 163 || code == 165;
}

// Codes whose type-3 tail goes to bString4 instead of bString3.
bool tailInFourth(qint32 code)
{
    return code == 63 || code == 167 || code == 174 || code == 203;
}

// A type-3 packet carries this many super P-strings after its two P-strings.
constexpr int kLongStrings = 20;

// UTF-8 text made ASCII: every character outside ASCII (and every byte that
// is not UTF-8) becomes "?".
QByteArray toAscii(const QByteArray &utf8)
{
    bool plain = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return utf8;
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out.append(static_cast<char>(c.unicode()));
            continue;
        }
        out.append('?');
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

} // namespace

SmartBS::SmartBS() = default;

SmartBS::SmartBS(std::unique_ptr<BinaryStream> bs) : myBS(std::move(bs)) {}

SmartBS::~SmartBS() = default;

BinaryStream &SmartBS::stream() const
{
    if (!myBS)
        throw NilObjectException(QStringLiteral("SmartBS: the stream has no file."));
    return *myBS;
}

bool SmartBS::setBS(std::unique_ptr<BinaryStream> bs)
{
    if (!bs)
        return false;
    myBS = std::move(bs);
    return true;
}

void SmartBS::writeString(const QByteArray &s, bool encipher)
{
    BinaryStream &bs = stream();
    if (encipher)
        bs.WritePString(Encryption::Encrypt(General::FitPString(s, true)));
    else
        bs.WritePString(s);
}

QByteArray SmartBS::readString(bool decipher)
{
    const QByteArray raw = stream().ReadPString();
    return decipher ? Encryption::Decrypt(raw) : raw;
}

void SmartBS::writePString(const QByteArray &s)
{
    writeString(s, myEncryp);
}

QByteArray SmartBS::readPString()
{
    return readString(myEncryp);
}

BSpacket SmartBS::readPacket()
{
    BinaryStream &bs = stream();
    const qint64 start = bs.Position();
    if (bs.eof())
        throw UnsupportedFormatException(
            QStringLiteral("A packet was expected at byte %1, but the file ends there.").arg(start));

    BSpacket p;
    bool haveCode = false;
    try {
        p.code = bs.ReadInt32();
        haveCode = true;
        const bool encipher = myEncryp && !neverEnciphered(p.code);
        p.type = bs.ReadInt8();
        switch (p.type) {
        case BSpacket::Boolean:
            p.bBoolean = bs.ReadBoolean();
            break;
        case BSpacket::SmallInteger:
            p.bByte = bs.ReadInt8();
            break;
        case BSpacket::String:
            p.bString = readString(encipher);
            break;
        case BSpacket::StringRecord: {
            p.bString = readString(encipher);
            p.bString2 = readString(encipher);
            p.bString3 = General::ReadSuperPString(bs, encipher);
            QByteArray &tail = tailInFourth(p.code) ? p.bString4 : p.bString3;
            for (int i = 1; i < kLongStrings; ++i)
                tail += General::ReadSuperPString(bs, encipher);
            break;
        }
        default:
            break; // no payload
        }
    } catch (const UnsupportedFormatException &e) {
        bs.SetPosition(start);
        const QString where = haveCode ? QStringLiteral("The packet at byte %1 (code %2)").arg(start).arg(p.code)
                                       : QStringLiteral("The packet at byte %1").arg(start);
        throw UnsupportedFormatException(where + QStringLiteral(" is cut short or damaged. ")
                                         + e.Message());
    }
    return p;
}

void SmartBS::writePacket(const BSpacket &p)
{
    BinaryStream &bs = stream();
    const bool encipher = myEncryp && !neverEnciphered(p.code);
    bs.WriteInt32(p.code);
    // The type travels as one signed byte; the payload follows the byte that
    // is written, so that the file stays readable whatever the field held.
    const auto type = static_cast<qint8>(p.type & 0xFF);
    bs.WriteInt8(type);
    switch (type) {
    case BSpacket::Boolean:
        bs.WriteBoolean(p.bBoolean);
        break;
    case BSpacket::SmallInteger:
        // A value its byte cannot hold is written as the nearest one it can:
        // a time limit of 200 minutes kept as its low byte would read back
        // as -56, which is no limit at all.
        bs.WriteInt8(Values::ToInt8(p.bByte));
        break;
    case BSpacket::String:
        writeString(p.bString, encipher);
        break;
    case BSpacket::StringRecord: {
        const bool ascii = asciiNames(p.code);
        writeString(ascii ? toAscii(p.bString) : p.bString, encipher);
        writeString(ascii ? toAscii(p.bString2) : p.bString2, encipher);
        General::WriteSuperPString(bs, p.bString3, encipher);
        General::WriteSuperPString(bs, p.bString4, encipher);
        // The 18 unused long strings: a zero count each.
        static const QByteArray unused(8 * (kLongStrings - 2), '\0');
        bs.Write(unused);
        break;
    }
    default:
        break;
    }
}

bool SmartBS::eof()
{
    return stream().eof();
}

void SmartBS::close()
{
    stream();
    std::unique_ptr<BinaryStream> bs = std::move(myBS);
    bs->Close();
}

qint64 SmartBS::getPosition()
{
    return stream().Position();
}

qint64 SmartBS::getLength()
{
    return stream().Length();
}

void SmartBS::setPosition(qint64 position)
{
    stream().SetPosition(position);
}

void SmartBS::setLength(qint64 length)
{
    stream().SetLength(length);
}
