#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

class QFile;

// Opening a file by its name, whatever carries the name: the open never
// waits (a FIFO without a writer, a device, a terminal that would become the
// controlling one) and only a plain file is taken. Every file the reader
// opens by name goes through here -- the quiz file, the automation file, the
// preferences, the settings, a movie's file, the first look at a results
// file the student chose -- except the files of a shared class folder that
// are read or written under the results file's lock, which are opened
// through the folder's checked descriptor (SafeSave, SideFiles,
// ResultsFileLock).
//
// The open adds O_NONBLOCK, O_NOCTTY and O_CLOEXEC to the flags asked for,
// checks with fstat() that the descriptor it got is a plain file, and then
// takes O_NONBLOCK off again, so that reading and writing behave as usual.
// A link is followed unless the flags hold O_NOFOLLOW (a quiz file may well
// be a link the student made).
//
// why, where given, receives the reason of a failure in words: the system's
// reason, or what the name carries instead of a plain file.
namespace PlainFiles {

// What a file mode names, in words, where a plain file was expected: "a
// folder", "a symbolic link", "a FIFO (named pipe)", "a character device",
// "a block device", "a socket", or "no plain file".
QString KindOf(mode_t mode);

// The descriptor of the plain file at path, opened with flags (O_RDONLY,
// O_WRONLY or O_RDWR, and O_NOFOLLOW where a link must not be followed), or
// -1 with errno set: EISDIR for a folder, EINVAL for anything else that is no
// plain file (a FIFO, a device, a socket), or the system's error.
int Open(const QString &path, int flags, QString *why = nullptr);

// Opens file (not yet open) at its own name in mode (ReadOnly, WriteOnly or
// ReadWrite, with Unbuffered where wanted; nothing that creates a file), as
// Open does; file then owns the descriptor and closes it (and, as Qt does
// for a file opened on a descriptor, no longer reports its name). Whether it
// is open.
bool Open(QFile &file, QIODevice::OpenMode mode, QString *why = nullptr);

// At most limit bytes from the start of the plain file at path into bytes.
// False, with why, when it cannot be opened or read.
bool Read(const QString &path, qint64 limit, QByteArray *bytes, QString *why = nullptr);

} // namespace PlainFiles
