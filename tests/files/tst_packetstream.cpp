/*
 * Checks BinaryStream, SmartBS and BSpacket at the byte level: each item or packet is written,
 * compared with bytes built by WireBytes or spelled in hex, then read back from the same bytes. On
 * the wire, integers are big-endian, short strings carry a one-byte length, and long strings carry
 * an eight-byte double count. With encryption on, some packets are enciphered and others are left
 * plain. Cut or damaged input must raise UnsupportedFormatException with a message naming the byte
 * where the failed item starts, and must leave the stream at that byte. A SmartBS with no stream
 * raises NilObjectException, and a failing device must make close raise.
 */
#include "MemoryStream.h"
#include "WireBytes.h"

#include "common/RuntimeException.h"
#include "files/BSpacket.h"
#include "files/BinaryStream.h"
#include "files/Encryption.h"
#include "files/GeneralFiles.h"
#include "files/SmartBS.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <utility>


// Registering BSpacket lets whole packets be data columns of the test tables; QCOMPARE on them
// uses the packet's equality operator.
Q_DECLARE_METATYPE(BSpacket)

namespace {

// Chooses which write and read call a data row runs; rows store it as an int, and readItem takes
// -1 to mean a raw Read(count).
enum class Item { Int32, UInt32, Int8, Boolean, Double, PString, SuperPString };

// Concatenates piece times times; a count of zero or less gives an empty array. repeated("é", 200)
// is 400 bytes, since é takes two UTF-8 bytes.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Gives 256 * times bytes, each value 0 to 255 in order, so every possible byte passes through the
// stream; allByteValues(4096) is 1 MiB.
QByteArray allByteValues(int times = 1)
{
    QByteArray bytes;
    for (int t = 0; t < times; ++t)
        for (int i = 0; i < 256; ++i)
            bytes.append(static_cast<char>(i));
    return bytes;
}

// Shorthand for a packet with only its code and type chosen by the caller.
BSpacket packet(qint32 code, int type)
{
    return BSpacket(code, type);
}

// True when s is a whole number of UTF-8 characters.
bool wholeUtf8(const QByteArray &s)
{
    // Decoding turns an invalid or cut sequence into U+FFFD, which encodes as different bytes, so
    // only valid UTF-8 comes back unchanged.
    return QString::fromUtf8(s).toUtf8() == s;
}

// A device of a fixed length that cannot be placed anywhere, or placed but
// not read, as a file on a failing disk.
class FailingDevice : public QIODevice
{
public:
    // Seek makes every placement fail; Read lets placement succeed and fails every read.
    enum Failure { Seek, Read };
    FailingDevice(qint64 length, Failure failure) : m_length(length), m_failure(failure)
    {
        // Unbuffered, so each read reaches readData directly instead of being served from a
        // QIODevice buffer.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Reports the full length though no data lies behind it, so the stream believes every read
    // fits.
    qint64 size() const override { return m_length; }
    bool seek(qint64 position) override
    {
        // The Read failure mode keeps ordinary seeking, so the failure comes from readData
        // instead.
        if (m_failure != Seek)
            return QIODevice::seek(position);
        setErrorString(QStringLiteral("Input/output error"));
        return false;
    }

protected:
    // Every read fails; the error string set here is the reason the stream is expected to quote in
    // its message.
    qint64 readData(char *, qint64) override
    {
        setErrorString(QStringLiteral("Input/output error"));
        return -1;
    }
    // Writes are refused; the device is opened read-only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_length;
    Failure m_failure;
};

// Reads one item of the kind given (an Item, or -1 for Read(count)).
void readItem(BinaryStream &stream, int item, qint64 count)
{
    // Only Int32, Double and PString have typed calls; every other value, including -1, does a raw
    // Read of count bytes, and count is ignored by the typed calls.
    switch (item) {
    case int(Item::Int32):
        stream.ReadInt32();
        break;
    case int(Item::Double):
        stream.ReadDouble();
        break;
    case int(Item::PString):
        stream.ReadPString();
        break;
    default:
        stream.Read(count);
        break;
    }
}

} // namespace

class tst_PacketStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshPacketIsEmpty();
    void wireItems_data();
    void wireItems();
    void packetBytes_data();
    void packetBytes();
    void recordTailGoesToItsString_data();
    void recordTailGoesToItsString();
    void encipheredStreamLeavesAttachmentsPlain();
    void typeFieldKeepsStreamAligned();
    void attachmentNamesBecomeAscii();
    void longPStringsAreCut_data();
    void longPStringsAreCut();
    void longEncipheredPStringsAreCut_data();
    void longEncipheredPStringsAreCut();
    void largeValuesRoundTrip();
    void truncatedPacketsAreRefused();
    void absurdLongStringCounts_data();
    void absurdLongStringCounts();
    void readingAtTheEndIsRefused();
    void shortReadsSayWhatIsLeft_data();
    void shortReadsSayWhatIsLeft();
    void aFileCutWhileItIsReadSaysWhereItEnded_data();
    void aFileCutWhileItIsReadSaysWhereItEnded();
    void aDeviceThatFailsSaysSo_data();
    void aDeviceThatFailsSaysSo();
    void errorsNeverShowEncipheredValues();
    void streamWithoutFileRaises();
    void positionAndLength();
    void writeFailureIsReported();
};

