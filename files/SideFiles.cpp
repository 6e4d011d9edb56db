#include "files/SideFiles.h"

#include "common/MacOSException.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace SideFiles {

namespace {

const QByteArray kCreatorCode = QByteArrayLiteral("gOwl");

[[noreturn]] void raise(const QString &function, int error)
{
    throw MacOSException(function, error, MacOSException::StandardMessage(function, error));
}

// The file made at path, closed: removed again, unless the name no longer
// carries it (then whatever is there now is left alone).
void takeBack(const QString &path, const struct stat &made)
{
    struct stat now;
    if (FilePlatform::Lstat(path, &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        FilePlatform::Unlink(path);
}

} // namespace

QString NumberedName(const QString &file, const QString &label, int n, const QString &folder)
{
    const QFileInfo info(file);
    QString name = info.completeBaseName() + QStringLiteral(" (%1 %2)").arg(label).arg(n);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return FilePlatform::ChildPath(folder.isEmpty() ? FilePlatform::FolderOf(info.absoluteFilePath()) : folder, name);
}

QString WriteNew(const QString &file, const QString &label, const QByteArray &bytes, const QByteArray &typeCode,
                 const QString &folder)
{
    QString path;
    int fd = -1;
    for (int n = 1;; ++n) {
        path = NumberedName(file, label, n, folder);
        fd = FilePlatform::Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd >= 0)
            break;
        const int error = errno;
        if (error != EEXIST || n == std::numeric_limits<int>::max())
            raise(QStringLiteral("open"), error);
    }

    struct stat made;
    if (::fstat(fd, &made) != 0) {
        const int error = errno;
        FilePlatform::Close(fd);
        raise(QStringLiteral("fstat"), error);
    }
    QString failedCall;
    int error = 0;
    if (FilePlatform::WriteAll(fd, bytes.constData(), bytes.size()) < 0) {
        failedCall = QStringLiteral("write");
        error = errno;
    }
    if (!error)
        FileTypeCodes::SetTypeAndCreator(fd, typeCode, kCreatorCode);
    if (!error && FilePlatform::Fsync(fd) != 0) {
        failedCall = QStringLiteral("fsync");
        error = errno;
    }
    if (FilePlatform::Close(fd) != 0 && !error) {
        failedCall = QStringLiteral("close");
        error = errno;
    }
    if (error) {
        takeBack(path, made);
        raise(failedCall, error);
    }

    // The new name reaches the disk with its folder; the content is there
    // already, so a folder that cannot be flushed loses nothing that a
    // crash would not.
    FilePlatform::SyncFolderOf(path);
    return path;
}

} // namespace SideFiles
