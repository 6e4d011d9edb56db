#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The reader's temporary files. They all live in one private folder of this
// process (mode 0700), made on first use and removed with everything in it
// when the process ends; nothing outside it is ever deleted by these
// functions. Callers create their files exclusively (QIODevice::NewOnly).
namespace TempFiles {

// The private folder; raises NilObjectException when none can be made.
QString Folder();

// A name taken from a file or a caller, reduced to a plain base name: no
// folders, no "." or "..", no control characters, and at most 200 bytes of
// UTF-8 (the end of a longer name, cut between whole characters, so that
// its extension stays). Never empty.
QString PlainBaseName(const QString &name);

// A fresh path in the private folder that does not exist and that was never
// handed out before in this process, ending in name reduced to a plain base
// name as above, but cut only as far as the whole file name needs to stay
// within the 255 bytes a file system takes. prefix goes in front (the
// reader uses a random number).
QString FreshPath(const QString &prefix, const QString &name);

// Writes bytes into a new file in the private folder, named as FreshPath
// names it, and returns its path; an empty string when no file could be made
// and written (nothing is left then). The file is made exclusively, so never
// through a name that something already carries, a symbolic link included
// (which is not followed), and is readable and writable by its owner only
// (0600, whatever the umask). Where something took the name meanwhile, a
// fresh one is tried. The caller removes the file.
QString WriteNew(const QString &prefix, const QString &name, const QByteArray &bytes);

// Files that must outlive the call that made them (movies handed to the
// player) are registered here and deleted when the application closes.
void RegisterForDeletion(const QString &path);
QStringList DeletePool();
// Deletes every registered file that lies in the private folder and empties
// the list.
void DeleteRegisteredFiles();

} // namespace TempFiles