void tst_PacketStream::freshPacketIsEmpty()
{
    // A default packet has code -1, type 0 (the type the "type 0" Boolean row below uses), and
    // every payload field cleared.
    const BSpacket p;
    QCOMPARE(p.code, -1);
    QCOMPARE(p.type, 0);
    QCOMPARE(p.bByte, 0);
    QCOMPARE(p.bBoolean, false);
    QVERIFY(p.bString.isEmpty() && p.bString2.isEmpty() && p.bString3.isEmpty() && p.bString4.isEmpty());
}

void tst_PacketStream::wireItems_data()
{
    // Each row gives the value written, the exact bytes expected, and the value read back, which
    // differs from the written one where only a low byte travels.
    QTest::addColumn<int>("item");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("readBack");

    auto row = [](const char *name, Item item, const QVariant &value, const QByteArray &bytes,
                  const QVariant &readBack) {
        QTest::newRow(name) << int(item) << value << bytes << readBack;
    };
    row("int32 1", Item::Int32, 1, WireBytes().raw(QByteArray::fromHex("00000001")), 1);
    row("int32 -2", Item::Int32, -2, QByteArray::fromHex("fffffffe"), -2);
    row("int32 big-endian", Item::Int32, 0x01020304, QByteArray::fromHex("01020304"), 0x01020304);
    row("uint32 389", Item::UInt32, 389u, QByteArray::fromHex("00000185"), 389u);
    row("uint32 top bit", Item::UInt32, 0x80000001u, QByteArray::fromHex("80000001"), 0x80000001u);
    row("int8 -1", Item::Int8, -1, QByteArray::fromHex("ff"), -1);
    // 200 keeps its low byte 0xC8, which reads back signed as 200 - 256 = -56; likewise 300 gives
    // 0x2C (44) and -129 gives 0x7F (127).
    row("int8 200 keeps its low byte", Item::Int8, 200, QByteArray::fromHex("c8"), -56);
    row("int8 300 keeps its low byte", Item::Int8, 300, QByteArray::fromHex("2c"), 44);
    row("int8 -129 keeps its low byte", Item::Int8, -129, QByteArray::fromHex("7f"), 127);
    row("boolean true", Item::Boolean, true, QByteArray::fromHex("01"), true);
    row("boolean false", Item::Boolean, false, QByteArray::fromHex("00"), false);
    // Doubles travel as IEEE 754 bits, most significant byte first: 0.75 is 3FE8 followed by six
    // zero bytes.
    row("double 0.75", Item::Double, 0.75, QByteArray::fromHex("3fe8000000000000"), 0.75);
    row("double -2", Item::Double, -2.0, QByteArray::fromHex("c000000000000000"), -2.0);
    row("pstring", Item::PString, QByteArray("abc"), QByteArray::fromHex("03616263"), QByteArray("abc"));
    row("pstring empty", Item::PString, QByteArray(), QByteArray::fromHex("00"), QByteArray());
    // A long string is its byte count as an eight-byte double (3.0 here) followed by the bytes
    // themselves, with no terminator; the empty one is a count of 0.0, eight zero bytes.
    row("superpstring", Item::SuperPString, QByteArray("xyz"),
        QByteArray::fromHex("4008000000000000") + "xyz", QByteArray("xyz"));
    row("superpstring empty", Item::SuperPString, QByteArray(), QByteArray(8, '\0'), QByteArray());
}

void tst_PacketStream::wireItems()
{
    QFETCH(int, item);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, readBack);

    // Called with no bytes, FromBytes writes into a QBuffer, reached through Device() to see what
    // was written.
    auto out = BinaryStream::FromBytes();
    switch (Item(item)) {
    case Item::Int32: out->WriteInt32(value.toInt()); break;
    case Item::UInt32: out->WriteUInt32(value.toUInt()); break;
    case Item::Int8: out->WriteInt8(value.toInt()); break;
    case Item::Boolean: out->WriteBoolean(value.toBool()); break;
    case Item::Double: out->WriteDouble(value.toDouble()); break;
    case Item::PString: out->WritePString(value.toByteArray()); break;
    case Item::SuperPString: General::WriteSuperPString(*out, value.toByteArray(), false); break;
    }
    // Flushed first, so nothing the stream still holds is missing from the QBuffer when it is
    // compared.
    out->Flush();
    QCOMPARE(static_cast<QBuffer *>(out->Device())->data(), bytes);

    auto in = BinaryStream::FromBytes(bytes);
    QVariant got;
    switch (Item(item)) {
    case Item::Int32: got = in->ReadInt32(); break;
    case Item::UInt32: got = in->ReadUInt32(); break;
    case Item::Int8: got = int(in->ReadInt8()); break;
    case Item::Boolean: got = in->ReadBoolean(); break;
    case Item::Double: got = in->ReadDouble(); break;
    case Item::PString: got = in->ReadPString(); break;
    case Item::SuperPString: got = General::ReadSuperPString(*in, false); break;
    }
    QCOMPARE(got, readBack);
    // End of data right after the read shows the reader took exactly the expected bytes, no more.
    QVERIFY(in->eof());
}

