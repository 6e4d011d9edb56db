#pragma once

#include <QByteArray>
#include <QString>

// The four-character type and creator codes of a file (for example "RSLT"
// and "gOwl" for a results file), kept in the extended attributes
// user.mactype and user.maccreator. Where the file system takes no extended
// attributes the codes are silently left out: nothing here raises.
namespace FileTypeCodes {

struct Codes
{
    QByteArray type;
    QByteArray creator;
};

// Stores both codes on the file; false when the file system (or the file)
// does not take them.
bool SetTypeAndCreator(const QString &path, const QByteArray &type, const QByteArray &creator);
// The same on an open file, whatever its name carries meanwhile.
bool SetTypeAndCreator(int fd, const QByteArray &type, const QByteArray &creator);

// The codes stored on the file; an empty field for a code that is not there.
Codes TypeAndCreator(const QString &path);

} // namespace FileTypeCodes
