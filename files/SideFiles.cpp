#include "files/SideFiles.h"

#include "common/MacOSException.h"
#include "files/FileManager.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"
#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace SideFiles {

namespace {

const QByteArray kCreatorCode = QByteArrayLiteral("gOwl");
constexpr int kFreshFolderTries = 20;
// The largest block passed over as a hole.
constexpr qint64 kLargestBlock = 64 * 1024;

// The failure names the file.
[[noreturn]] void raise(const QString &function, int error, const QString &path)
{
    throw MacOSException(function, error, MacOSException::FileMessage(path, function, error));
}

// "<base><middle>.<extension>" for file, in folder (empty: the file's own),
// within longest bytes: where it would be longer, the base gives way.
QString sideName(const QString &file, const QString &middle, const QString &folder, int longest)
{
    const QFileInfo info(file);
    QString back = middle;
    if (!info.suffix().isEmpty())
        back += QLatin1Char('.') + info.suffix();
    return FilePlatform::ChildPath(folder.isEmpty() ? FilePlatform::FolderOf(info.absoluteFilePath()) : folder,
                                   FilePlatform::FittedName(info.completeBaseName(), back, longest));
}

// "<folder>/<base> (<label>).<extension>" for file: what a side file's
// temporary name is made from, short enough for the temporary name's
// ".Temp" and twelve digits to follow it whole.
QString labelledName(const QString &file, const QString &label, const QString &folder)
{
    return sideName(file, QStringLiteral(" (%1)").arg(label), folder, FilePlatform::kLongestName - SafeSave::kTempNameTail);
}

// Writes bytes into the new, empty file fd from its start; each block of
// zeros (the last may be shorter) is passed over, left as a hole. 0, or -1
// with errno set.
int writeKeepingHoles(int fd, const QByteArray &bytes, blksize_t blockSize)
{
    const qint64 block = std::clamp<qint64>(blockSize, 512, kLargestBlock);
    static const char zeros[kLargestBlock] = {};
    const char *data = bytes.constData();
    const qint64 size = bytes.size();
    qint64 written = 0; // bytes up to here are in the file, or a hole before it
    qint64 at = 0;
    while (at < size) {
        const qint64 length = std::min(block, size - at);
        if (std::memcmp(data + at, zeros, size_t(length)) == 0) {
            // A hole: whatever is written next lies beyond it.
            if (written < at && FilePlatform::WriteAll(fd, data + written, at - written) < 0)
                return -1;
            at += length;
            written = at;
            if (::lseek(fd, at, SEEK_SET) < 0)
                return -1;
            continue;
        }
        at += length;
    }
    if (written < size && FilePlatform::WriteAll(fd, data + written, size - written) < 0)
        return -1;
    // A hole at the end is made by the file's length.
    return written == size && size > 0 && ::ftruncate(fd, size) != 0 ? -1 : 0;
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
    return sideName(file, QStringLiteral(" (%1 %2)").arg(label).arg(n), folder, FilePlatform::kLongestName);
}

Made WriteNew(const Folder &folder, const QString &file, const QString &label, const QByteArray &bytes,
              const QByteArray &typeCode, const struct stat *like, Access access)
{
    // The whole file first, under a temporary name.
    const QString unnumbered = labelledName(file, label, folder.path);
    QString temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = SafeSave::NewTempName(unnumbered);
        fd = FilePlatform::OpenIn(folder.fd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0 && (errno != EEXIST || attempt + 1 == FileManager::kTempNameTries))
            raise(QStringLiteral("open"), errno, NumberedName(file, label, 1, folder.path));
    }

    Made made;
    made.path = temp;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        FilePlatform::Close(fd);
        ::unlinkat(folder.fd, QFile::encodeName(FilePlatform::NameOf(temp)).constData(), 0);
        raise(QStringLiteral("fstat"), error, temp);
    }
    made.device = st.st_dev;
    made.inode = st.st_ino;
    QString failedCall;
    int error = 0;
    const auto failed = [&](const QString &call) {
        failedCall = call;
        error = errno;
    };
    if (writeKeepingHoles(fd, bytes, st.st_blksize) != 0)
        failed(QStringLiteral("write"));
    if (!error)
        FileTypeCodes::SetTypeAndCreator(fd, typeCode, kCreatorCode);
    if (!error && like) {
        const int given = access == Access::UsersOwn ? FilePlatform::ShareWithOwnGroup(fd, *like)
                                                     : FilePlatform::CopyPermissions(fd, *like);
        if (given != 0)
            failed(QStringLiteral("fchmod"));
    }
    if (!error && FilePlatform::Fsync(fd) != 0)
        failed(QStringLiteral("fsync"));
    if (FilePlatform::Close(fd) != 0 && !error)
        failed(QStringLiteral("close"));

    // Then the first free numbered name, never replacing what carries one.
    // A number whose name, cut to fit, is the file's own or its lock's is
    // passed over: where the file is not there yet, the side file would
    // take its place.
    const QString own = FilePlatform::NameOf(file);
    const QString lock = ResultsFileLock::LockNameOf(own);
    QString at = NumberedName(file, label, 1, folder.path);
    for (int n = 1; !error; ++n) {
        at = NumberedName(file, label, n, folder.path);
        if (const QString name = FilePlatform::NameOf(at); name == own || name == lock)
            continue;
        FilePlatform::Call call = FilePlatform::Call::RenameNoReplace;
        if (FilePlatform::MoveToFreeNameIn(folder.fd, temp, at, &call) == 0) {
            made.path = at;
            break;
        }
        if (errno != EEXIST || n == std::numeric_limits<int>::max())
            failed(call == FilePlatform::Call::Link ? QStringLiteral("link") : QStringLiteral("renameat2"));
    }
    if (error) {
        FilePlatform::UnlinkIfCarries(folder.fd, temp, made.device, made.inode);
        raise(failedCall, error, failedCall == QLatin1String("renameat2") || failedCall == QLatin1String("link")
                                     ? at
                                     : NumberedName(file, label, 1, folder.path));
    }

    // The new name reaches the disk with its folder; the content is there
    // already, so a folder that cannot be flushed loses nothing that a
    // crash would not.
    FilePlatform::SyncFolder(folder.fd, made.path);
    return made;
}

bool TakeBack(const Folder &folder, const Made &made)
{
    if (FilePlatform::UnlinkIfCarries(folder.fd, made.path, made.device, made.inode) != 0)
        return false;
    FilePlatform::SyncFolder(folder.fd, made.path);
    return true;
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