void tst_PacketStream::packetBytes_data()
{
    // Each row holds the packet written, the expected bytes, and the packet read back; every
    // packet starts with a four-byte code and a one-byte type, then the type's payload.
    QTest::addColumn<BSpacket>("written");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BSpacket>("read");

    BSpacket boolean = packet(5, BSpacket::Boolean);
    boolean.bBoolean = true;
    QTest::newRow("type 0") << boolean << WireBytes().packetBoolean(5, true).bytes() << boolean;

    BSpacket small = packet(2, BSpacket::SmallInteger);
    small.bByte = 90;
    QTest::newRow("type 1") << small << WireBytes().packetByte(2, 90).bytes() << small;

    BSpacket negative = packet(58, BSpacket::SmallInteger);
    negative.bByte = -3;
    // Code 58 is 0000003A, type 1, and the byte -3 travels as FD.
    QTest::newRow("type 1 negative") << negative << QByteArray::fromHex("0000003a01fd") << negative;

    // A small integer beyond its byte is written as the nearer end, never as
    // its low byte.
    for (const auto &[value, byte] : {std::pair{128, 127}, {200, 127}, {256, 127}, {-129, -128}, {-300, -128}}) {
        // 200 and 256 both travel as 127, and -300 as -128; the packet read back carries that held
        // value, so the expected copy has its byte replaced.
        BSpacket wide = packet(2, BSpacket::SmallInteger);
        wide.bByte = value;
        BSpacket held = wide;
        held.bByte = byte;
        QTest::addRow("type 1 value %d", value) << wide << WireBytes().packetByte(2, byte).bytes() << held;
    }

    const BSpacket name = BSpacket::MakeString(0, "Algebra");
    QTest::newRow("type 2") << name << WireBytes().packetString(0, "Algebra").bytes() << name;
    // Thirteen bytes: code 0, type 2, length 7 and the seven letters; positionAndLength relies on
    // the same count.
    QTest::newRow("type 2 bytes") << name << QByteArray::fromHex("000000000207416c6765627261") << name;

    // UTF-8 text travels byte for byte in a short string.
    const BSpacket utf8 = BSpacket::MakeString(1, "Zoë Ångström");
    QTest::newRow("type 2 utf-8") << utf8 << WireBytes().packetString(1, "Zoë Ångström").bytes() << utf8;

    // MakeRecord builds a type 3 record of two short strings and two long ones; the empty fourth
    // string costs an eight-byte zero count.
    const BSpacket text = BSpacket::MakeRecord(171, "short", "two", "the long text", "");
    QTest::newRow("type 3") << text << WireBytes().packetRecord(171, "short", "two", "the long text", "").bytes()
                            << text;

    // Code 174 keeps its fourth string apart on reading, so the record reads back as written.
    const BSpacket styled = BSpacket::MakeRecord(174, "", "", "plain", "<StyledQuestion/>");
    QTest::newRow("type 3 code 174")
        << styled << WireBytes().packetRecord(174, "", "", "plain", "<StyledQuestion/>").bytes() << styled;

    // A record whose code keeps its tail in bString3 reads back joined.
    const BSpacket joined = BSpacket::MakeRecord(171, "a", "b", "first", "second");
    // For code 171 the reader appends bString4 to bString3, giving "firstsecond" and an empty
    // fourth string.
    QTest::newRow("type 3 code 171 joins")
        << joined << WireBytes().packetRecord(171, "a", "b", "first", "second").bytes()
        << BSpacket::MakeRecord(171, "a", "b", "firstsecond", "");

    // Payload fields of another type never reach the file.
    BSpacket leftovers = packet(9, 9);
    leftovers.bString = "left over";
    leftovers.bBoolean = true;
    // Code 9, type byte 9 and nothing more: the packet read back carries only code and type, with
    // the payload fields as a fresh packet has them.
    QTest::newRow("unknown type") << leftovers << QByteArray::fromHex("0000000909") << packet(9, 9);

    BSpacket negativeType = packet(16, -1);
    // The type byte FF reads back as -1, so it is read as a signed byte.
    QTest::newRow("negative type") << negativeType << QByteArray::fromHex("00000010ff") << negativeType;

    BSpacket stray = packet(0, BSpacket::String);
    stray.bString2 = "not sent";
    stray.bByte = 7;
    // A type 2 packet sends bString alone; bString2 and bByte are dropped, and the packet read
    // back has them cleared.
    QTest::newRow("type 2 sends only bString") << stray << WireBytes().packetString(0, "").bytes()
                                               << packet(0, BSpacket::String);

    const BSpacket negativeCode = BSpacket::MakeString(-5, "x");
    // Code -5 travels as FFFFFFFB, then type 2, length 1 and "x".
    QTest::newRow("negative code") << negativeCode << QByteArray::fromHex("fffffffb020178") << negativeCode;
}

void tst_PacketStream::packetBytes()
{
    QFETCH(BSpacket, written);
    QFETCH(QByteArray, bytes);
    QFETCH(BSpacket, read);

    MemoryStream out;
    out.stream.writePacket(written);
    // Compared as hex, so a failure shows readable bytes.
    QCOMPARE(out.bytes().toHex(), bytes.toHex());

    MemoryStream in(bytes);
    QCOMPARE(in.stream.readPacket(), read);
    QVERIFY(in.stream.eof());
}

void tst_PacketStream::recordTailGoesToItsString_data()
{
    // For each code, whether the reader keeps the long strings after the first in bString4 (true)
    // or appends them to bString3 (false).
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("toFourth");

    for (int code : {63, 167, 174, 203})
        QTest::addRow("code %d", code) << code << true;
    for (int code : {60, 171, 172, 176, 300, 326})
        QTest::addRow("code %d", code) << code << false;
}

