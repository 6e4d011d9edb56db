#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// New files beside a results file that keep what must not be lost: the
// attempt that the results file could not take, "<name> (recovered N).<ext>",
// and a results file as it was before a save replaced it,
// "<name> (before N).<ext>".
//
// They are made in a folder held open as a descriptor that the caller
// checked (the results file's folder as SafeSave::Resolve approved it and
// SafeSave::OpenFolder reopened it, or a folder of the user's own), never
// through a path: a link another user put in the path's folders, or a folder
// swapped for another meanwhile, leads nowhere. A side file is written as the
// safe save writes a new file: whole into a temporary file
// "<name> (<label>).<ext>.Temp" and twelve digits, made exclusively
// (O_CREAT|O_EXCL|O_NOFOLLOW) with mode 0600, flushed to disk, and only then
// moved to the first free numbered name from 1 by a move that never replaces
// what carries a name (renameat2 RENAME_NOREPLACE, else link and unlink):
// whatever carries the name already -- a file, a folder, a symbolic link,
// even a dangling one -- makes it taken, and the next N is tried; so is an N
// whose name, cut to fit, would be the file's own or its lock's. A reader
// killed at any moment leaves either no side file or a whole one. A run of
// zeros as long as a block is left as a hole, so that a copy of a sparse file
// takes no more disk than the file.
//
// Who may read it (Access): a kept copy of the results file is never
// readable by more users than the results file -- it gets its permission
// bits (and its group, and as root its owner, where that can be done;
// without the group, no permission for the group), never the write bit for
// others. A recovered attempt is the student's alone: it keeps its owner,
// gives others nothing, and takes the results file's group bits only with a
// group the student belongs to. Without a results file to copy from, either
// stays 0600.
namespace SideFiles {

// A folder to make side files in: its descriptor (O_PATH will do), owned by
// the caller, and its path, for the names.
struct Folder
{
    int fd = -1;
    QString path;
};

// A side file made: its path, and the file it is.
struct Made
{
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

// "<folder>/<base> (<label> n).<extension>" for file; an empty folder means
// the file's own folder.
QString NumberedName(const QString &file, const QString &label, int n, const QString &folder = QString());

// Who besides the user may read a side file (see above).
enum class Access {
    LikeResults, // a copy of the results file: as the results file
    UsersOwn,    // the student's own: the results file's group only
};

// Writes bytes into a new side file of file in folder, under the first free
// numbered name from 1, marked with the type codes (where the volume takes
// them), with its permissions from like (the results file; nullptr: none,
// 0600) as access says, flushed to disk with its folder. Raises
// MacOSException naming the call that failed, with the file and the
// system's reason as its message; what it made is removed again then.
Made WriteNew(const Folder &folder, const QString &file, const QString &label, const QByteArray &bytes,
              const QByteArray &typeCode, const struct stat *like, Access access = Access::LikeResults);

// Removes a side file made in folder, while its name still carries it, and
// flushes the folder; false (errno set) when it could not be removed.
bool TakeBack(const Folder &folder, const Made &made);

// What OpenOwnFolder does where the name is carried by anything but a
// folder of the user's own.
enum class WhereTaken {
    GoElsewhere, // -1, errno EEXIST: the caller tries its next place
    FreshName,   // a fresh folder "<name>-" and six random characters
};

// Opens (O_PATH) a folder of the user's own named name in the folder parent,
// making it (mode 0700) where nothing carries the name. It must be a real
// folder, not a link, that belongs to the user and that nobody else may
// write: one of the user's that gives any permission beyond 0700 is
// narrowed to 0700 first, through a descriptor of that very folder. Where
// the name is another's -- another user may have taken it first -- or is no
// such folder (a file, a link), or cannot be narrowed, taken says what
// follows. The descriptor, with *path set, or -1 with errno set.
int OpenOwnFolder(const QString &parent, const QString &name, WhereTaken taken, QString *path);

} // namespace SideFiles
