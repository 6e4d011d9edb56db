/*
 * Tests the string cipher at two levels. The first is zxe's pieces: the MD5 hexadecimal digest,
 * XOR with key characters from an offset, and reading hexadecimal pairs. The second is
 * Encryption's Encrypt and Decrypt, which combine those pieces with Base64 lines and the key from
 * ReaderSettings. Fixed vectors pin MD5 and whole enciphered forms, while the other slots check
 * round trips, line layout, length prediction and tolerance of text that Encrypt did not make.
 * KeyOverride swaps the key for one scope through an environment variable and
 * ReaderSettings::Reload, so it must exist before the Encrypt calls it should affect.
 */
#include "common/ReaderSettings.h"
#include "files/Encryption.h"
#include "files/zxe.h"

#include <QTest>

namespace {

QByteArray allByteValues()
{
    QByteArray bytes;
    // Covers all 256 byte values, including 0 and those with the high bit set.
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// The cipher key K of this installation.
QByteArray installedKey()
{
    // The settings hold the key as Base64 text; the cipher uses the decoded bytes.
    return QByteArray::fromBase64(ReaderSettings::CipherKey().toLatin1());
}

bool upperHex(const QByteArray &s)
{
    // Accepts only 0-9 and upper-case A-F, and returns true for an empty string.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Sets the cipher key for one scope.
class KeyOverride
{
public:
    explicit KeyOverride(const QByteArray &keyText)
    {
        // Reload makes the settings read the variable again.
        qputenv("GLADEOWL_CIPHERKEY", keyText);
        ReaderSettings::Reload();
    }
    ~KeyOverride()
    {
        // Unsetting the variable and reloading returns the key to whatever the settings give
        // without it.
        qunsetenv("GLADEOWL_CIPHERKEY");
        ReaderSettings::Reload();
    }
};

} // namespace

class tst_Cipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void md5Hex_data();
    void md5Hex();
    void endecryptCombinesWithKeyCharacters_data();
    void endecryptCombinesWithKeyCharacters();
    void endecryptIsItsOwnInverse();
    void zxeEncryptWritesUpperHex();
    void zxeDecryptReadsPairs_data();
    void zxeDecryptReadsPairs();
    void knownEncipheredForms_data();
    void knownEncipheredForms();
    void roundTrip_data();
    void roundTrip();
    void emptyStaysEmpty();
    void encipheredFormIsBase64Lines_data();
    void encipheredFormIsBase64Lines();
    void encipheredLengthPredictsEncrypt();
    void foreignTextDecipheresQuietly();
    void keyComesFromSettings();
};

void tst_Cipher::md5Hex_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");

    // RFC 1321, appendix A.5.
    QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest")
                                    << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
}

void tst_Cipher::md5Hex()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    QCOMPARE(zxe::zxeMd5Hex(input), digest);
}

void tst_Cipher::endecryptCombinesWithKeyCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("result");

    const QByteArray zeros(5, '\0');
    QTest::newRow("from the first character") << zeros << QByteArray("abc") << 0 << QByteArray("abcab");
    // The offset picks the first key character used: offset 1 starts at 'b'.
    QTest::newRow("offset 1") << zeros << QByteArray("abc") << 1 << QByteArray("bcabc");
    // Offset 4 wraps around the 3-character key to 1, giving the same result as offset 1.
    QTest::newRow("offset past the key") << zeros << QByteArray("abc") << 4 << QByteArray("bcabc");
    // An empty key leaves the text unchanged.
    QTest::newRow("empty key") << QByteArray("text") << QByteArray() << 0 << QByteArray("text");
    // 0x01 ^ 'A' is '@', 0x02 ^ 'A' is 'C' and 0x03 ^ 'A' is 'B'.
    QTest::newRow("xor") << QByteArray("\x01\x02\x03", 3) << QByteArray("A") << 0 << QByteArray("@CB");
    QTest::newRow("empty text") << QByteArray() << QByteArray("abc") << 0 << QByteArray();
}

void tst_Cipher::endecryptCombinesWithKeyCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, key);
    QFETCH(int, offset);
    QFETCH(QByteArray, result);
    QCOMPARE(zxe::endecrypt(text, key, offset), result);
}

void tst_Cipher::endecryptIsItsOwnInverse()
{
    // Digest characters are hexadecimal digits, all non-zero bytes, so every byte changes and once
    // != text must hold.
    const QByteArray text = allByteValues() + "and some text";
    const QByteArray digest = zxe::zxeMd5Hex("key");
    // The offsets sit on both sides of the 32-character digest length and well past it.
    for (int offset : {0, 1, 31, 32, 100}) {
        const QByteArray once = zxe::endecrypt(text, digest, offset);
        QVERIFY(once != text);
        QCOMPARE(zxe::endecrypt(once, digest, offset), text);
    }
}