void tst_PacketStream::recordTailGoesToItsString()
{
    QFETCH(int, code);
    QFETCH(bool, toFourth);

    // All 20 long strings filled, as no writer of ours does.
    WireBytes bytes;
    // A record by hand: code, type 3, two short strings, then 20 long strings, "head" followed by
    // the pieces "2;" to "20;".
    bytes.int32(code).int8(3).pstring("n").pstring("o").superPString("head");
    QByteArray tail;
    for (int i = 2; i <= 20; ++i) {
        const QByteArray piece = QByteArray::number(i) + ";";
        bytes.superPString(piece);
        tail += piece;
    }
    // A Boolean packet behind the record shows the reader consumed all 20 long strings and no
    // more.
    bytes.packetBoolean(5, true);

    MemoryStream in(bytes);
    const BSpacket p = in.stream.readPacket();
    QCOMPARE(p.bString, QByteArray("n"));
    QCOMPARE(p.bString2, QByteArray("o"));
    // For a joining code, bString3 is "head2;3;...20;"; otherwise "head" stays alone and the 19
    // pieces are joined in bString4.
    QCOMPARE(p.bString3, toFourth ? QByteArray("head") : "head" + tail);
    QCOMPARE(p.bString4, toFourth ? tail : QByteArray());
    QCOMPARE(in.stream.readPacket().code, 5);
}

void tst_PacketStream::encipheredStreamLeavesAttachmentsPlain()
{
    // With encryption on, string packets and records of codes 300 and 60 are enciphered field by
    // field, while records 163 and 167 travel plain and the Boolean is unchanged.
    const BSpacket name = BSpacket::MakeString(0, "Algebra");
    const BSpacket choice = BSpacket::MakeRecord(300, "short", "", "a long choice", "");
    const BSpacket picture = BSpacket::MakeRecord(163, "pic", "pic.png", allByteValues(), "");
    const BSpacket text = BSpacket::MakeRecord(167, "notes", "notes.txt", "plain", "<StyledQuestion/>");
    const BSpacket quizPicture = BSpacket::MakeRecord(60, "logo", "logo.png", "bytes", "");
    BSpacket flag = packet(5, BSpacket::Boolean);
    flag.bBoolean = true;

    WireBytes expected;
    // The expected stream enciphers each field on its own; empty fields stay empty in records 300
    // and 60.
    expected.packetString(0, Encryption::Encrypt("Algebra"))
        .packetRecord(300, Encryption::Encrypt("short"), "", Encryption::Encrypt("a long choice"), "")
        .packetRecord(163, "pic", "pic.png", allByteValues(), "")
        .packetRecord(167, "notes", "notes.txt", "plain", "<StyledQuestion/>")
        .packetRecord(60, Encryption::Encrypt("logo"), Encryption::Encrypt("logo.png"),
                      Encryption::Encrypt("bytes"), "")
        .packetBoolean(5, true)
        .packetString(1, Encryption::Encrypt("after"));

    MemoryStream out;
    out.stream.SetIsEncrypted(true);
    for (const BSpacket &p : {name, choice, picture, text, quizPicture, flag})
        out.stream.writePacket(p);
    // Writing the plain attachment records leaves encryption on, so the "after" string behind them
    // is enciphered again.
    QVERIFY(out.stream.IsEncrypted());
    out.stream.writePacket(BSpacket::MakeString(1, "after"));
    QCOMPARE(out.bytes().toHex(), expected.bytes().toHex());

    // A reader with encryption on must give back the original packets, so it too leaves the 163
    // and 167 records undeciphered.
    MemoryStream in(expected);
    in.stream.SetIsEncrypted(true);
    for (const BSpacket &p : {name, choice, picture, text, quizPicture, flag})
        QCOMPARE(in.stream.readPacket(), p);
    QVERIFY(in.stream.IsEncrypted());
    QCOMPARE(in.stream.readPacket(), BSpacket::MakeString(1, "after"));
    QVERIFY(in.stream.eof());
}

void tst_PacketStream::typeFieldKeepsStreamAligned()
{
    // A type field beyond one byte travels as its low byte, and the payload
    // follows the byte that travels.
    BSpacket wide = BSpacket::MakeRecord(171, "q", "", "long", "");
    // 259 travels as its low byte 3, so the record payload follows, and the packet reads back as
    // type 3.
    wide.type = 256 + 3;
    // 256 travels as 0, so the Boolean payload is written, and the packet reads back as type 0.
    BSpacket wideZero = packet(5, 256);
    wideZero.bBoolean = true;

    MemoryStream out;
    out.stream.writePacket(wide);
    out.stream.writePacket(wideZero);
    out.stream.writePacket(BSpacket::MakeString(0, "next"));
    QCOMPARE(out.bytes().toHex(), WireBytes()
                                      .packetRecord(171, "q", "", "long", "")
                                      .packetBoolean(5, true)
                                      .packetString(0, "next")
                                      .bytes()
                                      .toHex());

    MemoryStream in(out.bytes());
    QCOMPARE(in.stream.readPacket(), BSpacket::MakeRecord(171, "q", "", "long", ""));
    BSpacket flag = packet(5, BSpacket::Boolean);
    flag.bBoolean = true;
    QCOMPARE(in.stream.readPacket(), flag);
    QCOMPARE(in.stream.readPacket(), BSpacket::MakeString(0, "next"));
}

