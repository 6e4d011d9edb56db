#include "files/SafeSave.h"

#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "files/FileManager.h"
#include "files/FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;
constexpr int kTempDigits = 12;

[[noreturn]] void raise(const QString &function, int error)
{
    throw MacOSException(function, error, MacOSException::StandardMessage(function, error));
}

// A failure of the save of target: the message names the file not saved.
[[noreturn]] void raiseFor(const QString &target, const QString &function, int error)
{
    throw MacOSException(function, error, MacOSException::FileMessage(target, function, error));
}

[[noreturn]] void invalidTarget(const QString &text)
{
    throw InvalidParameterException(QStringLiteral("SafeSave"), QStringLiteral("Open"), text);
}

// Whether an absolute path (or a link's text) ends in a name, not in a
// folder: not in "/", ".", "..".
bool namesFile(const QString &path)
{
    const QString name = FilePlatform::NameOf(path);
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool sameFile(const struct stat &st, dev_t device, ino_t inode)
{
    return st.st_dev == device && st.st_ino == inode;
}

// What the save and its device share: the temporary file's descriptor
// (owned by the save), the writes not yet handed to it, the first error, and
// the bytes written against the largest the file may be.
struct TempFileState
{
    int fd = -1;
    int error = 0;
    QByteArray buffer;
    qint64 written = 0;
    qint64 largest = -1; // no bound
    bool tooLarge = false;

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
        if (largest >= 0 && size > largest - written) {
            tooLarge = true;
            return Fail(EFBIG);
        }
        written += size;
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
    SafeSave::Target target;
    bool resolved = false;
    struct timespec started = {};
    QString temp;
    dev_t tempDevice = 0; // of the temporary file made
    ino_t tempInode = 0;
    int fd = -1;
    int folder = -1; // the target's folder, from Open() on
    Stage stage = Stage::Idle;
    Method method = Method::None;
    qint64 largest = -1;
    std::shared_ptr<TempFileState> file;

    // Drops the unfinished temporary file and raises.
    [[noreturn]] void abandon(const QString &function, int error)
    {
        discard();
        raiseFor(target.path, function, error);
    }

    void discard()
    {
        if (file)
            file->fd = -1;
        if (fd >= 0) {
            FilePlatform::Close(fd);
            fd = -1;
        }
        if (stage == Stage::Writing || stage == Stage::Replacing)
            removeTemp();
        stage = Stage::Done;
    }

    // Removes the temporary file this save made, through the folder itself
    // (should another folder have taken its name, the file is still found),
    // and only while its name still carries that file.
    void removeTemp()
    {
        if (!temp.isEmpty())
            FilePlatform::UnlinkIfCarries(folder, temp, tempDevice, tempInode);
    }

    // Removes the temporary file made at name a moment ago, whose
    // descriptor could not tell which file it is: the name, looked at
    // through the folder, goes only while it carries what this save made,
    // an empty plain file of the user's own with no other name.
    void removeJustMade(const QString &name)
    {
        struct stat st;
        if (FilePlatform::LstatIn(folder, name, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_size == 0 && st.st_nlink == 1)
            FilePlatform::UnlinkIfCarries(folder, name, st.st_dev, st.st_ino);
    }

    // Whether the resolved target is still what carries its name, in the
    // same folder; st receives what carries it. A name that was free may
    // have been taken meanwhile: the move that never replaces a file tells.
    // Anything else drops the unfinished temporary file and raises.
    bool unchanged(const QString &method, struct stat *st)
    {
        const QString &path = target.path;
        struct stat now;
        if (FilePlatform::Lstat(FilePlatform::FolderOf(path), &now) != 0
            || !sameFile(now, target.folderDevice, target.folderInode))
            replacedMeanwhile(method);
        const bool exists = FilePlatform::LstatIn(folder, path, st) == 0;
        if (!exists && errno != ENOENT)
            abandon(QStringLiteral("lstat"), errno);
        if (target.exists && (!exists || !sameFile(*st, target.device, target.inode)))
            replacedMeanwhile(method);
        if (target.exists && !S_ISREG(st->st_mode)) {
            discard();
            throw InvalidParameterException(QStringLiteral("SafeSave"), method,
                                            QStringLiteral("the target must be a plain file"));
        }
        return exists;
    }

    void resolve()
    {
        if (!resolved) {
            target = SafeSave::Resolve(requested);
            resolved = true;
        }
    }

    [[noreturn]] void replacedMeanwhile(const QString &method)
    {
        discard();
        throw InvalidParameterException(QStringLiteral("SafeSave"), method,
                                        QStringLiteral("%1 is no longer the file this save began with (it, or "
                                                       "its folder, was replaced or removed meanwhile); it is "
                                                       "left as it is")
                                            .arg(target.path));
    }

    // Puts the complete temporary file in place of the existing target
    // (described by st) by method, or raises.
    void replace(Method method, const struct stat &st)
    {
        try {
            if (method == Method::ExchangeObjects)
                FileManager::ExchangeObjects(temp, target.path, folder);
            else if (method == Method::ExchangeFiles)
                FileManager::ExchangeFiles(temp, target.path, folder);
            else if (FilePlatform::RenameIn(folder, temp, target.path) != 0)
                raise(QStringLiteral("rename"), errno);
        } catch (const MacOSException &e) {
            // The message names the file not saved, and says why in plain
            // words where a shared folder refused.
            QString message = QDir::toNativeSeparators(target.path) + QStringLiteral(": ") + e.Describe();
            if (const QString why = refusedBySticky(e.ErrorCode(), st); !why.isEmpty())
                message += QLatin1Char(' ') + why;
            throw MacOSException(e.FunctionName(), e.ErrorCode(), message);
        }
    }

    // Why a replacement refused with error is not permitted, in plain
    // words, when the reason is the folder's: a folder with the sticky bit
    // (a shared folder, as /tmp) lets only a file's owner, or the folder's,
    // replace or remove it. Else an empty text.
    QString refusedBySticky(int error, const struct stat &st) const
    {
        struct stat folderStat;
        const uid_t me = ::geteuid();
        if ((error != EPERM && error != EACCES) || ::fstat(folder, &folderStat) != 0
            || !(folderStat.st_mode & S_ISVTX) || st.st_uid == me || folderStat.st_uid == me)
            return QString();
        return QStringLiteral("%1 belongs to another user, and its folder lets only the owner of a file "
                              "replace it.")
            .arg(QDir::toNativeSeparators(target.path));
    }
};

SafeSave::SafeSave(const QString &target) : d(std::make_unique<Private>())
{
    d->requested = target;
    ::clock_gettime(CLOCK_REALTIME, &d->started);
}

SafeSave::SafeSave(const Target &target) : d(std::make_unique<Private>())
{
    d->requested = target.path;
    d->target = target;
    d->resolved = true;
    ::clock_gettime(CLOCK_REALTIME, &d->started);
}

SafeSave::~SafeSave()
{
    if (d->stage != Private::Stage::Done)
        d->discard();
    if (d->folder >= 0)
        ::close(d->folder);
}

SafeSave::Target SafeSave::Resolve(const QString &path)
{
    if (path.isEmpty())
        invalidTarget(QStringLiteral("the target cannot be nil"));
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    if (!namesFile(absolute))
        invalidTarget(QStringLiteral("the target must name a file"));

    // Component by component, each looked at through a descriptor that
    // does not follow it, so that what is checked is what is followed.
    FilePlatform::Descriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat;
    if (!folder.valid() || ::fstat(folder.get(), &folderStat) != 0)
        invalidTarget(QStringLiteral("the target's folder must exist"));
    QStringList realFolder;
    QStringList pending = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int links = 0;
    QString lastLink; // the link the last name came from
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        const bool last = pending.isEmpty();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            FilePlatform::Descriptor parent(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!parent.valid() || ::fstat(parent.get(), &folderStat) != 0)
                invalidTarget(QStringLiteral("the target's folder must exist"));
            folder = std::move(parent);
            if (!realFolder.isEmpty())
                realFolder.removeLast();
            continue;
        }

        const QString itemPath = QLatin1Char('/') + (realFolder + QStringList{name}).join(QLatin1Char('/'));
        FilePlatform::Descriptor item(::openat(folder.get(), QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!item.valid() || ::fstat(item.get(), &st) != 0) {
            const int error = errno;
            if (!last)
                invalidTarget(QStringLiteral("the target's folder must exist"));
            if (error != ENOENT)
                raise(QStringLiteral("open"), error);
            if (!lastLink.isEmpty())
                throw MacOSException(QStringLiteral("open"), ENOENT,
                                     QStringLiteral("SafeSave.Open: the link %1 names %2, which does not exist, "
                                                    "and no file is made through a link.")
                                         .arg(lastLink, itemPath));
            Target target;
            target.path = itemPath;
            target.folderDevice = folderStat.st_dev;
            target.folderInode = folderStat.st_ino;
            return target;
        }

        if (S_ISLNK(st.st_mode)) {
            if (st.st_uid != ::geteuid() && st.st_uid != 0 && st.st_uid != folderStat.st_uid)
                throw MacOSException(QStringLiteral("open"), EACCES,
                                     QStringLiteral("SafeSave.Open: the link %1 is not followed: it belongs "
                                                    "neither to the user nor to the owner of its folder.")
                                         .arg(itemPath));
            if (++links > kMaxLinks)
                raise(QStringLiteral("readlink"), ELOOP);
            char buffer[PATH_MAX];
            const ssize_t length = ::readlinkat(item.get(), "", buffer, sizeof buffer);
            if (length < 0)
                raise(QStringLiteral("readlink"), errno);
            if (length == ssize_t(sizeof buffer))
                raise(QStringLiteral("readlink"), ENAMETOOLONG);
            const QString link = QFile::decodeName(QByteArray(buffer, length));
            if (last && !namesFile(link))
                invalidTarget(QStringLiteral("the target must name a file"));
            if (link.startsWith(QLatin1Char('/'))) {
                FilePlatform::Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!root.valid() || ::fstat(root.get(), &folderStat) != 0)
                    invalidTarget(QStringLiteral("the target's folder must exist"));
                folder = std::move(root);
                realFolder.clear();
            }
            pending = link.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            if (last)
                lastLink = itemPath;
            continue;
        }

        if (last) {
            Target target;
            target.path = itemPath;
            target.exists = true;
            target.device = st.st_dev;
            target.inode = st.st_ino;
            target.folderDevice = folderStat.st_dev;
            target.folderInode = folderStat.st_ino;
            return target;
        }
        if (!S_ISDIR(st.st_mode))
            invalidTarget(QStringLiteral("the target's folder must exist"));
        folder = std::move(item);
        folderStat = st;
        realFolder.append(name);
    }
    invalidTarget(QStringLiteral("the target must name a file"));
}

