#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class BinaryStream;
class SmartBS;

// The functions of the general module that belong to the file layer.
namespace General {

// --- File streams
// A stream for writing a whole new content into path: an existing plain file
// is opened and emptied; a new one is made exclusively and marked with the
// results file's type codes when its name ends in ".rlt" (letter case
// ignored), the quiz file's otherwise. nullptr when path is empty or the file
// cannot be opened or made. Encipherment is off.
std::unique_ptr<SmartBS> CreateFileStream(const QString &path);
// A stream for reading the existing file path, opened for reading and writing
// or, failing that, read-only; only a plain file is taken, and nothing else
// at the name (a FIFO, a device) is waited on. nullptr without a message when
// path is empty or does not exist; nullptr after the open-error message, its
// explanation followed by the path and why, when it exists but cannot be
// opened. Whenever it gives nullptr, why (where given) receives the reason
// of the failed open in words. Encipherment is off.
std::unique_ptr<SmartBS> OpenFileStream(const QString &path, QString *why = nullptr);

// --- Strings of the packet stream
// A long string: its byte count as a Double, then the bytes; enciphered
// first when encrypt is set.
void WriteSuperPString(BinaryStream &bs, const QByteArray &s, bool encrypt);
// Reads what WriteSuperPString wrote, deciphered when decrypt is set. A count
// that is not a number, negative, not whole or larger than the bytes left
// raises UnsupportedFormatException before anything is allocated.
QByteArray ReadSuperPString(BinaryStream &bs, bool decrypt);

// The longest beginning of value that fits a length-prefixed string (255
// bytes, or 255 bytes once enciphered when enciphered is set), cut at a UTF-8
// character boundary. value itself when it fits.
QByteArray FitPString(const QByteArray &value, bool enciphered);

// --- The text form of the packet stream
// Makes a value safe for one line: "<13CHR>", "<12CHR>" and "<10CHR>" already
// in it become "<13ESC>", "<12ESC>" and "<10ESC>"; then carriage return, line
// feed, form feed and the inverted question mark (UTF-8 C2 BF) become
// "<13CHR>", "<10CHR>", "<12CHR>" and "<191CHR>".
QByteArray Escape(const QByteArray &value);

} // namespace General