void tst_Cipher::zxeEncryptWritesUpperHex()
{
    // Byte 1 meets the first digest character, byte 33 the first again.
    const QByteArray key = "secret";
    const QByteArray digest = zxe::zxeMd5Hex(key);
    QByteArray text(33, 'Q');
    QByteArray expected;
    for (int i = 0; i < text.size(); ++i) {
        // Builds the expected text by hand: XOR with the digest, then two upper-case hexadecimal
        // digits with a leading zero.
        const int value = static_cast<unsigned char>(text.at(i) ^ digest.at(i % 32));
        expected += QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
    }
    const QByteArray enciphered = zxe::encrypt(text, key, 0);
    QCOMPARE(enciphered, expected);
    // The 33 bytes are all 'Q', and bytes 1 and 33 meet the same digest character, so the first
    // and last pairs match.
    QCOMPARE(enciphered.left(2), enciphered.right(2));
    QCOMPARE(zxe::decrypt(enciphered, key, 0), text);
}

void tst_Cipher::zxeDecryptReadsPairs_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("upper") << QByteArray("00FF7A") << QByteArray("\x00\xff\x7a", 3);
    QTest::newRow("lower") << QByteArray("ff7a") << QByteArray("\xff\x7a", 2);
    QTest::newRow("odd length drops the last") << QByteArray("41424") << QByteArray("AB");
    QTest::newRow("one character") << QByteArray("4") << QByteArray();
    QTest::newRow("not hex reads 0") << QByteArray("ZZ41") << QByteArray("\x00" "A", 2);
    // A pair whose second character is not hexadecimal reads as its first digit alone: 0x04, not
    // 0x40.
    QTest::newRow("digit then not hex") << QByteArray("4Z41") << QByteArray("\x04" "A", 2);
}

void tst_Cipher::zxeDecryptReadsPairs()
{
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, bytes);
    // With an empty key the pairs come back as they were read.
    QCOMPARE(zxe::fromHexPairs(hex), bytes);
    const QByteArray key = "k";
    // decrypt equals reading the pairs and then combining them with the key's digest from the same
    // offset.
    QCOMPARE(zxe::decrypt(hex, key, 0), zxe::endecrypt(bytes, zxe::zxeMd5Hex(key), 0));
}

void tst_Cipher::knownEncipheredForms_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("enciphered");

    // Worked out apart from this code (MD5, Base64 and XOR of a scripting
    // language) with the key text below.
    QTest::newRow("short") << QByteArray("Algebra") << QByteArray("32604F0D686272493D630C04");
    QByteArray sixty;
    for (int i = 0; i < 60; ++i)
        sixty.append(static_cast<char>(i));
    // 60 bytes give 80 Base64 characters, written as 76, LF, 4, so the enciphered form is 162
    // characters.
    QTest::newRow("two Base64 lines")
        << sixty
        << QByteArray("2276722073426976265552702765567F7175022A741C73622458746674606C3B24755C02754D4F54"
                      "2C5A095E2D6770597F7767087A1D55402A594A407E6101152E73721A7F4F69012A58520D6E7B6D5C02");
}

void tst_Cipher::knownEncipheredForms()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, enciphered);
    // The vectors hold only under this key text, so it is installed for this test's scope.
    KeyOverride key("PiG0aD5zmjIN0aVJjhl9TE52TKV7kbAhtMPLSjh7YiIdaA9qGGjtZJx59OqQZls7");
    QCOMPARE(Encryption::Encrypt(plain), enciphered);
    QCOMPARE(Encryption::Decrypt(enciphered), plain);
}

void tst_Cipher::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("one byte") << QByteArray("a");
    QTest::newRow("two bytes") << QByteArray("ab");
    QTest::newRow("odd length") << QByteArray("abcde");
    QTest::newRow("password") << QByteArray("Tr0ub4dor&3");
    QTest::newRow("UTF-8") << QString::fromUtf8("Zoë Ångström — 😀").toUtf8();
    QTest::newRow("100 bytes") << QByteArray(100, 'x');
    QTest::newRow("every byte value") << allByteValues();
    QTest::newRow("long text") << QByteArray(5000, 'q');
}

