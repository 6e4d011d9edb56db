/*
 * Recognizes the four quiz and results headers through Values::TextEqual, either in a text or at
 * the start of a file, where a header is stored as one length byte followed by that many Latin-1
 * characters.
 */
#include "files/FileHeaders.h"

#include "common/PlainFiles.h"
#include "common/Values.h"
#include "files/FilePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace FileHeaders {

namespace {

// The header text is, as listed, or an empty text.
QLatin1String knownAs(const QString &text)
{
    // Returns the listed constant itself, so the result has the list's spelling, not text's.
    for (const QLatin1String known : All) {
        if (Values::TextEqual(text, known))
            return known;
    }
    return {};
}

} // namespace

bool IsKnown(const QString &text)
{
    return knownAs(text).size() > 0;
}

bool IsQuiz(const QString &text)
{
    return Values::TextEqual(text, Quiz) || Values::TextEqual(text, EncryptedQuiz);
}

bool FileStartsWithKnownHeader(const QString &path)
{
    const FilePlatform::Descriptor file(PlainFiles::Open(path, O_RDONLY | O_NOFOLLOW));
    return file.valid() && StartsWithKnownHeader(file.get());
}

bool StartsWithKnownHeader(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A length byte and at most 255 letters.
    QByteArray bytes;
    // ReadAll reads from offset 0 with pread, so fd's own offset does not matter and is left
    // unchanged.
    return FilePlatform::ReadAll(fd, &bytes, 256) == 0 && KnownHeaderOf(bytes).size() > 0;
}

QLatin1String KnownHeaderOf(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    const int length = static_cast<quint8>(bytes.at(0));
    // A length byte that claims more letters than follow gives no header; for example "\x13abc"
    // claims 19 letters but holds 3.
    if (bytes.size() < 1 + length)
        return {};
    return knownAs(QString::fromLatin1(bytes.constData() + 1, length));
}

} // namespace FileHeaders
