#include "files/FilePlatform.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace FilePlatform {
namespace {

struct Fault
{
    int id;
    Call call;
    int error;
    int skip;
    int count;
    int hits = 0;
};

struct State
{
    QMutex mutex;
    QList<Fault> faults;
    int nextId = 1;
    ExchangeSupport support = ExchangeSupport::Probe;
    QList<quint64> tempNumbers;
};

State &state()
{
    static State instance;
    return instance;
}

// The error a test asked this call to fail with, or 0.
int injected(Call call)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    for (qsizetype i = s.faults.size() - 1; i >= 0; --i) {
        Fault &f = s.faults[i];
        if (f.call != call || f.count == 0)
            continue;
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
bool fails(Call call)
{
    if (const int error = injected(call)) {
        errno = error;
        return true;
    }
    return false;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

int renameWithFlags(const QByteArray &from, const QByteArray &to, unsigned flags)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags);
#else
    return int(::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags));
#endif
}

int retryOnInterrupt(int (*call)(int), int fd)
{
    int result;
    do {
        result = call(fd);
    } while (result == -1 && errno == EINTR);
    return result;
}

bool isUserAttribute(const QByteArray &name)
{
    return name.startsWith("user.");
}

// Makes an empty scratch file under a fresh temporary name in folder.
QByteArray makeScratchFile(const QString &folder)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QByteArray path = encoded(folder) + "/Temp"
                                + QByteArray::number(TempNumber()).rightJustified(12, '0');
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace

QString CallName(Call call)
{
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
    if (fails(Call::Open))
        return -1;
    int fd;
    do {
        fd = ::open(encoded(path).constData(), flags | O_CLOEXEC, mode);
    } while (fd == -1 && errno == EINTR);
    return fd;
}

int OpenFolder(const QString &path)
{
    if (fails(Call::OpenFolder))
        return -1;
    return ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

qint64 WriteAll(int fd, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        if (fails(Call::Write))
            return -1;
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        done += n;
    }
    return done;
}

int Fsync(int fd)
{
    if (fails(Call::Fsync))
        return -1;
    return retryOnInterrupt(::fsync, fd);
}

int Close(int fd)
{
    if (const int error = injected(Call::Close)) {
        ::close(fd);
        errno = error;
        return -1;
    }
    // Linux releases the descriptor even when close() reports EINTR.
    return ::close(fd);
}

int Rename(const QString &from, const QString &to)
{
    if (fails(Call::Rename))
        return -1;
    return ::rename(encoded(from).constData(), encoded(to).constData());
}

int RenameNoReplace(const QString &from, const QString &to)
{
    if (fails(Call::RenameNoReplace))
        return -1;
    return renameWithFlags(encoded(from), encoded(to), RENAME_NOREPLACE);
}

int Exchange(const QString &a, const QString &b)
{
    if (fails(Call::Exchange))
        return -1;
    return renameWithFlags(encoded(a), encoded(b), RENAME_EXCHANGE);
}

int Link(const QString &from, const QString &to)
{
    if (fails(Call::Link))
        return -1;
    return ::link(encoded(from).constData(), encoded(to).constData());
}

int Unlink(const QString &path)
{
    if (fails(Call::Unlink))
        return -1;
    return ::unlink(encoded(path).constData());
}

int Lstat(const QString &path, struct stat *st)
{
    if (fails(Call::Stat))
        return -1;
    return ::lstat(encoded(path).constData(), st);
}

int Chmod(const QString &path, mode_t mode)
{
    if (fails(Call::Chmod))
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
    if (fails(Call::Chown))
        return -1;
    return ::lchown(encoded(path).constData(), uid, gid);
}

int Fchown(int fd, uid_t uid, gid_t gid)
{
    if (fails(Call::Chown))
        return -1;
    return ::fchown(fd, uid, gid);
}

int SetAccessTime(const QString &path, const struct timespec &atime)
{
    if (fails(Call::SetTimes))
        return -1;
    const struct timespec times[2] = {atime, {0, UTIME_OMIT}};
    return ::utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

int ListUserXattrs(const QString &path, QList<Xattr> *out)
{
    out->clear();
    if (fails(Call::ListXattr))
        return -1;
    const QByteArray name = encoded(path);
    QByteArray names;
    for (;;) {
        const ssize_t size = ::llistxattr(name.constData(), nullptr, 0);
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
    for (const QByteArray &attribute : names.split('\0')) {
        if (!isUserAttribute(attribute))
            continue;
        if (fails(Call::GetXattr))
            return -1;
        QByteArray value;
        for (;;) {
            const ssize_t size = ::lgetxattr(name.constData(), attribute.constData(), nullptr, 0);
            if (size < 0) {
                if (errno == ENODATA) // removed meanwhile
                    break;
                return -1;
            }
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
    if (fails(Call::SetXattr))
        return -1;
    return ::lsetxattr(encoded(path).constData(), attribute.name.constData(), attribute.value.constData(),
                       size_t(attribute.value.size()), 0);
}

int RemoveXattr(const QString &path, const QByteArray &name)
{
    if (fails(Call::RemoveXattr))
        return -1;
    return ::lremovexattr(encoded(path).constData(), name.constData());
}

int ExchangeSupported(const QString &folder)
{
    switch (CurrentExchangeSupport()) {
    case ExchangeSupport::Objects:
    case ExchangeSupport::FilesOnly:
        return 1;
    case ExchangeSupport::None:
        return 0;
    case ExchangeSupport::Probe:
        break;
    }
    const QByteArray a = makeScratchFile(folder);
    if (a.isEmpty())
        return -1;
    const QByteArray b = makeScratchFile(folder);
    if (b.isEmpty()) {
        const int error = errno;
        ::unlink(a.constData());
        errno = error;
        return -1;
    }
    const int result = renameWithFlags(a, b, RENAME_EXCHANGE);
    const int error = errno;
    ::unlink(a.constData());
    ::unlink(b.constData());
    if (result == 0)
        return 1;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
        return 0;
    errno = error;
    return -1;
}

quint64 TempNumber()
{
    State &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.tempNumbers.isEmpty())
            return s.tempNumbers.takeFirst();
    }
    return QRandomGenerator::global()->bounded(Q_UINT64_C(1000000000000));
}

ScopedFault::ScopedFault(Call call, int error, int skip, int count)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    m_id = s.nextId++;
    s.faults.append({m_id, call, error, skip, count});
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
    return 0;
}

ScopedExchangeSupport::ScopedExchangeSupport(ExchangeSupport support)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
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
    s.tempNumbers = numbers;
}

ScopedTempNumbers::~ScopedTempNumbers()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.tempNumbers.clear();
}

} // namespace FilePlatform
