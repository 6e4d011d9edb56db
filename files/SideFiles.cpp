#include "files/SideFiles.h"

#include "common/MacOSException.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace SideFiles {

namespace {

const QByteArray kCreatorCode = QByteArrayLiteral("gOwl");
constexpr int kFreshFolderTries = 20;

// The failure names the file.
[[noreturn]] void raise(const QString &function, int error, const QString &path)
{
    throw MacOSException(function, error,
                         QDir::toNativeSeparators(path) + QStringLiteral(": ")
                             + MacOSException::StandardMessage(function, error));
}

// Narrows the user's own folder path, in the folder open as parent, looked
// at as st, to 0700: through a descriptor that may change its mode (an
// O_PATH one may not), opened without following a link and checked to be
// that very folder. It is opened through FilePlatform, so that a test can
// act between the look and the narrowing. 0, or -1 with errno set.
int narrow(int parent, const QString &path, const struct stat &st)
{
    const FilePlatform::Descriptor folder(
        FilePlatform::OpenIn(parent, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0));
    struct stat now;
    if (!folder.valid() || ::fstat(folder.get(), &now) != 0)
        return -1;
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        errno = ESTALE; // another folder took the name meanwhile
        return -1;
    }
    return FilePlatform::Fchmod(folder.get(), S_IRWXU);
}

// Opens the folder name in the folder open as parent (at parentPath), made
// where nothing carries it, when it is the user's own, narrowed to 0700
// where it is wider: its descriptor, or -1 (errno EEXIST where the name is
// not such a folder).
int openOwn(int parent, const QString &parentPath, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (::mkdirat(parent, encoded.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    FilePlatform::Descriptor folder(
        ::openat(parent, encoded.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        if (errno == ENOTDIR || errno == ELOOP)
            errno = EEXIST; // a link or a file has the name
        return -1;
    }
    struct stat st;
    if (::fstat(folder.get(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || ((st.st_mode & FilePlatform::kPermissionBits & ~mode_t(S_IRWXU)) != 0
            && narrow(parent, FilePlatform::ChildPath(parentPath, name), st) != 0)) {
        errno = EEXIST;
        return -1;
    }
    return folder.release();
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

Made WriteNew(const Folder &folder, const QString &file, const QString &label, const QByteArray &bytes,
              const QByteArray &typeCode, const struct stat *like)
{
    Made made;
    int fd = -1;
    for (int n = 1;; ++n) {
        made.path = NumberedName(file, label, n, folder.path);
        // The user's alone until it is complete.
        fd = FilePlatform::OpenIn(folder.fd, made.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0)
            break;
        const int error = errno;
        if (error != EEXIST || n == std::numeric_limits<int>::max())
            raise(QStringLiteral("open"), error, made.path);
    }

    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        FilePlatform::Close(fd);
        raise(QStringLiteral("fstat"), error, made.path);
    }
    made.device = st.st_dev;
    made.inode = st.st_ino;
    QString failedCall;
    int error = 0;
    if (FilePlatform::WriteAll(fd, bytes.constData(), bytes.size()) < 0) {
        failedCall = QStringLiteral("write");
        error = errno;
    }
    if (!error)
        FileTypeCodes::SetTypeAndCreator(fd, typeCode, kCreatorCode);
    if (!error && like && FilePlatform::CopyPermissions(fd, *like) != 0) {
        failedCall = QStringLiteral("fchmod");
        error = errno;
    }
    if (!error && FilePlatform::Fsync(fd) != 0) {
        failedCall = QStringLiteral("fsync");
        error = errno;
    }
    if (FilePlatform::Close(fd) != 0 && !error) {
        failedCall = QStringLiteral("close");
        error = errno;
    }
    if (error) {
        TakeBack(folder, made);
        raise(failedCall, error, made.path);
    }

    // The new name reaches the disk with its folder; the content is there
    // already, so a folder that cannot be flushed loses nothing that a
    // crash would not.
    FilePlatform::SyncFolder(folder.fd, made.path);
    return made;
}

void TakeBack(const Folder &folder, const Made &made)
{
    FilePlatform::UnlinkIfCarries(folder.fd, made.path, made.device, made.inode);
}

int OpenOwnFolder(const QString &parent, const QString &name, WhereTaken taken, QString *path)
{
    const FilePlatform::Descriptor folder(
        ::open(QFile::encodeName(parent).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return -1;
    int fd = openOwn(folder.get(), parent, name);
    QString chosen = name;
    // The name is another's: a fresh one, which only this user can have made.
    for (int attempt = 0; taken == WhereTaken::FreshName && fd < 0 && errno == EEXIST && attempt < kFreshFolderTries;
         ++attempt) {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        chosen = name + QLatin1Char('-');
        for (int i = 0; i < 6; ++i)
            chosen += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        fd = openOwn(folder.get(), parent, chosen);
    }
    if (fd >= 0)
        *path = FilePlatform::ChildPath(parent, chosen);
    return fd;
}

} // namespace SideFiles
