#pragma once

// Builds quiz and results files packet by packet for the tests, on top of
// WireBytes and independently of the stream, cipher and writer classes: the
// string cipher is done again here from its definition (Base64 in lines of
// 76 characters joined by LF, XOR with the hexadecimal MD5 digest of the key,
// upper-case hexadecimal).

#include "WireBytes.h"

#include "common/ReaderSettings.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdint>

namespace QuizWireCipher {

inline QByteArray encrypt(const QByteArray &plain)
{
    if (plain.isEmpty())
        return QByteArray();
    const QByteArray b64 = plain.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < b64.size(); at += 76) {
        if (at > 0)
            lines += '\n';
        lines += b64.mid(at, 76);
    }
    const QByteArray key = QByteArray::fromBase64(ReaderSettings::CipherKey().toLatin1());
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Md5).toHex();
    QByteArray mixed(lines.size(), '\0');
    for (qsizetype i = 0; i < lines.size(); ++i)
        mixed[i] = char(lines[i] ^ digest[i % 32]);
    return mixed.toHex().toUpper();
}

} // namespace QuizWireCipher

class QuizWire
{
public:
    static constexpr const char *kQuizHeader = "gladeOwl2FileFormat";
    static constexpr const char *kResultsHeader = "gladeOwl2ResultsFile";
    static constexpr const char *kEncryptedQuizHeader = "gladeOwl2EncryptedFileFormat";
    static constexpr const char *kEncryptedResultsHeader = "gladeOwl2EncryptedResultsFile";

    // Strings of the packets are enciphered when enciphered is set (except
    // those of codes 163 to 167); the header never is.
    explicit QuizWire(bool enciphered = false) : m_enciphered(enciphered) {}

    QuizWire &header(const QByteArray &h)
    {
        m_w.pstring(h);
        return *this;
    }
    QuizWire &boolean(std::int32_t code, bool v)
    {
        m_w.packetBoolean(code, v);
        return *this;
    }
    QuizWire &byte(std::int32_t code, int v)
    {
        m_w.packetByte(code, v);
        return *this;
    }
    QuizWire &string(std::int32_t code, const QByteArray &s)
    {
        m_w.packetString(code, str(code, s));
        return *this;
    }
    QuizWire &record(std::int32_t code, const QByteArray &s1, const QByteArray &s2, const QByteArray &s3,
                     const QByteArray &s4 = QByteArray())
    {
        m_w.packetRecord(code, str(code, s1), str(code, s2), str(code, s3), str(code, s4));
        return *this;
    }
    // A string record with only its first long string.
    QuizWire &longText(std::int32_t code, const QByteArray &s3) { return record(code, {}, {}, s3); }
    // A packet of any type with no payload (types other than 0 to 3).
    QuizWire &bare(std::int32_t code, int type)
    {
        m_w.int32(code).int8(type);
        return *this;
    }
    QuizWire &raw(const QByteArray &bytes)
    {
        m_w.raw(bytes);
        return *this;
    }

    const QByteArray &bytes() const { return m_w.bytes(); }
    operator QByteArray() const { return m_w.bytes(); }

private:
    QByteArray str(std::int32_t code, const QByteArray &s) const
    {
        return m_enciphered && !(code >= 163 && code <= 167) ? QuizWireCipher::encrypt(s) : s;
    }

    bool m_enciphered;
    WireBytes m_w;
};
