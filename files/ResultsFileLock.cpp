#include "files/ResultsFileLock.h"

#include "common/MacOSException.h"
#include "common/PlainFiles.h"
#include "common/RuntimeException.h"
#include "files/FileHeaders.h"
#include "files/SafeSave.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// How a lock is made and taken over.
//
// A new lock file is made with O_CREAT|O_EXCL: of readers making it at the
// same moment exactly one succeeds, whatever carried the name before was left
// alone (a link is not followed, a FIFO not opened). Its maker gives it its
// group and mode, takes an exclusive flock() on it and writes its content;
// it holds the flock() until it has removed the file again, and holds no
// lock without it (where another reader has the new file's flock() first,
// the maker removes the file and tries again; see create()). QLockFile does
// the same, so that readers of both kinds exclude each other. Between the
// making and the flock(), and between the flock() and the writing, the file
// is not yet complete: that is why a file that names no process is taken
// over only when it is a few seconds old.
//
// Taking over a stale lock file is the race to think of: two readers see the
// same stale file; one removes it and makes its own; the other, a moment
// later, must not remove the new one. Each taker therefore first takes the
// stale file's flock() (without waiting: when another has it, the lock is
// busy), then, holding it, looks again that the name still carries that
// very file (device and inode) and that it is still stale, and only then
// removes the name, through the folder's descriptor. While one taker holds
// the stale file's flock() no other taker can reach the point of removing
// it; one that opened the stale file before it was removed gets its flock()
// afterwards, finds the name carrying another file (or none) and removes
// nothing. After the removal the taker makes the lock file with O_EXCL like
// any new lock, and a third reader that made it first simply wins. (Renaming
// a complete lock file over the stale one would need a second, temporary
// name in the class's folder, which a reader killed at the wrong moment
// leaves behind; the flock() makes it unnecessary.)
//
// A lock file held can still be removed by hand (by its owner, by root), and
// the next reader then makes a new lock while this one holds the old file.
// Confirm() looks before the save whether the file held is still the one at
// the name.

namespace {

constexpr int kMinRetryMs = 5;
constexpr int kMaxRetryMs = 40;
// How often one try begins again when the name changes under it.
constexpr int kRounds = 3;

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(FilePlatform::NameOf(path));
}

// The file name of a process's executable, as QLockFile reads it to tell
// whether a process number has been given to another program since; empty
// when it cannot be told (a process of another user, say).
QString executableName(qint64 pid)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || length == ssize_t(sizeof buffer))
        return QString();
    QString path = QFile::decodeName(QByteArray(buffer, length));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFileInfo(path).fileName();
}

