#include "files/SafeSave.h"

#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "files/FileManager.h"
#include "files/FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

[[noreturn]] void raise(const QString &function, int error)
{
    throw MacOSException(function, error, MacOSException::StandardMessage(function, error));
}

[[noreturn]] void invalidTarget(const QString &text)
{
    throw InvalidParameterException(QStringLiteral("SafeSave"), QStringLiteral("Open"), text);
}

// What the save and its device share: the temporary file's descriptor
// (owned by the save), the writes not yet handed to it, and the first error.
struct TempFileState
{
    int fd = -1;
    int error = 0;
    QByteArray buffer;

    bool Fail(int e)
    {
        if (!error)
            error = e ? e : EIO;
        return false;
    }

    // Hands what is buffered to the file; false (with error set) on failure.
    bool Drain()
    {
        if (error)
            return false;
        if (fd < 0)
            return Fail(EBADF);
        if (!buffer.isEmpty() && FilePlatform::WriteAll(fd, buffer.constData(), buffer.size()) < 0)
            return Fail(errno);
        buffer.clear();
        return true;
    }

    bool Write(const char *data, qint64 size)
    {
        if (error)
            return false;
        if (fd < 0)
            return Fail(EBADF);
        if (buffer.size() + size > kBufferSize) {
            if (!Drain())
                return false;
            if (size >= kBufferSize) {
                if (FilePlatform::WriteAll(fd, data, size) < 0)
                    return Fail(errno);
                return true;
            }
        }
        buffer.append(data, size);
        return true;
    }
};

// A write-only, sequential device over the temporary file. It may outlive the
// save; writes after the save has ended fail.
class TempFileDevice : public QIODevice
{
public:
    explicit TempFileDevice(std::shared_ptr<TempFileState> state) : m_state(std::move(state))
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_state->Write(data, size))
            return size;
        setErrorString(MacOSException::StandardMessage(QStringLiteral("write"), m_state->error));
        return -1;
    }

private:
    std::shared_ptr<TempFileState> m_state;
};

} // namespace

struct SafeSave::Private
{
    enum class Stage { Idle, Writing, Replacing, Done };

    QString requested;
    QString target;
    QString temp;
    int fd = -1;
    Stage stage = Stage::Idle;
    Method method = Method::None;
    std::shared_ptr<TempFileState> file;

    // Drops the unfinished temporary file and raises.
    [[noreturn]] void abandon(const QString &function, int error)
    {
        discard();
        raise(function, error);
    }

    void discard()
    {
        if (file)
            file->fd = -1;
        if (fd >= 0) {
            FilePlatform::Close(fd);
            fd = -1;
        }
        if (stage == Stage::Writing && !temp.isEmpty())
            FilePlatform::Unlink(temp);
        stage = Stage::Done;
    }
};

SafeSave::SafeSave(const QString &target) : d(std::make_unique<Private>())
{
    d->requested = target;
}

SafeSave::~SafeSave()
{
    if (d->stage != Private::Stage::Done)
        d->discard();
}

QString SafeSave::RealTarget(const QString &path)
{
    if (path.isEmpty())
        invalidTarget(QStringLiteral("the target cannot be nil"));
    QString current = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    for (int links = 0;; ++links) {
        const QByteArray name = QFile::encodeName(current);
        struct stat st;
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (links == kMaxLinks)
            raise(QStringLiteral("readlink"), ELOOP);
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), buffer, sizeof buffer);
        if (length < 0)
            raise(QStringLiteral("readlink"), errno);
        if (length == ssize_t(sizeof buffer))
            raise(QStringLiteral("readlink"), ENAMETOOLONG);
        const QString link = QFile::decodeName(QByteArray(buffer, length));
        current = link.startsWith(QLatin1Char('/')) ? link : FilePlatform::FolderOf(current) + QLatin1Char('/') + link;
    }
    const QString name = FilePlatform::NameOf(current);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        invalidTarget(QStringLiteral("the target must name a file"));
    char *folder = ::realpath(QFile::encodeName(FilePlatform::FolderOf(current)).constData(), nullptr);
    if (!folder)
        invalidTarget(QStringLiteral("the target's folder must exist"));
    QString real = QFile::decodeName(folder);
    std::free(folder);
    return real.endsWith(QLatin1Char('/')) ? real + name : real + QLatin1Char('/') + name;
}

