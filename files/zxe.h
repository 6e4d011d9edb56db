#pragma once

#include <QByteArray>

// The keyed transformation of the string cipher, independent of any
// particular key: every byte of a text is combined by XOR with the
// characters of the key's MD5 digest written in hexadecimal, and the result
// travels as upper-case hexadecimal text. Nothing here reports an error.
namespace zxe {

// The XOR of the text with the key's characters, starting offset characters
// into the key; its own inverse. An empty key leaves the text unchanged.
QByteArray endecrypt(const QByteArray &text, const QByteArray &key, int offset);

// endecrypt with the digest of key, written as two upper-case hexadecimal
// characters per byte.
QByteArray encrypt(const QByteArray &text, const QByteArray &key, int offset);

// The bytes written as hexadecimal pairs (an odd last character is ignored;
// a pair is read up to its first character that is not a hexadecimal digit),
// then endecrypt with the digest of key.
QByteArray decrypt(const QByteArray &text, const QByteArray &key, int offset);

// The bytes written as hexadecimal pairs, as decrypt reads them.
QByteArray fromHexPairs(const QByteArray &text);

// The MD5 digest of s as 32 lower-case hexadecimal characters.
QByteArray zxeMd5Hex(const QByteArray &s);

} // namespace zxe