void tst_Cipher::roundTrip()
{
    QFETCH(QByteArray, plain);
    const QByteArray enciphered = Encryption::Encrypt(plain);
    QVERIFY(enciphered != plain);
    // Every Encrypt output is upper-case hexadecimal, whatever bytes went in.
    QVERIFY(upperHex(enciphered));
    QCOMPARE(Encryption::Decrypt(enciphered), plain);
}

void tst_Cipher::emptyStaysEmpty()
{
    QCOMPARE(Encryption::Encrypt(QByteArray()), QByteArray());
    QCOMPARE(Encryption::Decrypt(QByteArray()), QByteArray());
    QCOMPARE(zxe::encrypt(QByteArray(), "key", 0), QByteArray());
    QCOMPARE(zxe::decrypt(QByteArray(), "key", 0), QByteArray());
}

void tst_Cipher::encipheredFormIsBase64Lines_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("1 byte") << 1 << QList<int>{4};
    // 57 bytes give exactly 4 * 19 = 76 characters, one full line with no LF.
    QTest::newRow("57 bytes, one full line") << 57 << QList<int>{76};
    QTest::newRow("58 bytes") << 58 << QList<int>{76, 4};
    // 100 bytes give 4 * 34 = 136 characters: 76 + 60.
    QTest::newRow("100 bytes") << 100 << QList<int>{76, 60};
    QTest::newRow("114 bytes, two full lines") << 114 << QList<int>{76, 76};
    // 200 bytes give 4 * 67 = 268 characters: 76 * 3 + 40.
    QTest::newRow("200 bytes") << 200 << QList<int>{76, 76, 76, 40};
}

void tst_Cipher::encipheredFormIsBase64Lines()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lines);

    QByteArray plain;
    for (int i = 0; i < size; ++i)
        plain.append(static_cast<char>(i * 7));
    const QByteArray enciphered = Encryption::Encrypt(plain);

    // Deciphered with the installed key, the text is Base64 in lines of 76
    // characters joined by one LF, with none after the last.
    const QByteArray base64 = zxe::decrypt(enciphered, installedKey(), 0);
    const QList<QByteArray> parts = base64.split('\n');
    QList<int> lengths;
    for (const QByteArray &part : parts)
        lengths << int(part.size());
    QCOMPARE(lengths, lines);
    QCOMPARE(QByteArray(base64).replace('\n', ""), plain.toBase64());
    // Each character of the line text becomes two hexadecimal characters, LF included.
    QCOMPARE(enciphered.size(), 2 * base64.size());
    QCOMPARE(enciphered, zxe::encrypt(base64, installedKey(), 0));
}

void tst_Cipher::encipheredLengthPredictsEncrypt()
{
    // Sizes 0 to 400 cross several line boundaries (57, 114, 171 bytes and so on), where an extra
    // LF changes the length.
    for (int n = 0; n <= 400; ++n)
        QCOMPARE(Encryption::EncipheredLength(n), Encryption::Encrypt(QByteArray(n, 'z')).size());
}

void tst_Cipher::foreignTextDecipheresQuietly()
{
    // Not made by Encrypt: meaningless or empty bytes, never an error.
    Encryption::Decrypt("not hexadecimal at all");
    Encryption::Decrypt("ABC");
    Encryption::Decrypt(allByteValues());
    // A single character forms no hexadecimal pair, so nothing is left to decode.
    QCOMPARE(Encryption::Decrypt("Z"), QByteArray());
}

void tst_Cipher::keyComesFromSettings()
{
    const QByteArray plain = "the same text";
    // Enciphered under the installed key before the override takes effect.
    const QByteArray withDefault = Encryption::Encrypt(plain);
    QByteArray withOther;
    {
        KeyOverride other("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
        withOther = Encryption::Encrypt(plain);
        QCOMPARE(Encryption::Decrypt(withOther), plain);
        // Text enciphered under the earlier key does not decipher to the plain text under the
        // overriding one.
        QVERIFY(Encryption::Decrypt(withDefault) != plain);
        // 13 bytes give 20 Base64 characters, a single line with no LF, so unbroken toBase64
        // matches the line text.
        QCOMPARE(withOther, zxe::encrypt(plain.toBase64(), QByteArray(48, '\0'), 0));
    }
    QVERIFY(withOther != withDefault);
    // Once the override has gone, the earlier key is back and Encrypt gives the same output again
    // for the same input.
    QCOMPARE(Encryption::Encrypt(plain), withDefault);
}

QTEST_GUILESS_MAIN(tst_Cipher)
#include "tst_cipher.moc"
