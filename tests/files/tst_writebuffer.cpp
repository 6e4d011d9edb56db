/*
 * Checks the text that SmartWriteBuffer produces for packets and lines, the escaping of
 * line-breaking characters done by General::Escape, how the buffer's block grows, its gzip form,
 * and its refusal to read. Each test builds a fresh buffer, writes to it, then reads the result
 * back with GetBinaryData(true) for the plain text or GetBinaryData(false) for the compressed
 * bytes. The helpers lines, unescape and gunzip build the expected text, or undo escaping and
 * compression, so that every check is a byte-for-byte comparison.
 */
#include "common/RuntimeException.h"
#include "files/BSpacket.h"
#include "files/GeneralFiles.h"
#include "files/Gzip.h"
#include "files/SmartWriteBuffer.h"

#include <QTest>

#include <zlib.h>

Q_DECLARE_METATYPE(BSpacket)

namespace {

// The text form's lines, each ended by CR LF.
QByteArray lines(const QList<QByteArray> &values)
{
    // For example, lines({"5", "0", "1"}) gives "5\r\n0\r\n1\r\n", and an empty value still adds
    // its own "\r\n".
    QByteArray text;
    for (const QByteArray &value : values)
        text += value + "\r\n";
    return text;
}

// Undoes the escaping for values that held no marker text of their own.
QByteArray unescape(QByteArray line)
{
    // Each marker maps back to the bytes that escape_data shows it replacing; the two-byte pair
    // becomes the single marker <191CHR>.
    line.replace("<191CHR>", "\xC2\xBF");
    line.replace("<12CHR>", "\f");
    line.replace("<10CHR>", "\n");
    line.replace("<13CHR>", "\r");
    return line;
}

QByteArray gunzip(const QByteArray &compressed)
{
    z_stream z{};
    // A window of 15 plus 16 makes zlib expect a gzip header and trailer instead of a zlib
    // wrapper.
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return QByteArray();
    QByteArray out;
    char chunk[4096];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    z.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    // Inflates into the 4096-byte chunk and appends whatever each call produced, until inflate
    // stops returning Z_OK: Z_STREAM_END at the end of the stream, or an error when the input is
    // cut short.
    do {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
    } while (result == Z_OK);
    inflateEnd(&z);
    // Returning "<damaged>" rather than empty bytes keeps an incomplete stream from matching an
    // expected empty text; even empty text must come as a whole gzip stream to give back
    // QByteArray().
    return result == Z_STREAM_END ? out : QByteArray("<damaged>");
}

} // namespace

class tst_WriteBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packetLines_data();
    void packetLines();
    void escape_data();
    void escape();
    void escapedLinesReadBack_data();
    void escapedLinesReadBack();
    void newBufferIsEmpty();
    void blockGrowsOnlyWhenNeeded();
    void compressedFormIsGzipLevelOne();
    void readingIsRefused();
    void encipheringIsIgnored();
};

// Each packet is written as its number, its type code, then its values, one per line: String has
// code 2, Boolean 0, SmallInteger 1, and StringRecord 3 with four value lines.
void tst_WriteBuffer::packetLines_data()
{
    QTest::addColumn<BSpacket>("packet");
    QTest::addColumn<QByteArray>("text");

    BSpacket name(0, BSpacket::String);
    name.bString = "Algebra";
    QTest::newRow("name") << name << QByteArray("0\r\n2\r\nAlgebra\r\n");

    BSpacket yes(5, BSpacket::Boolean);
    yes.bBoolean = true;
    QTest::newRow("true") << yes << lines({"5", "0", "1"});
    BSpacket no(6, BSpacket::Boolean);
    QTest::newRow("false") << no << lines({"6", "0", "0"});

    BSpacket wide(2, BSpacket::SmallInteger);
    wide.bByte = 300; // the whole integer, not its low byte
    QTest::newRow("small integer") << wide << lines({"2", "1", "300"});
    BSpacket negative(-7, BSpacket::SmallInteger);
    negative.bByte = -90;
    QTest::newRow("negative") << negative << lines({"-7", "1", "-90"});

    // An empty record field still takes a line of its own, so a record always adds six lines.
    QTest::newRow("record") << BSpacket::MakeRecord(171, "short", "", QByteArray(2000, 'L'), "xml")
                            << lines({"171", "3", "short", "", QByteArray(2000, 'L'), "xml"});
    QTest::newRow("empty record") << BSpacket(60, BSpacket::StringRecord) << lines({"60", "3", "", "", "", ""});

    // Bytes go as they are: no encoding, no cipher.
    QByteArray picture;
    // Leaves out CR, LF, form feed, '<' and the byte 0xC2, the bytes that escaping changes or that
    // a marker starts with, so the expected lines can hold the raw bytes unchanged.
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n' && i != '\f' && i != '<' && i != 0xC2)
            picture.append(static_cast<char>(i));
    QTest::newRow("attachment bytes") << BSpacket::MakeRecord(163, "pic", "p.png", picture, "")
                                      << lines({"163", "3", "pic", "p.png", picture, ""});

    // Type 5 is none of the written kinds, so only the number and type lines appear and bString is
    // dropped.
    BSpacket other(9, 5);
    other.bString = "not written";
    QTest::newRow("other type") << other << lines({"9", "5"});
}

