/*
 * Wraps the POSIX file calls the file code needs, each taking either a path or a folder descriptor
 * plus a name, and adds a fault-injection layer for tests. Most wrappers first ask fails(), which
 * reads the fault list and an optional watcher in one process-wide State under a mutex; when a
 * fault matches, the wrapper returns -1 with errno set. The same State holds the exchange-support
 * setting, per-volume exchange probe results and queued numbers for temporary names, and the
 * Scoped classes set and reset these for the length of a scope. Also provides path splitting, name
 * fitting, full read and write loops, folder syncing, renames that never replace, and copying of
 * permissions and user extended attributes.
 */
#include "files/FilePlatform.h"

#include "common/Values.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
// Used only where the system headers lack these renameat2 flags.
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace FilePlatform {
namespace {

// One injected failure. call and an optional path choose which calls it hits, skip lets that many
// matching calls through first, count limits how many it fails (negative: no limit; 0: spent), and
// hits counts the failures it caused.
struct Fault
{
    int id;
    Call call;
    int error;
    int skip;
    int count;
    QString path; // empty: every path
    int hits = 0;
};

// All mutable module state, shared by every thread; each function below locks mutex before
// touching it.
struct State
{
    QMutex mutex;
    QList<Fault> faults;
    int nextId = 1;
    ExchangeSupport support = ExchangeSupport::Probe;
    QList<quint64> tempNumbers;
    QHash<dev_t, int> exchangeByVolume; // 1 or 0, as tried
    int exchangeTrials = 0;
    std::function<void(Call)> watch;
};

State &state()
{
    // A function-local static, so it is built on first use.
    static State instance;
    return instance;
}

// The error a test asked this call, on these paths, to fail with, or 0.
int injected(Call call, const QString &path = QString(), const QString &other = QString())
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The watcher is copied and called with the lock released, so it can call functions that take
    // the mutex without deadlocking; the faults are read only after relocking.
    if (s.watch) {
        const std::function<void(Call)> watch = s.watch;
        lock.unlock();
        watch(call);
        lock.relock();
    }
    // Newest fault first, so a fault added in an inner scope takes precedence over an older one
    // for the same call.
    for (qsizetype i = s.faults.size() - 1; i >= 0; --i) {
        Fault &f = s.faults[i];
        if (f.call != call || f.count == 0)
            continue;
        // A path-bound fault matches when either path of the call equals it, such as the source or
        // the target of a rename.
        if (!f.path.isEmpty() && f.path != path && f.path != other)
            continue;
        // A skipped match lets this call through without looking at older faults.
        if (f.skip > 0) {
            --f.skip;
            return 0;
        }
        if (f.count > 0)
            --f.count;
        ++f.hits;
        return f.error;
    }
    return 0;
}

// True (with errno set) when a test makes this call fail.
bool fails(Call call, const QString &path = QString(), const QString &other = QString())
{
    // errno is set only when a fault fires, so a real call's errno is otherwise left alone.
    if (const int error = injected(call, path, other)) {
        errno = error;
        return true;
    }
    return false;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// What a call on path names in folder: the last component in a folder open
// as a descriptor, the whole path where folder is AT_FDCWD.
QByteArray nameIn(int folder, const QString &path)
{
    // With a folder descriptor only the last component counts, so "/x/y/z" in folder looks up "z"
    // there, whatever "/x/y" leads to.
    return encoded(folder == AT_FDCWD ? path : NameOf(path));
}

int renameWithFlags(int folder, const QByteArray &from, const QByteArray &to, unsigned flags)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    // glibc 2.28 and later declares renameat2; older builds make the system call directly with the
    // same arguments.
    return ::renameat2(folder, from.constData(), folder, to.constData(), flags);
#else
    return int(::syscall(SYS_renameat2, folder, from.constData(), folder, to.constData(), flags));
#endif
}

int retryOnInterrupt(int (*call)(int), int fd)
{
    int result;
    do {
        // Repeats only on EINTR; success and every other failure are returned as they are.
        result = call(fd);
    } while (result == -1 && errno == EINTR);
    return result;
}

bool isUserAttribute(const QByteArray &name)
{
    return name.startsWith("user.");
}

// Makes an empty scratch file under a fresh temporary name in the folder
// open as folder (AT_FDCWD: the folder at path); its name there.
QByteArray makeScratchFile(int folder, const QString &path)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        // At AT_FDCWD the name carries the folder path so openat resolves it from the current
        // folder; with a descriptor it is only "Temp" plus twelve digits.
        const QByteArray name = (folder == AT_FDCWD ? encoded(path) + '/' : QByteArray()) + "Temp"
                                + QByteArray::number(TempNumber()).rightJustified(12, '0');
        // O_EXCL makes a taken name fail with EEXIST instead of opening another file, which leads
        // to the next try; any other error ends at once.
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    // All ten names were taken.
    errno = EEXIST;
    return {};
}