void tst_PacketStream::attachmentNamesBecomeAscii()
{
    // Two passes of every byte value: the data field must pass through untouched while the names
    // are changed.
    const QByteArray data = allByteValues(2);
    MemoryStream out;
    // For codes 163 and 165, each non-ASCII character of the first two strings becomes one '?',
    // whatever its UTF-8 length: é, ☕ and 😀 each give a single '?'.
    out.stream.writePacket(BSpacket::MakeRecord(163, "Café ☕ 😀!", "naïve.png", data, ""));
    out.stream.writePacket(BSpacket::MakeRecord(165, "Ω", "", "movie", ""));
    // Code 164 is not among the changed codes; its strings travel as given.
    out.stream.writePacket(BSpacket::MakeRecord(164, "Café", "Ω.url", "http://example.org/é", ""));
    QCOMPARE(out.bytes().toHex(), WireBytes()
                                      .packetRecord(163, "Caf? ? ?!", "na?ve.png", data, "")
                                      .packetRecord(165, "?", "", "movie", "")
                                      .packetRecord(164, "Café", "Ω.url", "http://example.org/é", "")
                                      .bytes()
                                      .toHex());
}

void tst_PacketStream::longPStringsAreCut_data()
{
    // A short string over 255 bytes is cut to at most 255, never inside a UTF-8 character; kept is
    // the number of bytes that remain.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("kept");

    QTest::newRow("255 ASCII whole") << repeated("a", 255) << 255;
    QTest::newRow("300 ASCII") << repeated("a", 300) << 255;
    // 127 two-byte characters make 254 bytes; a 128th would need 256.
    QTest::newRow("two-byte characters") << repeated("é", 200) << 254;
    // 85 three-byte characters fill 255 exactly; after one ASCII byte only 84 fit, 253 bytes.
    QTest::newRow("three-byte characters") << repeated("€", 100) << 255;
    QTest::newRow("three-byte after one") << "a" + repeated("€", 100) << 253;
    // 63 four-byte characters make 252; after "abc" they make 255, after "a" 253.
    QTest::newRow("four-byte characters") << repeated("😀", 100) << 252;
    QTest::newRow("four-byte after three") << "abc" + repeated("😀", 100) << 255;
    QTest::newRow("four-byte after one") << "a" + repeated("😀", 100) << 253;
    // Bytes that are not UTF-8 are cut at 255 plainly.
    QTest::newRow("not UTF-8") << QByteArray(300, '\x80') << 255;
}

void tst_PacketStream::longPStringsAreCut()
{
    QFETCH(QByteArray, value);
    QFETCH(int, kept);

    MemoryStream out;
    out.stream.writePacket(BSpacket::MakeString(0, value));
    // The packet after the cut one shows its length byte matches the bytes written.
    out.stream.writePacket(BSpacket::MakeString(1, "author"));
    QCOMPARE(out.bytes().toHex(),
             WireBytes().packetString(0, value.left(kept)).packetString(1, "author").bytes().toHex());

    MemoryStream in(out.bytes());
    const BSpacket name = in.stream.readPacket();
    QCOMPARE(name.bString, value.left(kept));
    // Valid UTF-8 stays valid once cut.
    if (wholeUtf8(value))
        QVERIFY(wholeUtf8(name.bString));
    QCOMPARE(in.stream.readPacket().bString, QByteArray("author"));
}

void tst_PacketStream::longEncipheredPStringsAreCut_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("kept");

    // 93 bytes give 124 Base64 characters in two lines: 250 enciphered.
    QTest::newRow("93 ASCII whole") << repeated("a", 93) << 93;
    // 94 bytes would encipher past 255, so the last one is dropped.
    QTest::newRow("94 ASCII") << repeated("a", 94) << 93;
    QTest::newRow("300 ASCII") << repeated("a", 300) << 93;
    // 46 two-byte characters make 92 bytes, 31 three-byte ones 93, 23 four-byte ones 92; after
    // "ab" 22 fit, making 90.
    QTest::newRow("two-byte characters") << repeated("é", 100) << 92;
    QTest::newRow("three-byte characters") << repeated("€", 40) << 93;
    QTest::newRow("four-byte characters") << repeated("😀", 40) << 92;
    QTest::newRow("four-byte after two") << "ab" + repeated("😀", 40) << 90;
}

void tst_PacketStream::longEncipheredPStringsAreCut()
{
    QFETCH(QByteArray, value);
    QFETCH(int, kept);

    MemoryStream out;
    out.stream.SetIsEncrypted(true);
    // Record 300 with the same value in three fields: the two short fields are cut, the long third
    // field is not.
    out.stream.writePacket(BSpacket::MakeRecord(300, value, value, value, ""));
    // A short string written on its own is cut the same way as one inside a packet.
    out.stream.writePString(value);

    // Only the short strings are cut; the long one travels whole.
    const QByteArray cut = value.left(kept);
    QCOMPARE(out.bytes().toHex(), WireBytes()
                                      .packetRecord(300, Encryption::Encrypt(cut), Encryption::Encrypt(cut),
                                                    Encryption::Encrypt(value), "")
                                      .pstring(Encryption::Encrypt(cut))
                                      .bytes()
                                      .toHex());
    // The cut keeps the enciphered text within what a one-byte length can state.
    QVERIFY(Encryption::Encrypt(cut).size() <= 255);
    QVERIFY(wholeUtf8(cut));

    MemoryStream in(out.bytes());
    in.stream.SetIsEncrypted(true);
    QCOMPARE(in.stream.readPacket(), BSpacket::MakeRecord(300, cut, cut, value, ""));
    QCOMPARE(in.stream.readPString(), cut);
}

