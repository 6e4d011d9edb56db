#pragma once

#include <QByteArray>
#include <QtGlobal>

// The string cipher of quiz files, results files and roster passwords: the
// bytes are Base64-encoded in lines of 76 characters (one LF between lines,
// none after the last), then enciphered by zxe with the installation's key
// (the Base64 decoding of ReaderSettings::CipherKey()) at offset 0.
//
// The key and the texts that pass through here are never logged or shown.
namespace Encryption {

// Upper-case hexadecimal text, two characters per byte of the Base64 text;
// empty for an empty s.
QByteArray Encrypt(const QByteArray &s);
// The bytes Encrypt was given (UTF-8 text); meaningless bytes for a text
// that Encrypt with this key did not make, never an error.
QByteArray Decrypt(const QByteArray &s);

// The length of Encrypt of any value of plainBytes bytes, without
// enciphering it.
qsizetype EncipheredLength(qsizetype plainBytes);

} // namespace Encryption
