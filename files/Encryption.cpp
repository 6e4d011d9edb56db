#include "files/Encryption.h"

#include "common/ReaderSettings.h"
#include "files/zxe.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <algorithm>

namespace Encryption {
namespace {

constexpr qsizetype kLineLength = 76;

// The key's digest, worked out again only when the key text changes.
QByteArray keyDigest()
{
    static QMutex mutex;
    static QString keyText;
    static QByteArray digest;
    const QString current = ReaderSettings::CipherKey();
    QMutexLocker lock(&mutex);
    if (digest.isEmpty() || current != keyText) {
        keyText = current;
        digest = zxe::zxeMd5Hex(QByteArray::fromBase64(current.toLatin1()));
    }
    return digest;
}

QByteArray base64Lines(const QByteArray &s)
{
    const QByteArray plain = s.toBase64();
    if (plain.size() <= kLineLength)
        return plain;
    QByteArray lines;
    lines.reserve(plain.size() + plain.size() / kLineLength);
    for (qsizetype at = 0; at < plain.size(); at += kLineLength) {
        if (at > 0)
            lines.append('\n');
        lines.append(plain.constData() + at, std::min(kLineLength, plain.size() - at));
    }
    return lines;
}

} // namespace

QByteArray Encrypt(const QByteArray &s)
{
    if (s.isEmpty())
        return QByteArray();
    // zxe::encrypt with the key, its digest worked out once.
    return zxe::endecrypt(base64Lines(s), keyDigest(), 0).toHex().toUpper();
}

QByteArray Decrypt(const QByteArray &s)
{
    if (s.isEmpty())
        return QByteArray();
    // zxe::decrypt with the key; the Base64 decoder skips the line breaks.
    return QByteArray::fromBase64(zxe::endecrypt(zxe::fromHexPairs(s), keyDigest(), 0));
}

qsizetype EncipheredLength(qsizetype plainBytes)
{
    if (plainBytes <= 0)
        return 0;
    const qsizetype base64 = 4 * ((plainBytes + 2) / 3);
    const qsizetype breaks = (base64 - 1) / kLineLength;
    return 2 * (base64 + breaks);
}

} // namespace Encryption