// After one packet, the text size, the reported data length, the position and the length all
// agree, so the position stays at the end of what was written.
void tst_WriteBuffer::packetLines()
{
    QFETCH(BSpacket, packet);
    QFETCH(QByteArray, text);

    SmartWriteBuffer buffer;
    buffer.writePacket(packet);
    QCOMPARE(buffer.GetBinaryData(true), text);
    QCOMPARE(buffer.GetBinaryDataLength(), text.size());
    QCOMPARE(buffer.getPosition(), text.size());
    QCOMPARE(buffer.getLength(), text.size());
}

// CR, LF and form feed become <13CHR>, <10CHR> and <12CHR>, and the pair C2 BF becomes <191CHR>.
// Marker text already in a value turns into the matching <NNESC> so that it is not later read as a
// character. <191CHR>, ESC forms, other letter cases and a lone 0xBF stay as they are.
void tst_WriteBuffer::escape_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("escaped");

    QTest::newRow("plain") << QByteArray("plain text") << QByteArray("plain text");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("a<13CHR><10CHR>b");
    QTest::newRow("form feed") << QByteArray("\fx\f") << QByteArray("<12CHR>x<12CHR>");
    QTest::newRow("inverted question mark") << QByteArray("\xC2\xBFQu\xC3\xA9?") << QByteArray("<191CHR>Qu\xC3\xA9?");
    QTest::newRow("marker already there") << QByteArray("<10CHR>") << QByteArray("<10ESC>");
    QTest::newRow("all three markers") << QByteArray("<13CHR><12CHR><10CHR>") << QByteArray("<13ESC><12ESC><10ESC>");
    // The existing marker becomes <13ESC> while the CR that follows becomes <13CHR>; markers that
    // Escape itself produces are not escaped again.
    QTest::newRow("marker beside the character") << QByteArray("<13CHR>\r") << QByteArray("<13ESC><13CHR>");
    QTest::newRow("escape marker untouched") << QByteArray("<10ESC>") << QByteArray("<10ESC>");
    QTest::newRow("191 marker untouched") << QByteArray("<191CHR>") << QByteArray("<191CHR>");
    QTest::newRow("lower case untouched") << QByteArray("<10chr><13Chr>") << QByteArray("<10chr><13Chr>");
    QTest::newRow("lone byte 191 untouched") << QByteArray("\xBF") << QByteArray("\xBF");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// writeLine applies the same escaping as General::Escape and then appends CR LF.
void tst_WriteBuffer::escape()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, escaped);
    QCOMPARE(General::Escape(value), escaped);

    SmartWriteBuffer buffer;
    buffer.writeLine(value);
    QCOMPARE(buffer.GetBinaryData(true), escaped + "\r\n");
}

void tst_WriteBuffer::escapedLinesReadBack_data()
{
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("line breaks") << QByteArray("first\r\nsecond\rthird\nfourth");
    QTest::newRow("form feeds") << QByteArray("\f\f page \f");
    QTest::newRow("inverted question marks") << QByteArray("\xC2\xBF" "Donde?\xC2\xBF");
    // Text that looks like pieces of a marker is not a marker and passes through.
    QTest::newRow("angle brackets") << QByteArray("<13> <CHR> <10CH> 1 < 2");
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(static_cast<char>(i));
    QTest::newRow("every byte value") << binary;
}

void tst_WriteBuffer::escapedLinesReadBack()
{
    // Every line is one value: no CR, LF or form feed is left inside it, and
    // the markers stand for exactly the characters they replaced.
    QFETCH(QByteArray, value);
    const QByteArray escaped = General::Escape(value);
    QVERIFY(!escaped.contains('\r') && !escaped.contains('\n') && !escaped.contains('\f'));
    // The round trip holds here only because no row holds marker text; unescape never turns ESC
    // forms back.
    QCOMPARE(unescape(escaped), value);
}

// A new buffer is empty at the initial block size, and its compressed form is still a complete
// gzip stream; gunzip would answer "<damaged>" otherwise.
void tst_WriteBuffer::newBufferIsEmpty()
{
    SmartWriteBuffer buffer;
    QCOMPARE(buffer.GetBinaryData(true), QByteArray());
    QCOMPARE(buffer.GetBinaryDataLength(), 0);
    QCOMPARE(buffer.getPosition(), 0);
    QCOMPARE(buffer.getLength(), 0);
    QCOMPARE(buffer.BlockSize(), SmartWriteBuffer::kInitialSize);
    QCOMPARE(gunzip(buffer.GetBinaryData(false)), QByteArray());
}