// Tries the one-step exchange on two scratch files of the folder: 1, 0 or
// -1.
int tryExchange(int folder, const QString &path)
{
    // Returns -1 with errno set, so the caller caches nothing for this volume.
    const QByteArray a = makeScratchFile(folder, path);
    if (a.isEmpty())
        return -1;
    const QByteArray b = makeScratchFile(folder, path);
    if (b.isEmpty()) {
        const int error = errno;
        ::unlinkat(folder, a.constData(), 0);
        errno = error;
        return -1;
    }
    const int result = renameWithFlags(folder, a, b, RENAME_EXCHANGE);
    // Saved before the cleanup unlinks, which may overwrite errno.
    const int error = errno;
    ::unlinkat(folder, a.constData(), 0);
    ::unlinkat(folder, b.constData(), 0);
    if (result == 0)
        return 1;
    // These errors mean the volume lacks the exchange flag, so the answer is 0; any other error is
    // a failure and gives -1.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
        return 0;
    errno = error;
    return -1;
}

} // namespace

QString FolderOf(const QString &path)
{
    // "/a/b" gives "/a"; "/a" gives "/", and so does "a", which has no slash (lastIndexOf -1).
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString NameOf(const QString &path)
{
    // With no slash, lastIndexOf gives -1, so the whole path is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ChildPath(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return folder;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace {

// The longest beginning of text that takes at most bytes of UTF-8, cut
// between whole characters.
QString beginningWithin(const QString &text, qsizetype bytes)
{
    // Measured and cut in UTF-8 bytes; Utf8CharacterBoundary keeps the cut from splitting a
    // multibyte character.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return text;
    return QString::fromUtf8(utf8.left(Values::Utf8CharacterBoundary(utf8, bytes)));
}

} // namespace

QString FittedName(const QString &front, const QString &back, int longest)
{
    // Keeps back whole and trims front: front "report" (6 bytes), back ".tmp" (4) and longest 8
    // give "repo.tmp". When back alone needs longest bytes or more, only the beginning of back is
    // returned.
    const qsizetype backBytes = back.toUtf8().size();
    if (front.toUtf8().size() + backBytes <= longest)
        return front + back;
    if (backBytes >= longest)
        return beginningWithin(back, longest);
    return beginningWithin(front, longest - backBytes) + back;
}

bool NameTaken(const QString &path)
{
    struct stat st;
    // Uses lstat, so a dangling link still counts as a taken name.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

mode_t CurrentUmask()
{
    // Linux tells it in the process's status; elsewhere it is set and put
    // back at once.
    QFile status(QStringLiteral("/proc/self/status"));
    // The Umask line holds an octal number: "Umask:\t0022" gives 022.
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    // umask has no read-only form, so it is set to 022 and put back at once; a file made by
    // another thread in between gets mask 022.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

QString CallName(Call call)
{
    // Gives the system call each Call stands for; OpenFolder and Exchange share their names with
    // Open and RenameNoReplace.
    switch (call) {
    case Call::Open: return QStringLiteral("open");
    case Call::OpenFolder: return QStringLiteral("open");
    case Call::Write: return QStringLiteral("write");
    case Call::Fsync: return QStringLiteral("fsync");
    case Call::Close: return QStringLiteral("close");
    case Call::Rename: return QStringLiteral("rename");
    case Call::RenameNoReplace: return QStringLiteral("renameat2");
    case Call::Exchange: return QStringLiteral("renameat2");
    case Call::Link: return QStringLiteral("link");
    case Call::Unlink: return QStringLiteral("unlink");
    case Call::Stat: return QStringLiteral("lstat");
    case Call::Fstat: return QStringLiteral("fstat");
    case Call::Chmod: return QStringLiteral("chmod");
    case Call::Chown: return QStringLiteral("chown");
    case Call::SetTimes: return QStringLiteral("utimensat");
    case Call::ListXattr: return QStringLiteral("listxattr");
    case Call::GetXattr: return QStringLiteral("getxattr");
    case Call::SetXattr: return QStringLiteral("setxattr");
    case Call::RemoveXattr: return QStringLiteral("removexattr");
    }
    return QString();
}

int Open(const QString &path, int flags, mode_t mode)
{
    return OpenIn(AT_FDCWD, path, flags, mode);
}

int OpenIn(int folder, const QString &path, int flags, mode_t mode)
{
    if (fails(Call::Open, path))
        return -1;
    int fd;
    do {
        // O_CLOEXEC is always added, so these descriptors are not inherited across exec.
        fd = ::openat(folder, nameIn(folder, path).constData(), flags | O_CLOEXEC, mode);
    } while (fd == -1 && errno == EINTR);
    return fd;
}

int OpenCheckedFolder(const QString &path, dev_t device, ino_t inode, int flags)
{
    // Opened without following a final link, then compared with the expected device and inode; a
    // different object at the path gives ESTALE.
    Descriptor folder(::open(encoded(path).constData(), flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return -1;
    struct stat st;
    if (::fstat(folder.get(), &st) != 0)
        return -1;
    if (st.st_dev != device || st.st_ino != inode) {
        errno = ESTALE;
        return -1;
    }
    // Ownership of the descriptor passes to the caller.
    return folder.release();
}

void Descriptor::reset(int fd)
{
    // Closes any descriptor held before taking fd; a negative value means none is held.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int OpenFolder(const QString &path)
{
    if (fails(Call::OpenFolder, path))
        return -1;
    return ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

qint64 WriteAll(int fd, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        // A fault is checked before every chunk, so a test can make a write fail partway.
        if (fails(Call::Write))
            return -1;
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A write of zero bytes would repeat forever, so it is reported as EIO.
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        done += n;
    }
    return done;
}

int ReadAll(int fd, QByteArray *bytes, qint64 limit)
{
    bytes->clear();
    // Straight into the array, sized from the file's length and one byte
    // more, so that its end is seen without growing it: a large file is
    // neither copied through a buffer nor moved as the array grows. A file
    // that grows meanwhile makes the array grow (doubling).
    struct stat st;
    // Anything but a regular file, such as a pipe, gives length 0 and starts at 64 KiB.
    const qint64 length = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
    // One byte past the length lets the final read of 0 happen without a resize: a 100-byte file
    // gets room 64 KiB, a 1 MiB file 1 MiB plus 1.
    qint64 room = std::max<qint64>(length + 1, 64 * 1024);
    qint64 size = 0;
    for (;;) {
        // A non-negative limit caps room, and the loop ends once size reaches it even if more data
        // remain; limit 256 reads at most 256 bytes.
        if (limit >= 0)
            room = std::min(room, limit);
        if (size == room)
            break;
        if (bytes->isNull())
            *bytes = QByteArray(room, Qt::Uninitialized); // exactly that much
        else if (bytes->size() < room)
            bytes->resize(room);
        // pread at explicit offsets always starts from byte 0 and leaves fd's own offset
        // untouched.
        const ssize_t got = ::pread(fd, bytes->data() + size, size_t(room - size), off_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            bytes->clear();
            errno = error;
            return -1;
        }
        if (got == 0)
            break;
        size += got;
        // The buffer is full with no end seen yet, so room doubles and reading goes on.
        if (size == room)
            room *= 2;
    }
    // Drops the unused tail of the buffer.
    bytes->resize(size);
    return 0;
}

int Fsync(int fd)
{
    if (fails(Call::Fsync))
        return -1;
    return retryOnInterrupt(::fsync, fd);
}

int Close(int fd)
{
    // An injected failure still closes fd, so the descriptor is released just as a real close
    // would release it.
    if (const int error = injected(Call::Close)) {
        ::close(fd);
        errno = error;
        return -1;
    }
    // Linux releases the descriptor even when close() reports EINTR.
    return ::close(fd);
}

namespace {

// Flushes the open folder; the call that failed goes to *failed.
int syncOpenFolder(int folder, Call *failed)
{
    // A negative folder means opening it failed; this is reported as an OpenFolder failure, with
    // errno left by the open.
    if (folder < 0) {
        if (failed)
            *failed = Call::OpenFolder;
        return -1;
    }
    // errno is saved before Close can change it; the folder descriptor is closed whether or not
    // the sync worked.
    const int synced = Fsync(folder);
    const int error = errno;
    Close(folder);
    if (synced != 0) {
        if (failed)
            *failed = Call::Fsync;
        errno = error;
        return -1;
    }
    return 0;
}

} // namespace

int SyncFolderOf(const QString &path, Call *failed)
{
    return syncOpenFolder(OpenFolder(FolderOf(path)), failed);
}

int SyncFolder(int folder, const QString &path, Call *failed)
{
    int fd = -1;
    // Reopens "." through the descriptor, giving a new descriptor that syncOpenFolder closes while
    // the caller keeps its own.
    if (!fails(Call::OpenFolder, FolderOf(path))) {
        do {
            fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (fd == -1 && errno == EINTR);
    }
    return syncOpenFolder(fd, failed);
}

int Rename(const QString &from, const QString &to)
{
    return RenameIn(AT_FDCWD, from, to);
}

int RenameIn(int folder, const QString &from, const QString &to)
{
    if (fails(Call::Rename, from, to))
        return -1;
    // A plain rename replaces an existing target.
    return ::renameat(folder, nameIn(folder, from).constData(), folder, nameIn(folder, to).constData());
}

int RenameNoReplace(const QString &from, const QString &to)
{
    return RenameNoReplaceIn(AT_FDCWD, from, to);
}

int RenameNoReplaceIn(int folder, const QString &from, const QString &to)
{
    if (fails(Call::RenameNoReplace, from, to))
        return -1;
    return renameWithFlags(folder, nameIn(folder, from), nameIn(folder, to), RENAME_NOREPLACE);
}

int Exchange(const QString &a, const QString &b)
{
    return ExchangeIn(AT_FDCWD, a, b);
}

int ExchangeIn(int folder, const QString &a, const QString &b)
{
    if (fails(Call::Exchange, a, b))
        return -1;
    return renameWithFlags(folder, nameIn(folder, a), nameIn(folder, b), RENAME_EXCHANGE);
}

int Link(const QString &from, const QString &to)
{
    return LinkIn(AT_FDCWD, from, to);
}

int LinkIn(int folder, const QString &from, const QString &to)
{
    if (fails(Call::Link, from, to))
        return -1;
    return ::linkat(folder, nameIn(folder, from).constData(), folder, nameIn(folder, to).constData(), 0);
}

int MoveToFreeName(const QString &from, const QString &to, Call *failed)
{
    return MoveToFreeNameIn(AT_FDCWD, from, to, failed);
}

int MoveToFreeNameIn(int folder, const QString &from, const QString &to, Call *failed)
{
    const auto fail = [failed](Call call, int error) {
        if (failed)
            *failed = call;
        errno = error;
        return -1;
    };
    if (RenameNoReplaceIn(folder, from, to) == 0)
        return 0;
    // Only EINVAL and ENOSYS, meaning the flag or the call is not supported, lead to the link
    // fallback; EEXIST and other errors are returned.
    if (errno != EINVAL && errno != ENOSYS)
        return fail(Call::RenameNoReplace, errno);
    // A file system without the no-replace flag: a second name for the file,
    // which link() gives only where none is, then the first name goes.
    if (LinkIn(folder, from, to) != 0)
        return fail(Call::Link, errno);
    // When the old name cannot be removed, the new link is dropped so the file keeps only its old
    // name, and the unlink error is reported.
    if (UnlinkIn(folder, from) != 0) {
        const int error = errno;
        ::unlinkat(folder, nameIn(folder, to).constData(), 0);
        return fail(Call::Unlink, error);
    }
    return 0;
}

int Unlink(const QString &path)
{
    return UnlinkIn(AT_FDCWD, path);
}

int UnlinkIn(int folder, const QString &path)
{
    if (fails(Call::Unlink, path))
        return -1;
    return ::unlinkat(folder, nameIn(folder, path).constData(), 0);
}

int UnlinkIfCarries(int folder, const QString &path, dev_t device, ino_t inode)
{
    struct stat st;
    if (LstatIn(folder, path, &st) != 0)
        return -1;
    // A different object under the name is left in place, and ESTALE is returned.
    if (st.st_dev != device || st.st_ino != inode) {
        errno = ESTALE;
        return -1;
    }
    return UnlinkIn(folder, path);
}

int Lstat(const QString &path, struct stat *st)
{
    return LstatIn(AT_FDCWD, path, st);
}

int LstatIn(int folder, const QString &path, struct stat *st)
{
    if (fails(Call::Stat, path))
        return -1;
    // AT_SYMLINK_NOFOLLOW: a link is described itself, not its target.
    return ::fstatat(folder, nameIn(folder, path).constData(), st, AT_SYMLINK_NOFOLLOW);
}

int Fstat(int fd, struct stat *st)
{
    if (fails(Call::Fstat))
        return -1;
    return ::fstat(fd, st);
}

int Chmod(const QString &path, mode_t mode)
{
    if (fails(Call::Chmod, path))
        return -1;
    return ::chmod(encoded(path).constData(), mode);
}

int Fchmod(int fd, mode_t mode)
{
    if (fails(Call::Chmod))
        return -1;
    return ::fchmod(fd, mode);
}

int Lchown(const QString &path, uid_t uid, gid_t gid)
{
    if (fails(Call::Chown, path))
        return -1;
    return ::lchown(encoded(path).constData(), uid, gid);
}

int Fchown(int fd, uid_t uid, gid_t gid)
{
    if (fails(Call::Chown))
        return -1;
    return ::fchown(fd, uid, gid);
}

int CopyPermissions(int fd, const struct stat &like, Call *failed)
{
    const auto fail = [failed](Call call) {
        if (failed)
            *failed = call;
        return -1;
    };
    // When the owner cannot be set, only the group is tried; failures are ignored here, and the
    // Fstat below shows which group took.
    if (Fchown(fd, like.st_uid, like.st_gid) != 0)
        Fchown(fd, uid_t(-1), like.st_gid);
    struct stat now;
    if (Fstat(fd, &now) != 0)
        return fail(Call::Fstat);
    // Copies only permission bits and never lets others write: a mode of 0666 within
    // kPermissionBits becomes 0664.
    mode_t mode = like.st_mode & kPermissionBits & ~mode_t(S_IWOTH);
    // When the group did not change, the group bits are dropped so the file's actual group gets no
    // access meant for like's group: 0664 becomes 0604.
    if (now.st_gid != like.st_gid)
        mode &= ~mode_t(S_IRWXG);
    if (Fchmod(fd, mode) != 0)
        return fail(Call::Chmod);
    return 0;
}

bool IsMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    // One extra slot in case a group was added between the two getgroups calls.
    std::vector<gid_t> groups(std::size_t(count) + 1);
    const int got = ::getgroups(int(groups.size()), groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

int ShareWithOwnGroup(int fd, const struct stat &like, Call *failed)
{
    const auto fail = [failed](Call call) {
        if (failed)
            *failed = call;
        return -1;
    };
    // Starts at owner-only 0600; group read and write are added only when the group change took,
    // so like 0660 in a group of the user gives 0660.
    mode_t mode = S_IRUSR | S_IWUSR;
    if (IsMemberOf(like.st_gid) && Fchown(fd, uid_t(-1), like.st_gid) == 0) {
        struct stat now;
        if (Fstat(fd, &now) != 0)
            return fail(Call::Fstat);
        if (now.st_gid == like.st_gid)
            mode |= like.st_mode & (S_IRGRP | S_IWGRP);
    }
    if (Fchmod(fd, mode) != 0)
        return fail(Call::Chmod);
    return 0;
}

int SetAccessTime(const QString &path, const struct timespec &atime)
{
    if (fails(Call::SetTimes, path))
        return -1;
    // Changes only the access time; UTIME_OMIT keeps the modification time.
    const struct timespec times[2] = {atime, {0, UTIME_OMIT}};
    return ::utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

int ListUserXattrs(const QString &path, QList<Xattr> *out)
{
    out->clear();
    if (fails(Call::ListXattr, path))
        return -1;
    const QByteArray name = encoded(path);
    QByteArray names;
    for (;;) {
        const ssize_t size = ::llistxattr(name.constData(), nullptr, 0);
        // A file system without extended attributes counts as having none.
        if (size < 0)
            return (errno == ENOTSUP) ? 0 : -1;
        if (size == 0)
            return 0;
        names.resize(size);
        const ssize_t got = ::llistxattr(name.constData(), names.data(), size_t(size));
        if (got >= 0) {
            names.resize(got);
            break;
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return -1;
    }
    // The list is NUL-separated; names without the "user." prefix, including the empty piece after
    // the last NUL, are skipped.
    for (const QByteArray &attribute : names.split('\0')) {
        if (!isUserAttribute(attribute))
            continue;
        if (fails(Call::GetXattr, path))
            return -1;
        QByteArray value;
        for (;;) {
            const ssize_t size = ::lgetxattr(name.constData(), attribute.constData(), nullptr, 0);
            if (size < 0) {
                if (errno == ENODATA) // removed meanwhile
                    break;
                return -1;
            }
            // The same size-then-read loop as for the names: ERANGE means the value grew, so the
            // size is asked again.
            value.resize(size);
            const ssize_t got = ::lgetxattr(name.constData(), attribute.constData(), value.data(), size_t(size));
            if (got >= 0) {
                value.resize(got);
                out->append({attribute, value});
                break;
            }
            if (errno != ERANGE)
                return -1;
        }
    }
    return 0;
}

int SetXattr(const QString &path, const Xattr &attribute)
{
    if (fails(Call::SetXattr, path))
        return -1;
    // Flags 0: the attribute is created or replaced.
    return ::lsetxattr(encoded(path).constData(), attribute.name.constData(), attribute.value.constData(),
                       size_t(attribute.value.size()), 0);
}

int RemoveXattr(const QString &path, const QByteArray &name)
{
    if (fails(Call::RemoveXattr, path))
        return -1;
    return ::lremovexattr(encoded(path).constData(), name.constData());
}

int ExchangeSupported(const QString &folder)
{
    return ExchangeSupportedIn(AT_FDCWD, folder);
}

int ExchangeSupportedIn(int folder, const QString &path)
{
    // A forced setting answers without probing; Objects and FilesOnly both count as supported.
    switch (CurrentExchangeSupport()) {
    case ExchangeSupport::Objects:
    case ExchangeSupport::FilesOnly:
        return 1;
    case ExchangeSupport::None:
        return 0;
    case ExchangeSupport::Probe:
        break;
    }
    struct stat st;
    // The volume is known by its device number, found from the path or from the descriptor.
    if ((folder == AT_FDCWD ? ::stat(encoded(path).constData(), &st) : ::fstat(folder, &st)) != 0)
        return -1;
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        // A volume probed before is answered from the cache.
        const auto known = s.exchangeByVolume.constFind(st.st_dev);
        if (known != s.exchangeByVolume.cend())
            return *known;
    }
    // The probe runs without the lock, so two threads may both probe one volume; each then inserts
    // its answer and counts a trial.
    const int answer = tryExchange(folder, path);
    // Only 1 and 0 are cached and counted; after -1 the volume is probed again next time.
    if (answer >= 0) {
        QMutexLocker lock(&s.mutex);
        s.exchangeByVolume.insert(st.st_dev, answer);
        ++s.exchangeTrials;
    }
    return answer;
}

int ExchangeTrials()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.exchangeTrials;
}

void ForgetExchangeSupport()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Clears only the per-volume cache; the trial count is kept.
    s.exchangeByVolume.clear();
}


quint64 TempNumber()
{
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        // Numbers queued by ScopedTempNumbers are handed out first, in order; after them come
        // random numbers below 10^12, which fit twelve digits.
        if (!s.tempNumbers.isEmpty())
            return s.tempNumbers.takeFirst();
    }
    return QRandomGenerator::global()->bounded(Q_UINT64_C(1000000000000));
}

ScopedFault::ScopedFault(Call call, int error, int skip, int count, const QString &path)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Ids only increase, so the destructor removes exactly its own fault.
    m_id = s.nextId++;
    s.faults.append({m_id, call, error, skip, count, path});
}

ScopedFault::~ScopedFault()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.faults.removeIf([this](const Fault &f) { return f.id == m_id; });
}

int ScopedFault::Hits() const
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    for (const Fault &f : s.faults) {
        if (f.id == m_id)
            return f.hits;
    }
    // 0 when the fault is no longer in the list.
    return 0;
}

ScopedCallWatch::ScopedCallWatch(std::function<void(Call)> watch)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // One watcher at a time: a new one replaces any set before, and the destructor clears
    // whichever is set.
    s.watch = std::move(watch);
}

ScopedCallWatch::~ScopedCallWatch()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.watch = nullptr;
}

ScopedExchangeSupport::ScopedExchangeSupport(ExchangeSupport support)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The previous setting is saved so that nested scopes restore in order.
    m_previous = s.support;
    s.support = support;
}

ScopedExchangeSupport::~ScopedExchangeSupport()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.support = m_previous;
}

ExchangeSupport CurrentExchangeSupport()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.support;
}

ScopedTempNumbers::ScopedTempNumbers(const QList<quint64> &numbers)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Replaces any queued numbers; the destructor empties the queue instead of restoring it.
    s.tempNumbers = numbers;
}

ScopedTempNumbers::~ScopedTempNumbers()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.tempNumbers.clear();
}

} // namespace FilePlatform
