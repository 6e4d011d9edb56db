/*
 * Opens files by name so that the open never waits and only a plain file is accepted. The path
 * overload makes the system calls; the QFile overload maps the Qt mode to open flags and hands the
 * descriptor over; Read builds on that. Failures fill the optional why text while errno keeps the
 * system's code.
 */
#include "common/PlainFiles.h"

#include "common/MacOSException.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlainFiles {

namespace {

// -1, after call failed: errno kept, why says so.
int fail(const QString &call, QString *why)
{
    // errno is saved first because building the message may change it; it is restored below.
    const int error = errno;
    if (why)
        *why = MacOSException::StandardMessage(call, error);
    errno = error;
    return -1;
}

// The same, closing fd, on which call failed.
int failOn(int fd, const QString &call, QString *why)
{
    fail(call, why);
    // close may overwrite the errno fail left, so it is saved around the close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

int flagsFor(QIODevice::OpenMode mode)
{
    // ReadWrite holds both bits and is tested first, so WriteOnly|Append gives O_WRONLY. No
    // creating flag is ever produced.
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        return O_RDWR;
    return (mode & QIODevice::WriteOnly) ? O_WRONLY : O_RDONLY;
}

} // namespace

QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no plain file");
}

int Open(const QString &path, int flags, QString *why)
{
    if (path.isEmpty()) {
        // An empty path is refused as ENOENT before any system call.
        errno = ENOENT;
        return fail(QStringLiteral("open"), why);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("open"), why);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return failOn(fd, QStringLiteral("fstat"), why);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why)
            *why = QStringLiteral("it is %1, not a plain file").arg(KindOf(st.st_mode));
        // why is set before errno, so the reported errno is EISDIR for a folder and EINVAL for
        // anything else.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK comes off only after the type check, and the other status flags are kept.
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return failOn(fd, QStringLiteral("fcntl"), why);
    return fd;
}

bool Open(QFile &file, QIODevice::OpenMode mode, QString *why)
{
    if (file.isOpen()) {
        if (why)
            *why = QStringLiteral("the file is open already");
        return false;
    }
    const int fd = Open(file.fileName(), flagsFor(mode), why);
    if (fd < 0)
        return false;
    // From here the file owns the descriptor, whatever the answer.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

bool Read(const QString &path, qint64 limit, QByteArray *bytes, QString *why)
{
    QFile file(path);
    if (!Open(file, QIODevice::ReadOnly, why))
        return false;
    *bytes = file.read(limit);
    if (file.error() == QFileDevice::NoError)
        return true;
    if (why)
        *why = file.errorString();
    // On failure bytes is emptied, so no partial data is returned.
    bytes->clear();
    return false;
}

} // namespace PlainFiles