void tst_PacketStream::largeValuesRoundTrip()
{
    // Larger than the stream's read block, so it comes straight from the data.
    const QByteArray movie = allByteValues(4096);
    MemoryStream out;
    out.stream.writePacket(BSpacket::MakeRecord(62, "movie", "m.mov", movie, ""));
    out.stream.writePacket(BSpacket::MakeString(0, "after"));
    QCOMPARE(out.bytes(), WireBytes().packetRecord(62, "movie", "m.mov", movie, "").packetString(0, "after").bytes());

    MemoryStream in(out.bytes());
    QCOMPARE(in.stream.readPacket().bString3, movie);
    QCOMPARE(in.stream.readPacket().bString, QByteArray("after"));
    QVERIFY(in.stream.eof());
}

void tst_PacketStream::truncatedPacketsAreRefused()
{
    const QByteArray whole = WireBytes()
                                 .packetBoolean(5, true)
                                 .packetByte(2, 30)
                                 .packetString(0, "Algebra")
                                 .packetRecord(171, "q", "r", "long text", "xml")
                                 .bytes();
    // A full read records the start of each packet; the four packets give four starts, the first
    // at 0.
    QList<qint64> boundaries;
    {
        MemoryStream in(whole);
        while (!in.stream.eof()) {
            boundaries << in.stream.getPosition();
            in.stream.readPacket();
        }
    }
    QCOMPARE(boundaries.size(), 4);

    // Every cut from one byte to one short of the whole is tried.
    for (qint64 cut = 1; cut < whole.size(); ++cut) {
        MemoryStream in(whole.left(cut));
        int read = 0;
        bool refused = false;
        while (!in.stream.eof()) {
            const qint64 start = in.stream.getPosition();
            try {
                in.stream.readPacket();
                ++read;
            } catch (const UnsupportedFormatException &e) {
                refused = true;
                // The message names the byte where the failed packet began, and the stream goes
                // back to that byte.
                QVERIFY2(e.Message().contains(QStringLiteral("byte %1").arg(start)), qPrintable(e.Message()));
                QCOMPARE(in.stream.getPosition(), start);
                break;
            }
        }
        // A cut between two packets is a shorter file; anywhere else the
        // packet it cuts is refused, after the whole ones before it.
        const bool atBoundary = boundaries.contains(cut);
        QVERIFY2(refused != atBoundary, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        // complete counts the packet starts at or before the cut; since one start is 0, complete -
        // 1 packets lie wholly before the cut. A cut exactly at the third start gives complete 3,
        // two packets read, no refusal.
        const auto complete = std::upper_bound(boundaries.begin(), boundaries.end(), cut) - boundaries.begin();
        QCOMPARE(read, int(complete) - 1);
    }
}

void tst_PacketStream::absurdLongStringCounts_data()
{
    QTest::addColumn<double>("count");

    // Counts that are not a whole, finite, non-negative number, or that exceed the 4 bytes behind
    // them, must all be refused; 4e19 lies beyond what 64 bits can count.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("negative") << -1.0;
    QTest::newRow("huge") << 1e300;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("fraction") << 2.5;
    QTest::newRow("one more than left") << 5.0;
    QTest::newRow("beyond 64 bits") << 4e19;
}

void tst_PacketStream::absurdLongStringCounts()
{
    QFETCH(double, count);

    // A string record whose first long string claims count bytes, followed
    // by 4 bytes of data.
    const QByteArray bytes = WireBytes().int32(171).int8(3).pstring("q").pstring("").float64(count).raw("abcd");
    MemoryStream in(bytes);
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, in.stream.readPacket());

    // The same count read straight from a BinaryStream: the message names byte 0 and the stream
    // stays there.
    auto binary = BinaryStream::FromBytes(WireBytes().float64(count).raw("abcd"));
    try {
        General::ReadSuperPString(*binary, false);
        QFAIL("a damaged count was accepted");
    } catch (const UnsupportedFormatException &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("long string at byte 0")), qPrintable(e.Message()));
        QCOMPARE(binary->Position(), 0);
    }
}

void tst_PacketStream::readingAtTheEndIsRefused()
{
    MemoryStream empty;
    // A stream with no bytes is at its end at once, and any read from it is refused.
    QVERIFY(empty.stream.eof());
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, empty.stream.readPacket());
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, empty.stream.readPString());

    // A length byte that promises more than the data holds.
    MemoryStream shortString(QByteArray::fromHex("05616263"));
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, shortString.stream.readPString());
    // The failed read leaves the stream at the length byte.
    QCOMPARE(shortString.stream.getPosition(), 0);
}

void tst_PacketStream::shortReadsSayWhatIsLeft_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("message");

    // Messages state the bytes needed, the byte where the item starts, and the bytes left from
    // there.
    QTest::newRow("int32 of 3 bytes") << int(Item::Int32) << QByteArray::fromHex("000102") << 0
                                      << "The data ends too early: 4 bytes needed at byte 0, 3 left.";
    QTest::newRow("double after 2 bytes") << int(Item::Double) << QByteArray::fromHex("0102030405") << 2
                                          << "The data ends too early: 8 bytes needed at byte 2, 3 left.";
    // A string of 5 needs its length byte plus 5, 6 bytes, with 4 left at byte 0.
    QTest::newRow("string of 5 with 3 after its length")
        << int(Item::PString) << QByteArray::fromHex("05616263") << 0
        << "The data ends too early: 6 bytes needed at byte 0 for a string of 5 bytes, 4 left.";
    // From byte 1 the length byte is 09: 10 bytes needed, and only 09 and 61 remain, 2 left.
    QTest::newRow("string of 9 after 1 byte")
        << int(Item::PString) << QByteArray::fromHex("ff0961") << 1
        << "The data ends too early: 10 bytes needed at byte 1 for a string of 9 bytes, 2 left.";
}