int SafeSave::OpenFolder(const Target &target, int flags)
{
    return FilePlatform::OpenCheckedFolder(FilePlatform::FolderOf(target.path), target.folderDevice,
                                           target.folderInode, flags);
}

namespace {

// The existing target's folder as resolved, for names in it: a descriptor
// to close, or -1 with *why saying why not, in words.
int targetFolder(const SafeSave::Target &target, QString *why)
{
    if (!target.exists) {
        *why = QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(target.path));
        return -1;
    }
    const int folder = SafeSave::OpenFolder(target, O_PATH);
    if (folder < 0)
        *why = MacOSException::StandardMessage(QStringLiteral("open"), errno);
    return folder;
}

// Why st, what carries the target's name now, is not the very plain file
// resolved; an empty text when it is.
QString notTheTarget(const SafeSave::Target &target, const struct stat &st)
{
    const QString shown = QDir::toNativeSeparators(target.path);
    if (!sameFile(st, target.device, target.inode))
        return QStringLiteral("%1 is no longer the file it was (it was replaced meanwhile)").arg(shown);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 is not a plain file").arg(shown);
    return QString();
}

} // namespace

int SafeSave::OpenTarget(const Target &target, int flags, struct stat *st, QString *why)
{
    const auto refuse = [why](const QString &text) {
        *why = text;
        return -1;
    };
    const FilePlatform::Descriptor folder(targetFolder(target, why));
    if (!folder.valid())
        return -1;
    const QByteArray name = QFile::encodeName(FilePlatform::NameOf(target.path));
    // Looked at first without opening it, then opened and looked at again:
    // opening a device or a FIFO is not harmless.
    for (const bool opening : {false, true}) {
        const int fd = ::openat(folder.get(), name.constData(),
                                opening ? flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
                                        : O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return refuse(MacOSException::StandardMessage(QStringLiteral("open"), errno));
        FilePlatform::Descriptor item(fd);
        if (::fstat(item.get(), st) != 0)
            return refuse(MacOSException::StandardMessage(QStringLiteral("fstat"), errno));
        if (const QString reason = notTheTarget(target, *st); !reason.isEmpty())
            return refuse(reason);
        if (opening)
            return item.release();
    }
    return -1;
}

bool SafeSave::RemoveTarget(const Target &target, QString *why)
{
    const auto refuse = [why](const QString &text) {
        *why = text;
        return false;
    };
    const FilePlatform::Descriptor folder(targetFolder(target, why));
    if (!folder.valid())
        return false;
    const QString name = FilePlatform::NameOf(target.path);
    struct stat st;
    if (FilePlatform::LstatIn(folder.get(), name, &st) != 0)
        return refuse(MacOSException::StandardMessage(QStringLiteral("lstat"), errno));
    if (const QString reason = notTheTarget(target, st); !reason.isEmpty())
        return refuse(reason);
    if (FilePlatform::UnlinkIn(folder.get(), name) != 0)
        return refuse(MacOSException::StandardMessage(QStringLiteral("unlink"), errno));
    return true;
}

QString SafeSave::RealTarget(const QString &path)
{
    return Resolve(path).path;
}

QString SafeSave::TempNamePrefix(const QString &targetName, bool *exact)
{
    // "Temp" and twelve digits after it; the whole within a name's limit.
    const QString suffix = QStringLiteral(".Temp");
    const QString prefix = FilePlatform::FittedName(targetName, suffix, FilePlatform::kLongestName - kTempDigits);
    if (exact)
        *exact = prefix.size() == targetName.size() + suffix.size();
    return prefix;
}

QString SafeSave::NewTempName(const QString &target)
{
    // A name cut to fit may come out as the target's own: another number.
    const QString name = FilePlatform::NameOf(target);
    const QString prefix = TempNamePrefix(name);
    QString temp;
    do
        temp = prefix + QStringLiteral("%1").arg(FilePlatform::TempNumber(), kTempDigits, 10, QLatin1Char('0'));
    while (temp == name);
    return FilePlatform::ChildPath(FilePlatform::FolderOf(target), temp);
}

std::unique_ptr<QIODevice> SafeSave::Open()
{
    if (d->stage != Private::Stage::Idle)
        throw RuntimeException(QStringLiteral("SafeSave.Open: the save has been opened already."));
    d->resolve();
    const QString folder = FilePlatform::FolderOf(d->target.path);
    d->folder = OpenFolder(d->target, O_PATH);
    if (d->folder < 0)
        d->replacedMeanwhile(QStringLiteral("Open"));
    struct stat st;
    d->unchanged(QStringLiteral("Open"), &st);

    for (int attempt = 0; attempt < FileManager::kTempNameTries; ++attempt) {
        const QString temp = NewTempName(d->target.path);
        // The owner's alone while it is written: a results file holds the
        // quiz's and the students' passwords.
        const int fd = FilePlatform::OpenIn(d->folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            struct stat made;
            if (FilePlatform::Fstat(fd, &made) != 0) {
                const int error = errno;
                FilePlatform::Close(fd);
                d->removeJustMade(temp);
                raiseFor(d->target.path, QStringLiteral("fstat"), error);
            }
            d->temp = temp;
            d->tempDevice = made.st_dev;
            d->tempInode = made.st_ino;
            d->fd = fd;
            d->stage = Private::Stage::Writing;
            d->file = std::make_shared<TempFileState>();
            d->file->fd = fd;
            d->file->largest = d->largest;
            return std::make_unique<TempFileDevice>(d->file);
        }
        if (errno != EEXIST)
            raiseFor(d->target.path, QStringLiteral("open"), errno);
    }
    throw RuntimeException(QStringLiteral("Unable to create temp file (parent folder %1)").arg(folder));
}

int SafeSave::RemoveLeftovers()
{
    d->resolve();
    bool exact = false;
    const QString prefix = TempNamePrefix(FilePlatform::NameOf(d->target.path), &exact);
    if (!exact)
        return 0; // a cut pattern may be another target's too
    const QString folder = FilePlatform::FolderOf(d->target.path);
    const int fd = OpenFolder(d->target, O_RDONLY);
    if (fd < 0)
        return 0;
    DIR *listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return 0;
    }
    const auto before = [this](const struct timespec &t) {
        return t.tv_sec < d->started.tv_sec || (t.tv_sec == d->started.tv_sec && t.tv_nsec < d->started.tv_nsec);
    };
    const QString ownTemp = FilePlatform::NameOf(d->temp);
    int removed = 0;
    while (const struct dirent *entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(prefix) || name.size() != prefix.size() + kTempDigits || name == ownTemp)
            continue;
        const QStringView digits = QStringView(name).mid(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || !before(st.st_mtim) || !before(st.st_ctim))
            continue;
        if (FilePlatform::UnlinkIn(fd, FilePlatform::ChildPath(folder, name)) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

int SafeSave::Handle() const
{
    return d->fd;
}

int SafeSave::WriteError() const
{
    return d->file ? d->file->error : 0;
}

void SafeSave::SetLargestSize(qint64 bytes)
{
    d->largest = bytes;
    if (d->file)
        d->file->largest = bytes;
}

bool SafeSave::TooLarge() const
{
    return d->file && d->file->tooLarge;
}

void SafeSave::Commit()
{
    if (d->stage != Private::Stage::Writing)
        throw RuntimeException(QStringLiteral("SafeSave.Commit: no temporary file is open."));

    if (!d->file->Drain())
        d->abandon(QStringLiteral("write"), d->file->error);

    struct stat st;
    // A name that was free is taken by a move that never replaces a file,
    // even when another program made one meanwhile.
    const bool exists = d->unchanged(QStringLiteral("Commit"), &st) && d->target.exists;
    // The content is complete: the file gets its final mode now, the
    // target's with its owner and group (without the group's bits where the
    // group could not be had), or that of any new file (0666 less the
    // umask); never writable by others, which a save does not need (it
    // replaces the file) and which would let anyone change it.
    if (exists) {
        FilePlatform::Call failed = FilePlatform::Call::Chmod;
        if (FilePlatform::CopyPermissions(d->fd, st, &failed) != 0) {
            const int error = errno;
            d->abandon(failed == FilePlatform::Call::Fstat ? QStringLiteral("fstat") : QStringLiteral("fchmod"), error);
        }
    } else if (FilePlatform::Fchmod(d->fd, 0666 & ~FilePlatform::CurrentUmask() & ~mode_t(S_IWOTH)) != 0) {
        d->abandon(QStringLiteral("fchmod"), errno);
    }
    if (FilePlatform::Fsync(d->fd) != 0)
        d->abandon(QStringLiteral("fsync"), errno);
    d->file->fd = -1;
    const int fd = d->fd;
    d->fd = -1;
    if (FilePlatform::Close(fd) != 0)
        d->abandon(QStringLiteral("close"), errno);
    Method method = Method::NewFile;
    if (exists) {
        // The volume is the held folder's, and is tried (once) there, so
        // that its scratch files go nowhere else, whatever the folder's path
        // leads to now; the answer is remembered for it.
        method = FileManager::VolumeSupportsFSExchangeObjects(d->temp, d->folder)  ? Method::ExchangeObjects
                 : FileManager::VolumeSupportsFSpExchangeFiles(d->temp, d->folder) ? Method::ExchangeFiles
                                                                                   : Method::Rename;
    }
    // Last, right before the exchange: the file and folder must still be the
    // ones resolved, or the new content goes nowhere.
    d->unchanged(QStringLiteral("Commit"), &st);

    // Everything in the folder checked at Open(), through its descriptor. A
    // failure leaves the target as it was, and the complete temporary file
    // goes too: it holds everything the target would have.
    d->stage = Private::Stage::Replacing;
    try {
        if (exists) {
            d->replace(method, st);
        } else {
            // A file that appears meanwhile is kept, and the save fails.
            FilePlatform::Call failed = FilePlatform::Call::RenameNoReplace;
            if (FilePlatform::MoveToFreeNameIn(d->folder, d->temp, d->target.path, &failed) != 0) {
                const int error = errno;
                raiseFor(d->target.path, FilePlatform::CallName(failed), error);
            }
        }
    } catch (...) {
        d->discard();
        throw;
    }
    d->method = exists ? method : Method::NewFile;
    if (d->method == Method::ExchangeObjects || d->method == Method::ExchangeFiles)
        FilePlatform::UnlinkIn(d->folder, d->temp); // the old content; a file left over does no harm
    d->stage = Private::Stage::Done;

    // The new name must reach the disk too. A file system that cannot flush
    // a folder (or a folder the user may not read) is no failure. From here
    // on the target holds the new content: a failure says so.
    FilePlatform::Call failed = FilePlatform::Call::OpenFolder;
    if (FilePlatform::SyncFolder(d->folder, d->target.path, &failed) == 0)
        return;
    const int error = errno;
    if (failed == FilePlatform::Call::OpenFolder && (error == EACCES || error == EPERM))
        return;
    if (failed == FilePlatform::Call::Fsync && (error == EINVAL || error == ENOTSUP || error == EROFS))
        return;
    throw FolderSyncException(FilePlatform::CallName(failed), error);
}

const QString &SafeSave::TargetPath() const
{
    return d->target.path;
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
