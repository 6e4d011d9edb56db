#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

// The headers that quiz and results files start with (a length byte, then
// the text). Readers compare them with letter case ignored.
namespace FileHeaders {

inline constexpr QLatin1String Quiz("gladeOwl2FileFormat");
inline constexpr QLatin1String EncryptedQuiz("gladeOwl2EncryptedFileFormat");
inline constexpr QLatin1String Results("gladeOwl2ResultsFile");
inline constexpr QLatin1String EncryptedResults("gladeOwl2EncryptedResultsFile");

inline constexpr QLatin1String All[] = {Quiz, EncryptedQuiz, Results, EncryptedResults};

// Whether text is one of the four headers, letter case ignored.
bool IsKnown(const QString &text);

// Whether text is a quiz file's header (plain or enciphered), letter case
// ignored.
bool IsQuiz(const QString &text);

// The header that bytes (a file's beginning) start with, as it is listed
// above, or an empty text where they start with none.
QLatin1String KnownHeaderOf(const QByteArray &bytes);

// Whether the file at path is a regular file (not a link, a folder or a
// device) that starts with one of the four headers. Whatever is at the name
// is looked at once it is open, without following a link or waiting on a
// FIFO put there meanwhile.
bool FileStartsWithKnownHeader(const QString &path);
// The same for a file open for reading, from its start, whatever its
// offset.
bool StartsWithKnownHeader(int fd);

inline QByteArray Bytes(QLatin1String header)
{
    return QByteArray(header.data(), header.size());
}

} // namespace FileHeaders