void tst_PacketStream::shortReadsSayWhatIsLeft()
{
    QFETCH(int, item);
    QFETCH(QByteArray, bytes);
    QFETCH(int, skip);
    QFETCH(QString, message);
    const auto stream = BinaryStream::FromBytes(bytes);
    // skip places the item past the first bytes, so the start named in the message must follow it.
    stream->SetPosition(skip);
    try {
        switch (Item(item)) {
        case Item::Int32:
            stream->ReadInt32();
            break;
        case Item::Double:
            stream->ReadDouble();
            break;
        default:
            stream->ReadPString();
            break;
        }
        QFAIL("a short read was accepted");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), message);
    }
    // The bytes left from the place named, as the stream itself counts them.
    QCOMPARE(stream->Position(), skip);
    // BytesLeft after the failure must agree with the count in the message.
    QVERIFY(message.endsWith(QStringLiteral(", %1 left.").arg(stream->BytesLeft())));
}

void tst_PacketStream::aFileCutWhileItIsReadSaysWhereItEnded_data()
{
    QTest::addColumn<int>("item"); // an Item, or -1 for Read(count)
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("cutTo"); // the file's length once cut
    QTest::addColumn<QString>("message");

    // A file of 1 MiB, read up to byte 307200 (300 KiB, more than a read
    // block) and then cut: the next read goes to the file.
    const QString opened = QStringLiteral(" as it was read, though it was 1048576 bytes when it was opened.");
    QTest::newRow("int32, 1 byte left")
        << int(Item::Int32) << qint64(4) << qint64(307201)
        << "The data ends too early: 4 bytes needed at byte 307200, 1 left: the file ended at byte 307201" + opened;
    QTest::newRow("double, 4 bytes left")
        << int(Item::Double) << qint64(8) << qint64(307204)
        << "The data ends too early: 8 bytes needed at byte 307200, 4 left: the file ended at byte 307204" + opened;
    // Cut where the double begins, or before it, the message gives 0 left and the byte where the
    // file now ends.
    QTest::newRow("double, cut where it begins")
        << int(Item::Double) << qint64(8) << qint64(307200)
        << "The data ends too early: 8 bytes needed at byte 307200, 0 left: the file ended at byte 307200" + opened;
    QTest::newRow("double, cut before it")
        << int(Item::Double) << qint64(8) << qint64(1000)
        << "The data ends too early: 8 bytes needed at byte 307200, 0 left: the file ended at byte 1000" + opened;
    // Every byte of the file is 200: a string of 200 bytes, cut 50 bytes in.
    QTest::newRow("string of 200 bytes, 50 of them left")
        << int(Item::PString) << qint64(0) << qint64(307251)
        << "The data ends too early: 201 bytes needed at byte 307200 for a string of 200 bytes, 51 left: the file "
           "ended at byte 307251"
               + opened;
    // Read(409600) from 307200 needs the file to reach 716800; it ends at 409600, leaving 102400.
    QTest::newRow("large read, 100 KiB left")
        << -1 << qint64(409600) << qint64(409600)
        << "The data ends too early: 409600 bytes needed at byte 307200, 102400 left: the file ended at byte 409600"
               + opened;
    QTest::newRow("large read, cut before it")
        << -1 << qint64(409600) << qint64(1000)
        << "The data ends too early: 409600 bytes needed at byte 307200, 0 left: the file ended at byte 1000" + opened;
}

void tst_PacketStream::aFileCutWhileItIsReadSaysWhereItEnded()
{
    // Another program cuts the file short while the reader reads it: the
    // message counts what was left in the file as it was read, not in the
    // length the stream took when it opened the file.
    QFETCH(int, item);
    QFETCH(qint64, count);
    QFETCH(qint64, cutTo);
    QFETCH(QString, message);
    // A temporary directory holds a real file, so the length can change beneath an open stream.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("class.rlt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 1 << 20 is 1048576 bytes, the length named in every message.
        QCOMPARE(file.write(QByteArray(1 << 20, char(200))), qint64(1 << 20));
    }
    const auto stream = BinaryStream::OpenFile(path, QIODevice::ReadOnly);
    QVERIFY(stream);
    // The first 307200 bytes are read before the cut, so the next read must go to the file.
    QCOMPARE(stream->Read(307200), QByteArray(307200, char(200)));

    // The file is shortened while the stream still holds it open with its first length.
    QVERIFY(QFile::resize(path, cutTo));
    QCOMPARE(QFileInfo(path).size(), cutTo);
    try {
        readItem(*stream, item, count);
        QFAIL("a read past the cut was accepted");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), message);
    }
    // The failed read leaves the stream at 307200.
    QCOMPARE(stream->Position(), 307200);
}

