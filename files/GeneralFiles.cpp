/*
 * Reads and writes the long strings of the packet stream, which carry a Double byte count before
 * their bytes. It also trims values to fit a 255-byte length-prefixed string and escapes
 * line-breaking characters for the text form. The reader checks the count before reading, so a
 * damaged count raises an exception with the stream put back at the string's start.
 */
#include "files/GeneralFiles.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/BinaryStream.h"
#include "files/Encryption.h"

#include <cmath>

namespace General {
namespace {

constexpr qsizetype kPStringMax = 255;

} // namespace

void WriteSuperPString(BinaryStream &bs, const QByteArray &s, bool encrypt)
{
    const QByteArray bytes = encrypt ? Encryption::Encrypt(s) : s;
    // The count is the size after encipherment, so the reader takes exactly the stored bytes
    // before deciphering them. For example, an unenciphered "abc" is written as 3.0 followed by
    // three bytes.
    bs.WriteDouble(static_cast<double>(bytes.size()));
    bs.Write(bytes);
}

QByteArray ReadSuperPString(BinaryStream &bs, bool decrypt)
{
    const qint64 start = bs.Position();
    const double count = bs.ReadDouble();
    // Most long strings of a file are the unused empty ones of a string record.
    if (count == 0)
        return QByteArray();
    QString fault;
    if (std::isnan(count))
        fault = QStringLiteral("is not a number");
    else if (count < 0)
        fault = QStringLiteral("is negative (%1)").arg(count);
    else if (count > static_cast<double>(bs.BytesLeft()))
        fault = QStringLiteral("is %1 bytes, but only %2 are left").arg(count, 0, 'g', 17).arg(bs.BytesLeft());
    else if (count != std::floor(count))
        fault = QStringLiteral("is not a whole number (%1)").arg(count);
    if (!fault.isEmpty()) {
        // Rewinding lets the caller report or retry from the string's first byte rather than from
        // the middle of the count.
        bs.SetPosition(start);
        throw UnsupportedFormatException(
            QStringLiteral("The length of the long string at byte %1 %2.").arg(start).arg(fault));
    }
    const QByteArray bytes = bs.Read(static_cast<qint64>(count));
    return decrypt ? Encryption::Decrypt(bytes) : bytes;
}

QByteArray FitPString(const QByteArray &value, bool enciphered)
{
    if (!enciphered) {
        if (value.size() <= kPStringMax)
            return value;
        return value.left(Values::Utf8CharacterBoundary(value, kPStringMax));
    }
    // The value's length is known to fit in plain form here, but encipherment can change the
    // stored length, so the enciphered size is what is checked.
    if (Encryption::EncipheredLength(value.size()) <= kPStringMax)
        return value;
    // The scan starts at the shorter of the value and 255 bytes and steps down one byte at a time.
    // It stops at 0 when even a single byte would not fit.
    qsizetype max = std::min(value.size(), kPStringMax);
    while (max > 0 && Encryption::EncipheredLength(max) > kPStringMax)
        --max;
    // The cut moves back to a character boundary, so a multi-byte UTF-8 character is never split.
    return value.left(Values::Utf8CharacterBoundary(value, max));
}

QByteArray Escape(const QByteArray &value)
{
    // This is a quick scan for any byte that could need replacing: '<' because an existing marker
    // may need escaping, and 0xC2 as the lead byte of the inverted question mark. When none of
    // these bytes is present, the value is returned unchanged.
    bool plain = true;
    for (char c : value) {
        if (c == '<' || c == '\r' || c == '\n' || c == '\f' || c == '\xC2') {
            plain = false;
            break;
        }
    }
    if (plain)
        return value;
    QByteArray out = value;
    // Markers already in the text are escaped before any characters are replaced; done the other
    // way round, the freshly inserted markers would turn into ESC forms too. For example, "a\rb"
    // becomes "a<13CHR>b", while the literal text "<13CHR>" becomes "<13ESC>".
    out.replace("<13CHR>", "<13ESC>");
    out.replace("<12CHR>", "<12ESC>");
    out.replace("<10CHR>", "<10ESC>");
    out.replace("\r", "<13CHR>");
    out.replace("\n", "<10CHR>");
    out.replace("\f", "<12CHR>");
    out.replace("\xC2\xBF", "<191CHR>");
    return out;
}

} // namespace General