// What this process writes into its lock file: QLockFile's lines.
QByteArray lockContent()
{
    QString executable = executableName(::getpid());
    if (executable.isEmpty())
        executable = QCoreApplication::applicationName();
    return QByteArray::number(qint64(::getpid())) + '\n' + executable.toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// Who a lock file says holds it.
struct Holder
{
    qint64 pid = 0;
    QString executable;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

// False when the content names no process: empty, cut short before its
// first line ended, or no number there.
bool parseHolder(const QByteArray &content, Holder *holder)
{
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 2)
        return false;
    bool ok = false;
    holder->pid = lines.at(0).toLongLong(&ok);
    if (!ok || holder->pid <= 0)
        return false;
    holder->executable = QString::fromUtf8(lines.at(1));
    holder->host = lines.size() > 2 ? QString::fromUtf8(lines.at(2)) : QString();
    holder->machine = lines.size() > 3 ? lines.at(3) : QByteArray();
    holder->boot = lines.size() > 4 ? lines.at(4) : QByteArray();
    return true;
}

// Whether the holder, on this computer, still runs: its process exists and
// is still the program that made the lock.
bool runs(const Holder &holder)
{
    if (holder.pid > INT_MAX || (::kill(pid_t(holder.pid), 0) == -1 && errno == ESRCH))
        return false;
    const QString now = executableName(holder.pid);
    return now.isEmpty() || now == QFileInfo(holder.executable).fileName();
}

qint64 ageMs(const struct stat &st)
{
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::currentMSecsSinceEpoch() - modified;
}

bool olderThanStaleTime(const struct stat &st)
{
    return std::abs(ageMs(st)) > qint64(ResultsFileLock::kStaleMinutes) * 60 * 1000;
}

// Whether a lock file that nobody holds a flock() on may be taken over.
bool stale(const QByteArray &content, const struct stat &st)
{
    if (olderThanStaleTime(st))
        return true;
    Holder holder;
    if (!parseHolder(content, &holder))
        return ageMs(st) > qint64(ResultsFileLock::kUnfinishedStaleSeconds) * 1000;
    bool sameComputer = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    if (!holder.machine.isEmpty()) {
        sameComputer = holder.machine == QSysInfo::machineUniqueId();
        if (sameComputer && !holder.boot.isEmpty() && holder.boot != QSysInfo::bootUniqueId())
            return true; // made before this computer was last started
    }
    return sameComputer && !runs(holder);
}

// Why a file with content (of size bytes) is no lock file, or an empty text
// where it can be one: whole, or as far as its reader wrote it. *written is
// then what its reader wrote: the content without the zero bytes that some
// file systems (XFS; ext4 with data=writeback) leave where a crash cut the
// write off. Zeros are that only as the file's tail: no lock holds a zero
// byte, so one followed by anything else makes the file no lock.
QString notALock(const QByteArray &content, qint64 size, QByteArray *written)
{
    const QLatin1String header = FileHeaders::KnownHeaderOf(content);
    if (header.size() > 0)
        return FileHeaders::IsQuiz(header) ? QStringLiteral("a quiz file carries its name")
                                           : QStringLiteral("a results file carries its name");
    if (size > ResultsFileLock::kLongestLock)
        return QStringLiteral("a file of %1 bytes carries its name, longer than any lock file").arg(size);
    const QString noLock = QStringLiteral("a file that is no lock file carries its name");
    const qsizetype zeros = content.indexOf('\0');
    if (zeros >= 0 && !std::all_of(content.begin() + zeros, content.end(), [](char c) { return c == '\0'; }))
        return noLock;
    *written = zeros < 0 ? content : content.left(zeros);
    const qsizetype firstLine = written->indexOf('\n');
    const QByteArray number = firstLine < 0 ? *written : written->left(firstLine);
    if (firstLine == 0
        || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return noLock;
    return QString();
}

bool sameFile(const struct stat &a, dev_t device, ino_t inode)
{
    return a.st_dev == device && a.st_ino == inode;
}

// Who owns a file, for a message: the user's name, or "user" and the
// number where the computer has no name for it.
QString userName(uid_t uid)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(qulonglong(uid));
}

// Whether the name in folder carries the file device and inode name.
bool carries(int folder, const QString &path, dev_t device, ino_t inode)
{
    struct stat st;
    return ::fstatat(folder, nameOf(path).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
           && sameFile(st, device, inode);
}

} // namespace

ResultsFileLock::ResultsFileLock(const QString &resultsFile)
    : m_resultsFile(resultsFile),
      m_resolution(resolve(resultsFile)),
      m_path(lockFileOf(resultsFile, m_resolution))
{
}

ResultsFileLock::~ResultsFileLock()
{
    Unlock();
}

ResultsFileLock::Resolution ResultsFileLock::resolve(const QString &resultsFile)
{
    Resolution resolution;
    try {
        resolution.target = SafeSave::Resolve(resultsFile);
    } catch (const RuntimeException &e) {
        resolution.error = e.Message();
    }
    return resolution;
}

QString ResultsFileLock::lockFileOf(const QString &resultsFile, const Resolution &resolution)
{
    // Where the name resolves to nothing, the lock fails where the file would.
    // A name too long for ".lock" gives way at its end, the same way in
    // every reader: they all lock one name.
    const QString file = resolution.target.path.isEmpty() ? resultsFile : resolution.target.path;
    const qsizetype name = file.lastIndexOf(QLatin1Char('/')) + 1;
    return file.left(name) + LockNameOf(file.mid(name));
}

QString ResultsFileLock::LockNameOf(const QString &name)
{
    const QString suffix = QStringLiteral(".lock");
    const QString lock = FilePlatform::FittedName(name, suffix);
    // A name of 255 bytes that ends in ".lock" would be its own lock, which
    // a taker of stale locks looks at and a reader's Unlock() removes: its
    // lock gives way one byte more, and is another name.
    if (lock == name)
        return FilePlatform::FittedName(name, suffix, FilePlatform::kLongestName - 1);
    return lock;
}

QString ResultsFileLock::LockFileFor(const QString &resultsFile)
{
    return lockFileOf(resultsFile, resolve(resultsFile));
}

const QString &ResultsFileLock::LockFile() const
{
    return m_path;
}

const QString &ResultsFileLock::ResultsFile() const
{
    return m_resultsFile;
}

const SafeSave::Target &ResultsFileLock::Target() const
{
    return m_resolution.target;
}

bool ResultsFileLock::Lock(int timeoutMs)
{
    if (IsLocked())
        return true;
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(std::chrono::milliseconds(timeoutMs)));
    for (;;) {
        m_error.clear();
        m_busyWhy.clear();
        const Outcome outcome = tryOnce();
        m_busy = outcome == Outcome::Busy;
        if (!m_busy)
            m_busyFor.invalidate();
        else if (!m_busyFor.isValid())
            m_busyFor.start();
        if (outcome == Outcome::Taken)
            return takeFile();
        if (outcome == Outcome::Failed || timeoutMs == 0 || deadline.hasExpired())
            return false;
        // Short, slightly random waits between tries: another reader holds
        // the lock only for one merge and save. Only for callers that may
        // block; the user-interface thread tries once at a time.
        qint64 pause = QRandomGenerator::global()->bounded(kMinRetryMs, kMaxRetryMs);
        if (!deadline.isForever())
            pause = std::min(pause, std::max<qint64>(deadline.remainingTime(), 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

ResultsFileLock::Outcome ResultsFileLock::tryOnce()
{
    if (m_resolution.target.path.isEmpty()) {
        m_error = QStringLiteral("The results file cannot be locked: %1").arg(m_resolution.error);
        return Outcome::Failed;
    }
    FilePlatform::Descriptor folder(SafeSave::OpenFolder(m_resolution.target, O_PATH));
    if (!folder.valid()) {
        if (errno == ESTALE)
            return refuse(QStringLiteral("its folder is no longer the folder the results file was found in"));
        return fail(QStringLiteral("open"), errno);
    }
    for (int round = 0; round < kRounds; ++round) {
        const Outcome made = create(folder);
        if (made != Outcome::Busy)
            return made;
        // Something carries the name (or did, until a look at this try's
        // own new file kept it from its flock()).
        bool gone = false;
        const Outcome seen = examine(folder, &gone);
        if (!gone)
            return seen;
    }
    // Others made and removed it under this try each time: they are at it.
    return Outcome::Busy;
}

ResultsFileLock::Outcome ResultsFileLock::create(FilePlatform::Descriptor &folder)
{
    struct stat results;
    const bool like = resultsFile(folder.get(), &results);
    const mode_t mode = lockMode(like ? &results : nullptr);
    FilePlatform::Descriptor file(FilePlatform::OpenIn(
        folder.get(), m_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode));
    if (!file.valid()) {
        if (errno == EEXIST)
            return Outcome::Busy; // something carries the name: for tryOnce to look at
        return fail(QStringLiteral("open"), errno);
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0)
        return fail(QStringLiteral("fstat"), errno);
    // The results file's group and bits, whatever the umask: the class sees
    // whose it is, and a classmate of that group can open it to take it
    // over when its reader was killed (a file left in its reader's own group
    // would keep the class out). Where the group cannot be given, the group
    // has no bits. Without a results file the file keeps the group the
    // system gives a new file in the folder -- the folder's in a folder with
    // the setgid bit, the user's own otherwise -- as the results file this
    // reader's save makes will; the folder's group is not taken where the
    // folder does not ask for it, for the results file will not have it
    // either. A volume that keeps no modes keeps the file as it was made.
    if (like) {
        // The group, not the owner (-1 leaves it): the lock file is its
        // maker's, who removes it.
        struct stat group = results;
        group.st_uid = uid_t(-1);
        group.st_mode = mode;
        (void)FilePlatform::CopyPermissions(file.get(), group);
    } else {
        (void)FilePlatform::Fchmod(file.get(), mode);
    }
    // The flock() before anything is written, so that nobody takes the
    // file over while it is written; a lock is held only with it. Between
    // the making and this moment another reader may have opened the new
    // file to look at it, and hold its flock() while it does (a taker of
    // stale locks does so, and QLockFile). Then this lock is not taken:
    //  - holding it without the flock() would let a taker that finds it
    //    stale (QLockFile does after its own stale time, ours after ten
    //    minutes, or on a content it reads half-written) take it over
    //    while this reader still saves under it;
    //  - waiting for the look to end would wait on another user's process,
    //    on the user-interface thread too;
    //  - leaving the file for whoever looks would leave a file that names
    //    this process, which runs: nobody, this reader's next try
    //    included, takes that over before the stale time.
    // So the file goes again. It is still empty and just made, which no
    // taker removes (its maker may be writing it this moment), so its name
    // carries it until it is removed here. The reader that looked then
    // finds the name free, as this one's next round does, and of the two
    // one makes the lock; the other finds it busy.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        FilePlatform::UnlinkIfCarries(folder.get(), m_path, st.st_dev, st.st_ino);
        if (error != EWOULDBLOCK)
            return fail(QStringLiteral("flock"), error); // a volume that takes no flock()
        return Outcome::Busy;
    }
    const QByteArray content = lockContent();
    if (FilePlatform::WriteAll(file.get(), content.constData(), content.size()) != content.size()) {
        const int error = errno;
        if (carries(folder.get(), m_path, st.st_dev, st.st_ino))
            FilePlatform::UnlinkIn(folder.get(), m_path);
        return fail(QStringLiteral("write"), error);
    }
    return hold(folder, file, st);
}

ResultsFileLock::Outcome ResultsFileLock::hold(FilePlatform::Descriptor &folder, FilePlatform::Descriptor &file,
                                               const struct stat &st)
{
    m_fileDevice = st.st_dev;
    m_fileInode = st.st_ino;
    m_folder = std::move(folder);
    m_file = std::move(file);
    return Outcome::Taken;
}

ResultsFileLock::Outcome ResultsFileLock::examine(FilePlatform::Descriptor &folder, bool *gone)
{
    const QByteArray name = nameOf(m_path);
    struct stat st;
    if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            *gone = true;
            return Outcome::Busy;
        }
        return fail(QStringLiteral("fstatat"), errno);
    }
    // Only a regular file is ever opened: a FIFO would wait for a writer,
    // a device give what it likes.
    if (!S_ISREG(st.st_mode))
        return refuse(QStringLiteral("%1 carries its name").arg(PlainFiles::KindOf(st.st_mode)));
    FilePlatform::Descriptor file(
        FilePlatform::OpenIn(folder.get(), m_path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    if (!file.valid()) {
        const int error = errno;
        if (error == ENOENT) {
            *gone = true;
            return Outcome::Busy;
        }
        if (error == ELOOP)
            return refuse(QStringLiteral("a symbolic link carries its name"));
        if (error == EACCES || error == EPERM) {
            // Only its owner (or root) can remove it: the message says who.
            const QString whose = QStringLiteral("The lock file %1 belongs to %2 and this user cannot open it")
                                      .arg(m_path, userName(st.st_uid));
            // One nobody may read cannot be told stale before its time.
            if (!olderThanStaleTime(st)) {
                m_busyWhy = whose + QLatin1Char('.');
                return Outcome::Busy;
            }
            m_error = whose + QStringLiteral(" to take it over (%1).")
                                  .arg(MacOSException::StandardMessage(QStringLiteral("open"), error));
            return Outcome::Failed;
        }
        return fail(QStringLiteral("open"), error);
    }
    struct stat opened;
    if (::fstat(file.get(), &opened) != 0)
        return fail(QStringLiteral("fstat"), errno);
    if (!sameFile(opened, st.st_dev, st.st_ino)) {
        // Replaced between the look and the opening: look again.
        *gone = true;
        return Outcome::Busy;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return Outcome::Busy; // its reader holds it
    // Nobody holds it now; under its flock() no other taker gets further.
    QByteArray content;
    if (FilePlatform::ReadAll(file.get(), &content, kLongestLock + 1) != 0)
        return fail(QStringLiteral("read"), errno);
    if (::fstat(file.get(), &opened) != 0)
        return fail(QStringLiteral("fstat"), errno);
    if (!carries(folder.get(), m_path, opened.st_dev, opened.st_ino)) {
        *gone = true;
        return Outcome::Busy;
    }
    // What is no lock is nobody's to take over, however old: a class's
    // results at this name stay as they are. A lock whose writing a crash
    // cut off is looked at as far as it was written.
    QByteArray written;
    if (const QString why = notALock(content, std::max<qint64>(opened.st_size, content.size()), &written);
        !why.isEmpty())
        return refuse(why);
    if (!stale(written, opened))
        return Outcome::Busy;
    if (FilePlatform::UnlinkIfCarries(folder.get(), m_path, opened.st_dev, opened.st_ino) != 0) {
        // Another user's, in a folder that lets only its owner remove it:
        // it stays, and the flock() now held on it is the lock.
        if (errno == EPERM)
            return hold(folder, file, opened);
        if (errno != ENOENT && errno != ESTALE)
            return fail(QStringLiteral("unlink"), errno);
    }
    *gone = true;
    return Outcome::Busy;
}

ResultsFileLock::Outcome ResultsFileLock::fail(const QString &call, int error)
{
    m_error = QStringLiteral("The lock file %1 cannot be made: %2")
                  .arg(m_path, MacOSException::StandardMessage(call, error));
    return Outcome::Failed;
}

ResultsFileLock::Outcome ResultsFileLock::refuse(const QString &reason)
{
    m_error = QStringLiteral("The lock file %1 cannot be made: %2.").arg(m_path, reason);
    return Outcome::Failed;
}

bool ResultsFileLock::resultsFile(int folder, struct stat *st) const
{
    const SafeSave::Target &target = m_resolution.target;
    return target.exists && ::fstatat(folder, nameOf(target.path).constData(), st, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(st->st_mode) && sameFile(*st, target.device, target.inode);
}

mode_t ResultsFileLock::lockMode(const struct stat *results)
{
    // Never wider than the results file, and never writable by others.
    constexpr mode_t kWidest = 0664;
    if (results)
        return results->st_mode & kWidest;
    return 0666 & ~FilePlatform::CurrentUmask() & kWidest;
}

bool ResultsFileLock::takeFile()
{
    // Another reader may have saved while this one waited: what carries the
    // name is looked at again, under the lock. A link re-pointed meanwhile
    // leads elsewhere than the lock, which then is not taken.
    const Resolution now = resolve(m_resultsFile);
    QString reason;
    struct stat st;
    if (now.target.path != m_resolution.target.path)
        reason = now.error.isEmpty() ? QStringLiteral("the results file now leads to %1").arg(now.target.path)
                                     : now.error;
    else if (now.target.folderDevice != m_resolution.target.folderDevice
             || now.target.folderInode != m_resolution.target.folderInode)
        reason = QStringLiteral("its folder is no longer the folder the lock was made in");
    // What holds the lock reads the results file next: a FIFO or a device
    // at its name (which would hold that open or read for ever) is no
    // results file. (A folder there fails to read, and is reported so.)
    else if (now.target.exists
             && ::fstatat(m_folder.get(), nameOf(now.target.path).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
             && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        reason = QStringLiteral("%1 carries its name").arg(PlainFiles::KindOf(st.st_mode));
    if (!reason.isEmpty()) {
        Unlock();
        m_error = QStringLiteral("The results file cannot be locked: %1").arg(reason);
        if (!reason.endsWith(QLatin1Char('.')))
            m_error += QLatin1Char('.');
        return false;
    }
    m_resolution.target = now.target;
    return true;
}

bool ResultsFileLock::Confirm()
{
    if (!IsLocked())
        return false;
    if (carries(m_folder.get(), m_path, m_fileDevice, m_fileInode))
        return true;
    // The file held is no longer at the name; whatever is there now is
    // another's, and Unlock() leaves it.
    const SafeSave::Target before = m_resolution.target;
    Unlock();
    const QString lost = QStringLiteral("The lock of the results file was lost: its lock file %1 was removed or "
                                        "replaced while this reader held it, and ")
                             .arg(m_path);
    if (!Lock(0)) {
        m_error = lost + QStringLiteral("it cannot be taken again: ") + ErrorText();
        m_busy = false;
        return false;
    }
    // Another reader may have saved while the lock was not this one's.
    const SafeSave::Target &now = m_resolution.target;
    if (now.exists != before.exists || now.device != before.device || now.inode != before.inode) {
        Unlock();
        m_error = lost + QStringLiteral("the results file %1 has changed since.").arg(before.path);
        return false;
    }
    return true;
}

void ResultsFileLock::Unlock()
{
    if (!m_file.valid())
        return;
    // The name goes while the flock() is still held, so that nobody takes
    // over in between; a name that carries another file now is left to it,
    // and another user's stale file held in a sticky folder stays.
    if (carries(m_folder.get(), m_path, m_fileDevice, m_fileInode))
        FilePlatform::UnlinkIn(m_folder.get(), m_path);
    m_file.reset();
    m_folder.reset();
}

bool ResultsFileLock::IsLocked() const
{
    return m_file.valid();
}

bool ResultsFileLock::Busy() const
{
    return !IsLocked() && m_busy;
}

void ResultsFileLock::ContinueWait(const ResultsFileLock &earlier)
{
    if (earlier.Busy() && earlier.m_busyFor.isValid() && !m_busyFor.isValid())
        m_busyFor = earlier.m_busyFor;
}

QString ResultsFileLock::ErrorText() const
{
    if (IsLocked())
        return QString();
    if (!m_busy)
        return m_error;
    const qint64 seconds = m_busyFor.isValid() ? (m_busyFor.elapsed() + 500) / 1000 : 0;
    QString text;
    if (seconds < 1)
        text = QStringLiteral("Another reader kept the results file busy for less than a second (%1).").arg(m_path);
    else
        text = QStringLiteral("Another reader kept the results file busy for %1 %2 (%3).")
                   .arg(seconds)
                   .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"), m_path);
    if (!m_busyWhy.isEmpty())
        text += QLatin1Char(' ') + m_busyWhy;
    return text;
}
