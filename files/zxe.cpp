/*
 * Each byte of the text is XORed with a key that repeats from a chosen offset. encrypt first turns
 * the key into its 32-character hexadecimal MD5 digest, then writes the result as upper-case hex.
 * decrypt reads hex pairs back to bytes and applies the same XOR, since XOR undoes itself.
 */
#include "files/zxe.h"

#include "common/Values.h"

#include <QCryptographicHash>

namespace zxe {

QByteArray endecrypt(const QByteArray &text, const QByteArray &key, int offset)
{
    const qsizetype keyLength = key.size();
    // An empty key returns the text as it is, which also keeps the modulo below from dividing by
    // zero.
    if (keyLength == 0)
        return text;
    QByteArray out(text.size(), Qt::Uninitialized);
    const char *in = text.constData();
    char *to = out.data();
    const char *k = key.constData();
    // Byte i (from 1) meets key character ((offset + i) mod length), where a
    // remainder of 0 stands for the last character.
    qsizetype j = ((offset % keyLength) + keyLength) % keyLength;
    // A negative offset wraps too: offset -1 with a 32-character key gives j = 31.
    for (qsizetype i = 0; i < text.size(); ++i) {
        to[i] = static_cast<char>(in[i] ^ k[j]);
        if (++j == keyLength)
            j = 0;
    }
    return out;
}

QByteArray encrypt(const QByteArray &text, const QByteArray &key, int offset)
{
    return endecrypt(text, zxeMd5Hex(key), offset).toHex().toUpper();
}

QByteArray decrypt(const QByteArray &text, const QByteArray &key, int offset)
{
    return endecrypt(fromHexPairs(text), zxeMd5Hex(key), offset);
}

QByteArray fromHexPairs(const QByteArray &text)
{
    // Integer division drops an odd last character: "ABC" gives one byte.
    const qsizetype pairs = text.size() / 2;
    QByteArray bytes(pairs, Qt::Uninitialized);
    for (qsizetype i = 0; i < pairs; ++i) {
        int value = 0;
        for (int d = 0; d < 2; ++d) {
            const int digit = Values::HexDigitValue(text.at(2 * i + d));
            // A character that is not a hex digit ends its pair early: "4G" gives 4, and "G4"
            // gives 0.
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes[i] = static_cast<char>(value);
    }
    return bytes;
}

QByteArray zxeMd5Hex(const QByteArray &s)
{
    return QCryptographicHash::hash(s, QCryptographicHash::Md5).toHex();
}

} // namespace zxe