void tst_WriteBuffer::blockGrowsOnlyWhenNeeded()
{
    const qsizetype start = SmartWriteBuffer::kInitialSize;
    {
        // 10 bytes free and a line of 10 bytes with its CR LF: no growth.
        SmartWriteBuffer buffer;
        // This line and its CR LF fill start - 10 bytes, leaving exactly 10 free.
        buffer.writeLine(QByteArray(start - 10 - 2, 'a'));
        QCOMPARE(buffer.BlockSize(), start);
        // Eight bytes plus CR LF fill the last 10 bytes exactly, so the data length equals the
        // block size.
        buffer.writeLine(QByteArray(8, 'b'));
        QCOMPARE(buffer.BlockSize(), start);
        QCOMPARE(buffer.GetBinaryDataLength(), start);
    }
    {
        // 10 bytes free and a line of 11: the block doubles.
        SmartWriteBuffer buffer;
        buffer.writeLine(QByteArray(start - 10 - 2, 'a'));
        // Nine bytes plus CR LF need 11 with only 10 free, so the block doubles to 2 * start.
        buffer.writeLine(QByteArray(9, 'b'));
        QCOMPARE(buffer.BlockSize(), 2 * start);
        QCOMPARE(buffer.GetBinaryData(true).right(11), QByteArray("bbbbbbbbb\r\n"));
    }
    {
        // A line larger than the block doubles it as often as it takes.
        SmartWriteBuffer buffer;
        buffer.writeLine("first");
        const QByteArray large(3 * start, 'z');
        // Seven bytes are used and 3 * start + 2 more are needed; 2 * start is still too small, so
        // the block doubles twice, to 4 * start.
        buffer.writeLine(large);
        QCOMPARE(buffer.BlockSize(), 4 * start);
        QCOMPARE(buffer.GetBinaryData(true), lines({"first", large}));
        // Writing goes on after the text has been handed out.
        buffer.writeLine("last");
        QCOMPARE(buffer.GetBinaryData(true), lines({"first", large, "last"}));
    }
}

void tst_WriteBuffer::compressedFormIsGzipLevelOne()
{
    SmartWriteBuffer buffer;
    // Two thousand nearly identical packets give text repetitive enough to shrink below a quarter
    // of its size.
    for (int i = 0; i < 2000; ++i) {
        BSpacket p(100, BSpacket::String);
        p.bString = "Question number " + QByteArray::number(i);
        buffer.writePacket(p);
    }
    const QByteArray text = buffer.GetBinaryData(true);
    const QByteArray compressed = buffer.GetBinaryData(false);
    // The first three bytes are the gzip magic bytes and the deflate method.
    QCOMPARE(compressed.left(3), QByteArray("\x1f\x8b\x08"));
    // The extra-flags byte of the gzip header says "fastest".
    QCOMPARE(int(compressed.at(8)), 4);
    QVERIFY(compressed.size() < text.size() / 4);
    QCOMPARE(gunzip(compressed), text);
    // The compressed form equals Gzip::Compress at level 1 byte for byte, and making it leaves the
    // plain text unchanged.
    QCOMPARE(compressed, Gzip::Compress(text, 1));
    QCOMPARE(buffer.GetBinaryData(true), text);
}

void tst_WriteBuffer::readingIsRefused()
{
    // Each of the three reading calls must throw a RuntimeException naming the method; QFAIL
    // reports any call that returns. close then keeps what was written.
    SmartWriteBuffer buffer;
    buffer.writeLine("kept");
    try {
        buffer.readPacket();
        QFAIL("readPacket answered");
    } catch (const RuntimeException &e) {
        QCOMPARE(e.Message(), QStringLiteral("SmartWriteBuffer does not implement ReadPacket."));
    }
    try {
        buffer.readPString();
        QFAIL("readPString answered");
    } catch (const RuntimeException &e) {
        QCOMPARE(e.Message(), QStringLiteral("SmartWriteBuffer does not implement ReadPString."));
    }
    try {
        buffer.eof();
        QFAIL("eof answered");
    } catch (const RuntimeException &e) {
        QCOMPARE(e.Message(), QStringLiteral("SmartWriteBuffer does not implement EOF."));
    }
    buffer.close();
    QCOMPARE(buffer.GetBinaryData(true), QByteArray("kept\r\n"));
}

void tst_WriteBuffer::encipheringIsIgnored()
{
    SmartWriteBuffer buffer;
    // Asking for encryption does not switch it on: IsEncrypted stays false, and both the header
    // string and the password packet come out as plain lines.
    buffer.SetIsEncrypted(true);
    QVERIFY(!buffer.IsEncrypted());
    buffer.writePString("gladeOwl2FileFormat");
    BSpacket password(20, BSpacket::String);
    password.bString = "secret";
    buffer.writePacket(password);
    QCOMPARE(buffer.GetBinaryData(true), lines({"gladeOwl2FileFormat", "20", "2", "secret"}));
}

QTEST_GUILESS_MAIN(tst_WriteBuffer)
#include "tst_writebuffer.moc"