std::unique_ptr<QIODevice> SafeSave::Open()
{
    if (d->stage != Private::Stage::Idle)
        throw RuntimeException(QStringLiteral("SafeSave.Open: the save has been opened already."));
    d->target = RealTarget(d->requested);
    struct stat st;
    if (FilePlatform::Lstat(d->target, &st) == 0 && !S_ISREG(st.st_mode))
        invalidTarget(QStringLiteral("the target must be a plain file"));

    const QString folder = FilePlatform::FolderOf(d->target);
    for (int attempt = 0; attempt < FileManager::kTempNameTries; ++attempt) {
        const QString temp = FileManager::GetTempFile(folder);
        if (temp.isEmpty())
            invalidTarget(QStringLiteral("the target's folder must exist"));
        // The owner's alone while it is written: a results file holds the
        // quiz's and the students' passwords.
        const int fd = FilePlatform::Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            d->temp = temp;
            d->fd = fd;
            d->stage = Private::Stage::Writing;
            d->file = std::make_shared<TempFileState>();
            d->file->fd = fd;
            return std::make_unique<TempFileDevice>(d->file);
        }
        if (errno != EEXIST)
            raise(QStringLiteral("open"), errno);
    }
    throw RuntimeException(QStringLiteral("Unable to create temp file (parent folder %1)").arg(folder));
}

int SafeSave::Handle() const
{
    return d->fd;
}

int SafeSave::WriteError() const
{
    return d->file ? d->file->error : 0;
}

void SafeSave::Commit()
{
    if (d->stage != Private::Stage::Writing)
        throw RuntimeException(QStringLiteral("SafeSave.Commit: no temporary file is open."));

    if (!d->file->Drain())
        d->abandon(QStringLiteral("write"), d->file->error);

    struct stat st;
    const bool exists = FilePlatform::Lstat(d->target, &st) == 0;
    if (!exists && errno != ENOENT)
        d->abandon(QStringLiteral("lstat"), errno);
    // The content is complete: the file gets its final mode now, the
    // target's, or that of any new file (0666 less the umask).
    mode_t mode = 0666 & ~FilePlatform::CurrentUmask();
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            d->discard();
            invalidTarget(QStringLiteral("the target must be a plain file"));
        }
        // The owner first (as far as permitted): a change of owner clears
        // the set-id bits that chmod sets.
        if (FilePlatform::Fchown(d->fd, st.st_uid, st.st_gid) != 0)
            FilePlatform::Fchown(d->fd, uid_t(-1), st.st_gid);
        mode = st.st_mode & kPermissionBits;
    }
    if (FilePlatform::Fchmod(d->fd, mode) != 0)
        d->abandon(QStringLiteral("fchmod"), errno);
    if (FilePlatform::Fsync(d->fd) != 0)
        d->abandon(QStringLiteral("fsync"), errno);
    d->file->fd = -1;
    const int fd = d->fd;
    d->fd = -1;
    if (FilePlatform::Close(fd) != 0)
        d->abandon(QStringLiteral("close"), errno);

    // From here on the temporary file is complete: a failure leaves it.
    d->stage = Private::Stage::Replacing;
    if (exists) {
        if (FileManager::VolumeSupportsFSExchangeObjects(d->temp)) {
            FileManager::ExchangeObjects(d->temp, d->target);
            d->method = Method::ExchangeObjects;
        } else if (FileManager::VolumeSupportsFSpExchangeFiles(d->temp)) {
            FileManager::ExchangeFiles(d->temp, d->target);
            d->method = Method::ExchangeFiles;
        } else {
            if (FilePlatform::Rename(d->temp, d->target) != 0)
                raise(QStringLiteral("rename"), errno);
            d->method = Method::Rename;
        }
        if (d->method != Method::Rename)
            FilePlatform::Unlink(d->temp); // the old content; a file left over does no harm
    } else {
        // A file that appears meanwhile is kept, and the save fails.
        FilePlatform::Call failed = FilePlatform::Call::RenameNoReplace;
        if (FilePlatform::MoveToFreeName(d->temp, d->target, &failed) != 0) {
            const int error = errno;
            raise(FilePlatform::CallName(failed), error);
        }
        d->method = Method::NewFile;
    }
    d->stage = Private::Stage::Done;

    // The new name must reach the disk too. A file system that cannot flush
    // a folder (or a folder the user may not read) is no failure. From here
    // on the target holds the new content: a failure says so.
    const int folder = FilePlatform::OpenFolder(FilePlatform::FolderOf(d->target));
    if (folder < 0) {
        if (errno != EACCES && errno != EPERM)
            throw FolderSyncException(QStringLiteral("open"), errno);
        return;
    }
    const int synced = FilePlatform::Fsync(folder);
    const int error = errno;
    FilePlatform::Close(folder);
    if (synced != 0 && error != EINVAL && error != ENOTSUP && error != EROFS)
        throw FolderSyncException(QStringLiteral("fsync"), error);
}

const QString &SafeSave::Target() const
{
    return d->target;
}

const QString &SafeSave::TempFile() const
{
    return d->temp;
}

SafeSave::Method SafeSave::CommittedWith() const
{
    return d->method;
}

void SafeSave::Replace(const QString &target, const std::function<void(QIODevice &)> &writer)
{
    SafeSave save(target);
    const std::unique_ptr<QIODevice> out = save.Open();
    writer(*out);
    save.Commit();
}