void tst_PacketStream::aDeviceThatFailsSaysSo_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("item"); // an Item, or -1 for Read(count)
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("message");

    // No "left" count appears here: the message ends with the device's own error string.
    QTest::newRow("no place, int32") << int(FailingDevice::Seek) << int(Item::Int32) << qint64(4)
                                     << "The data could not be read: 4 bytes needed at byte 0: Input/output error";
    QTest::newRow("no place, large read")
        << int(FailingDevice::Seek) << -1 << qint64(409600)
        << "The data could not be read: 409600 bytes needed at byte 0: Input/output error";
    QTest::newRow("no bytes, double") << int(FailingDevice::Read) << int(Item::Double) << qint64(8)
                                      << "The data could not be read: 8 bytes needed at byte 0: Input/output error";
    QTest::newRow("no bytes, large read")
        << int(FailingDevice::Read) << -1 << qint64(409600)
        << "The data could not be read: 409600 bytes needed at byte 0: Input/output error";
}

void tst_PacketStream::aDeviceThatFailsSaysSo()
{
    // A device that cannot serve a read gives its own reason; nothing is
    // said of bytes left, which are not known.
    QFETCH(int, failure);
    QFETCH(int, item);
    QFETCH(qint64, count);
    QFETCH(QString, message);
    // The stream takes the device as a unique_ptr and owns it.
    BinaryStream stream(std::make_unique<FailingDevice>(1 << 20, FailingDevice::Failure(failure)));
    // The length comes from the device's size, 1 MiB, though no byte can be read.
    QCOMPARE(stream.Length(), 1 << 20);
    try {
        readItem(stream, item, count);
        QFAIL("a failed read was accepted");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), message);
    }
    // Nothing was read, so the position stays at 0.
    QCOMPARE(stream.Position(), 0);
}

void tst_PacketStream::errorsNeverShowEncipheredValues()
{
    // A quiz password packet, enciphered, cut short by two bytes.
    const QByteArray secret = "Tr0ub4dor&3";
    const QByteArray enciphered = Encryption::Encrypt(secret);
    const QByteArray bytes = WireBytes().packetString(20, enciphered).bytes();
    // Two bytes are cut off the end, so the failure falls inside the enciphered string.
    MemoryStream in(bytes.left(bytes.size() - 2));
    in.stream.SetIsEncrypted(true);
    try {
        in.stream.readPacket();
        QFAIL("a truncated packet was accepted");
    } catch (const UnsupportedFormatException &e) {
        const QString message = e.Message();
        // The message names the packet by its code only.
        QVERIFY(message.contains(QStringLiteral("code 20")));
        // Neither the plain value nor the start of its enciphered form may appear in the message.
        QVERIFY(!message.contains(QString::fromLatin1(secret)));
        QVERIFY(!message.contains(QString::fromLatin1(enciphered.left(8))));
    }
}

void tst_PacketStream::streamWithoutFileRaises()
{
    // A SmartBS built with no stream raises NilObjectException on every use shown, and setBS
    // refuses a null stream by returning false.
    SmartBS stream;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.readPacket());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.writePacket(BSpacket()));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.writePString("x"));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.readPString());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.eof());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.getPosition());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.getLength());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, stream.close());
    QVERIFY(!stream.setBS(nullptr));

    MemoryStream closed;
    // Once closed, a stream behaves as one without a file.
    closed.stream.close();
    QVERIFY_THROWS_EXCEPTION(NilObjectException, closed.stream.readPacket());
}

void tst_PacketStream::positionAndLength()
{
    MemoryStream s;
    s.stream.writePString("gladeOwl2ResultsFile");
    // 20 characters plus their length byte make 21 bytes.
    QCOMPARE(s.stream.getPosition(), 21);
    QCOMPARE(s.stream.getLength(), 21);
    s.stream.writePacket(BSpacket::MakeString(0, "Algebra"));
    // The string packet adds 13 bytes, as in the "type 2 bytes" row.
    QCOMPARE(s.stream.getPosition(), 21 + 13);
    QCOMPARE(s.stream.getLength(), 21 + 13);

    s.stream.setPosition(0);
    QVERIFY(!s.stream.eof());
    QCOMPARE(s.stream.readPString(), QByteArray("gladeOwl2ResultsFile"));
    QCOMPARE(s.stream.readPacket(), BSpacket::MakeString(0, "Algebra"));
    QVERIFY(s.stream.eof());

    // Overwriting in the middle keeps what follows.
    s.stream.setPosition(1);
    // The empty string writes only its length byte, 00, over byte 1; byte 0 keeps 14 (20) and byte
    // 2 keeps "l", and the length stays 34.
    s.stream.writePString(QByteArray());
    QCOMPARE(s.bytes().left(3), QByteArray::fromHex("1400") + "l");
    QCOMPARE(s.stream.getLength(), 34);

    // setLength(0) cuts the data itself, leaving the stream at its end.
    s.stream.setLength(0);
    QCOMPARE(s.stream.getLength(), 0);
    QVERIFY(s.bytes().isEmpty());
    s.stream.setPosition(0);
    QVERIFY(s.stream.eof());
}

void tst_PacketStream::writeFailureIsReported()
{
    // Every write to /dev/full fails: the loss must surface, not pass as a
    // save. (A device is opened here directly: the reader opens none by name.)
    auto device = std::make_unique<QFile>(QStringLiteral("/dev/full"));
    if (!device->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("/dev/full is not available");
    SmartBS stream(std::make_unique<BinaryStream>(std::move(device)));
    // The writes themselves are not required to raise; close must report the failure.
    stream.writePString("gladeOwl2ResultsFile");
    stream.writePacket(BSpacket::MakeString(0, "Algebra"));
    QVERIFY_THROWS_EXCEPTION(RuntimeException, stream.close());
}

QTEST_GUILESS_MAIN(tst_PacketStream)
#include "tst_packetstream.moc"
