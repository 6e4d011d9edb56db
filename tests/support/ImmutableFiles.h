#pragma once

// The immutable flag of a file (chattr +i): a file that nobody may change,
// remove or rename, root included, where the file system keeps the flag and
// the process may set it.
//
//     if (const QString why = ImmutableFiles::Set(path, true); !why.isEmpty())
//         QSKIP(qPrintable(why));
//     ...
//     ImmutableFiles::Set(path, false);

#include "common/MacOSException.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ImmutableFiles {

// Sets (on) or clears the flag of the file at path: empty when it was done,
// else why not.
inline QString Set(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return MacOSException::StandardMessage(QStringLiteral("open"), errno);
    QString why;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        why = QStringLiteral("the file system keeps no flags of a file: ")
            + MacOSException::StandardMessage(QStringLiteral("ioctl"), errno);
    } else {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            why = QStringLiteral("a file cannot be made immutable here: ")
                + MacOSException::StandardMessage(QStringLiteral("ioctl"), errno);
    }
    ::close(fd);
    return why;
}

} // namespace ImmutableFiles
