#include "ChildProcess.h"
#include "OtherUser.h"
#include "TestMain.h"

#include "files/FilePlatform.h"
#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"
#include "model/Quiz.h"
#include "common/RuntimeException.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

class tst_SafeSaveLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void lockIsExclusiveUntilReleased();
    void aLongNamesLockFitsAndIsOneForEveryReader_data();
    void aLongNamesLockFitsAndIsOneForEveryReader();
    void lockLiesBesideRealFile();
    void linkRepointedWhileWaitingIsNotLocked();
    void lockOfEndedProcessIsTakenOver();
    void foreignLockIsStaleAfterTenMinutes_data();
    void foreignLockIsStaleAfterTenMinutes();
    void readersSavingTogetherLoseNobody();

    // Nothing but a file at the lock's name is a lock.
    void nothingButAFileAtTheLocksNameIsALock_data();
    void nothingButAFileAtTheLocksNameIsALock();
    void aFileThatIsNoLockIsNeverTakenOver_data();
    void aFileThatIsNoLockIsNeverTakenOver();
    void resultsFileThatIsNoFileIsNotLocked_data();
    void resultsFileThatIsNoFileIsNotLocked();
    void lockFileIsNoWiderThanTheResultsFile_data();
    void lockFileIsNoWiderThanTheResultsFile();
    void readersOfBothKindsKeepOutOfEachOthersWay();

    // Stale locks, and a lock that stays busy.
    void lockThatNamesNoRunningReaderIsTakenOver_data();
    void lockThatNamesNoRunningReaderIsTakenOver();
    void lockCutOffByACrashIsTakenOverOnceOld_data();
    void lockCutOffByACrashIsTakenOverOnceOld();
    void readerKilledBeforeWritingItsNumber();
    void takerHoldsTheStaleFileUntilItIsGone();
    void staleLockIsTakenOverByOneReaderOnly();
    void lockIsNeverHeldWithoutItsFlock_data();
    void lockIsNeverHeldWithoutItsFlock();
    void busyLockSaysForHowLong();
    void staleLockOfAnotherUserInAStickyFolderIsHeldWhereItIs();
    void lockFileGoneBeforeTheSaveIsTakenAgainOrTheSaveFails_data();
    void lockFileGoneBeforeTheSaveIsTakenAgainOrTheSaveFails();

    // A class that shares a group: a lock file its members can take over.
    void lockFileGetsTheResultsFilesGroup_data();
    void lockFileGetsTheResultsFilesGroup();
    void lockOfAKilledReaderIsTakenOverByAClassmate();
    void lockFileThisUserCannotOpenIsNamedWithItsOwner_data();
    void lockFileThisUserCannotOpenIsNamedWithItsOwner();

    // The system's reason.
    void lockFailsWithTheSystemsReason_data();
    void lockFailsWithTheSystemsReason();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

using ChildProcess::ExitedCleanly;
using ChildProcess::WaitFor;

namespace {

constexpr int kReaders = 8;
constexpr int kRounds = 20;

// Takes the lock of the results file args[0] and ends without releasing it.
const ChildProcess::Job kLockAndEnd("lock and end", [](const QStringList &args) -> int {
    ResultsFileLock lock(args.at(0));
    ::_exit(lock.Lock(0) ? 0 : 1);
});

// Reader args[1] saves the results file args[0] kRounds times, each time
// under the lock adding one line of its own to what the file holds.
const ChildProcess::Job kSaveRounds("save rounds", [](const QStringList &args) {
    const QString &results = args.at(0);
    const QByteArray reader = args.at(1).toLatin1();
    for (int round = 0; round < kRounds; ++round) {
        ResultsFileLock lock(results);
        if (!lock.Lock(60000))
            return 2;
        // Under the lock: whether the file exists, its students, one more,
        // the save.
        QByteArray students;
        QFile existing(results);
        if (existing.open(QIODevice::ReadOnly))
            students = existing.readAll();
        students += reader + '-' + QByteArray::number(round) + '\n';
        SafeSave::Replace(results, [&](QIODevice &out) { out.write(students); });
    }
    return 0;
});

// Tries the lock of the results file args[0] once and says why it failed:
// exit 0 when taken, 2 when busy, 1 when no lock can be made.
const ChildProcess::Job kTryLock("try the lock", [](const QStringList &args) {
    ResultsFileLock lock(args.at(0));
    const bool taken = lock.Lock(0);
    std::printf("%s\n", qPrintable(lock.ErrorText()));
    return taken ? 0 : lock.Busy() ? 2 : 1;
});

// Makes the lock file of the results file args[0] and is killed before it
// writes its process number into it.
const ChildProcess::Job kKilledBeforeItsNumber("killed before its number", [](const QStringList &args) {
    const FilePlatform::ScopedCallWatch watch([](FilePlatform::Call call) {
        if (call == FilePlatform::Call::Write)
            ::kill(::getpid(), SIGKILL);
    });
    ResultsFileLock lock(args.at(0));
    lock.Lock(0);
    return 5; // not reached
});

// At the time args[1] (milliseconds since the epoch) tries the lock of the
// results file args[0] once; holding it, looks every few milliseconds that
// the lock file still names this process, until the file args[2] appears.
// Exit 0 when it held the lock throughout, 4 when another took it meanwhile,
// 2 when busy, 1 when no lock can be made.
const ChildProcess::Job kTakeOverAt("take over at", [](const QStringList &args) {
    const qint64 startAt = args.at(1).toLongLong();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (startAt > now)
        std::this_thread::sleep_for(std::chrono::milliseconds(startAt - now));
    ResultsFileLock lock(args.at(0));
    if (!lock.Lock(0)) {
        std::printf("%s\n", qPrintable(lock.ErrorText()));
        return lock.Busy() ? 2 : 1;
    }
    for (int turn = 0; turn < 3000 && !QFileInfo::exists(args.at(2)); ++turn) {
        QFile file(lock.LockFile());
        if (!file.open(QIODevice::ReadOnly) || file.readLine().trimmed() != QByteArray::number(::getpid()))
            return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
});

// Two readers of the results file args[0] in one process, in turn: the
// first takes the lock, the second finds it busy, and takes it once the
// first has let go. Exit 0 when so; else the step that went otherwise, and
// why, on standard output.
const ChildProcess::Job kTwoReadersInTurn("two readers in turn", [](const QStringList &args) {
    ResultsFileLock first(args.at(0));
    if (!first.Lock(0)) {
        std::printf("first: %s\n", qPrintable(first.ErrorText()));
        return 1;
    }
    ResultsFileLock second(args.at(0));
    if (second.Lock(0) || !second.Busy()) {
        std::printf("second, while the first holds it: %s\n", qPrintable(second.ErrorText()));
        return 2;
    }
    first.Unlock();
    if (!second.Lock(0)) {
        std::printf("second: %s\n", qPrintable(second.ErrorText()));
        return 3;
    }
    return 0;
});

// Reader one of a results file args[0]: takes its lock and says so on
// descriptor 3 ("locked", or why not); waits for a word on descriptor 4;
// saves its student under the lock and says on descriptor 3 how that went:
// "saved, the lock held again by this reader" (the lock file at the name is
// its own, naming it, and its flock() held), or "not saved: " and why.
const ChildProcess::Job kSaveWhenTold("save when told", [](const QStringList &args) {
    const auto say = [](const QString &text) {
        const QByteArray line = text.toUtf8() + '\n';
        return ::write(3, line.constData(), size_t(line.size())) == line.size();
    };
    Quiz quiz;
    quiz.name = QStringLiteral("Reader one's quiz");
    quiz.AddStudent()->Name = QStringLiteral("Reader one's student");
    quiz.QuizResultsFile = args.at(0);
    if (!quiz.LockResultsFile(0))
        return say(QStringLiteral("not locked: ") + quiz.ResultsFileLockError()) ? 1 : 4;
    char go = 0;
    if (!say(QStringLiteral("locked")) || ::read(4, &go, 1) != 1)
        return 4;
    try {
        quiz.SaveResults(nullptr);
    } catch (const RuntimeException &e) {
        return say(QStringLiteral("not saved: ") + e.Message()) ? 2 : 4;
    }
    const QString lockFile = quiz.ResultsLock()->LockFile();
    QFile file(lockFile);
    const bool names = file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == QByteArray::number(::getpid());
    const bool flocked = file.isOpen() && ::flock(file.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!quiz.ResultsFileLocked() || !names || !flocked)
        return say(QStringLiteral("saved, without holding the lock file at its name")) ? 5 : 4;
    return say(QStringLiteral("saved, the lock held again by this reader")) ? 0 : 4;
});

// A line a child writes to fd, without its line end; waits at most
// timeoutMs for it. Empty when none came.
QString readLineFrom(int fd, int timeoutMs)
{
    QByteArray line;
    QDeadlineTimer deadline(timeoutMs);
    char c = 0;
    while (!deadline.hasExpired()) {
        struct pollfd ready = {fd, POLLIN, 0};
        if (::poll(&ready, 1, int(std::max<qint64>(deadline.remainingTime(), 1))) <= 0)
            continue;
        if (::read(fd, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return QString::fromUtf8(line);
}

// Whether a flock() is held on the file at path, by whoever holds one.
bool flockedAt(const QString &path, struct stat *st)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, st) != 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// What a lock file of QLockFile's holds.
QByteArray lockContent(qint64 pid, const QString &executable, const QString &host, const QByteArray &machine = {},
                       const QByteArray &boot = {})
{
    QByteArray content = QByteArray::number(pid) + '\n' + executable.toUtf8() + '\n' + host.toUtf8() + '\n';
    if (!machine.isEmpty())
        content += machine + '\n' + boot + '\n';
    return content;
}

QString thisExecutable()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// A process number no process has: above the kernel's highest.
constexpr qint64 kNoProcess = qint64(1) << 30;

// What a crash leaves of a lock file on a file system that does not wait
// for a file's content before its length (XFS; ext4 with data=writeback):
// the part written, then zero bytes in place of the rest, bytes in all.
QByteArray cutOffByZeros(const QByteArray &written, qsizetype bytes)
{
    return written + QByteArray(bytes - written.size(), '\0');
}

// The lock file of a process that has ended on this computer, of exactly
// bytes bytes: its executable's name takes what the other lines leave.
QByteArray endedReadersLockOf(qsizetype bytes)
{
    const QString host = QSysInfo::machineHostName();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray boot = QSysInfo::bootUniqueId();
    const qsizetype others = lockContent(kNoProcess, QString(), host, machine, boot).size();
    return lockContent(kNoProcess, QString(bytes - others, QLatin1Char('r')), host, machine, boot);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Makes path look changed seconds ago.
bool age(const QString &path, int seconds)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Makes a character device (the one /dev/zero is) at path: empty when made,
// else why not (only root may).
QString makeDevice(const QString &path)
{
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0)
        return QString();
    return QStringLiteral("no device can be made here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

// The folder's entries that end in ".lock".
QStringList lockFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.lock")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A group that the class shares: its members are the other user, as a
// member besides its own group, and root; no file of the system is in it.
constexpr gid_t kClassGroup = 4242;

// A class folder of root's in group, with mode (0770: the group's alone,
// without the setgid bit), in parent, which the other user may pass
// through. Its path, or an empty one when it could not be made.
QString makeClassFolder(const QString &parent, const QString &name, gid_t group, mode_t mode)
{
    const QString folder = QDir(parent).filePath(name);
    const QByteArray encoded = QFile::encodeName(folder);
    if (::chmod(QFile::encodeName(parent).constData(), 0755) != 0 || !QDir().mkpath(folder)
        || ::chown(encoded.constData(), 0, group) != 0 || ::chmod(encoded.constData(), mode) != 0)
        return QString();
    return folder;
}

// The umask of the process while the object lives: what a child started
// meanwhile inherits.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_previous;
};

// A small volume in memory (tmpfs), mounted at a folder for the life of the
// object; only root may mount one.
class Volume
{
public:
    Volume(const QString &at, const QByteArray &options) : m_at(QFile::encodeName(at))
    {
        if (!QDir().mkpath(at))
            m_error = QStringLiteral("cannot make %1").arg(at);
        else if (::mount("tmpfs", m_at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
            m_error = QStringLiteral("mounting a volume was refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        else
            m_mounted = true;
    }
    ~Volume()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    Volume(const Volume &) = delete;
    Volume &operator=(const Volume &) = delete;

    // Empty when mounted, else why not.
    const QString &Error() const { return m_error; }
    bool MakeReadOnly()
    {
        return ::mount(nullptr, m_at.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    // Makes files in it until no inode is left; true when none is.
    bool UseAllInodes() const
    {
        for (int n = 0; n < 100000; ++n) {
            const QByteArray path = m_at + "/inode" + QByteArray::number(n);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return errno == ENOSPC;
            ::close(fd);
        }
        return false;
    }
    // Writes one file until no space is left; true when none is.
    bool UseAllSpace() const
    {
        const QByteArray path = m_at + "/filler";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        bool full = false;
        for (int n = 0; n < 100000 && !full; ++n)
            full = ::write(fd, block.constData(), size_t(block.size())) < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray m_at;
    QString m_error;
    bool m_mounted = false;
};

} // namespace

void tst_SafeSaveLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SafeSaveLock::aLongNamesLockFitsAndIsOneForEveryReader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lockName");
    const QString n = QStringLiteral("n");
    const QString river = QString(QChar(0x6cb3)); // three bytes of UTF-8
    QTest::newRow("250 bytes: room for \".lock\"") << n.repeated(246) + ".rlt" << n.repeated(246) + ".rlt.lock";
    QTest::newRow("251 bytes") << n.repeated(247) + ".rlt" << n.repeated(247) + ".rl.lock";
    QTest::newRow("255 bytes") << n.repeated(251) + ".rlt" << n.repeated(250) + ".lock";
    QTest::newRow("255 bytes, ideographs") << "nn" + river.repeated(83) + ".rlt" << "nn" + river.repeated(82) + ".lock";
    // Cut to fit, these would be their own locks.
    QTest::newRow("255 bytes ending in \".lock\"") << n.repeated(250) + ".lock" << n.repeated(249) + ".lock";
    QTest::newRow("255 bytes ending in \".lock\", ideographs")
        << river.repeated(83) + "n.lock" << river.repeated(83) + ".lock";
}

void tst_SafeSaveLock::aLongNamesLockFitsAndIsOneForEveryReader()
{
    // A results file's name may be as long as any: its lock's name gives
    // way at its end to fit, the same in every reader, so that readers of
    // one class all lock one file.
    QFETCH(QString, name);
    QFETCH(QString, lockName);
    const QString results = m_dir->filePath(name);
    ResultsFileLock first(results);
    QCOMPARE(first.LockFile(), m_dir->filePath(lockName));
    QCOMPARE(ResultsFileLock::LockFileFor(results), first.LockFile());
    QVERIFY2(first.Lock(0), qPrintable(first.ErrorText()));
    QVERIFY(QFileInfo::exists(first.LockFile()));
    // Another reader, in a process of its own, finds it busy.
    const ChildProcess::Outcome other = ChildProcess::Run(kTryLock, {results}, {}, 15000);
    QVERIFY2(other.ExitCode() == 2, qPrintable(other.Describe()));
    first.Unlock();
    QVERIFY(!QFileInfo::exists(first.LockFile()));
    const ChildProcess::Outcome after = ChildProcess::Run(kTryLock, {results}, {}, 15000);
    QVERIFY2(after.Succeeded(), qPrintable(after.Describe()));
}

void tst_SafeSaveLock::lockIsExclusiveUntilReleased()
{
    const QString results = m_dir->filePath(QStringLiteral("class.rlt"));
    ResultsFileLock first(results);
    ResultsFileLock second(results);
    QCOMPARE(first.LockFile(), results + QStringLiteral(".lock"));

    QVERIFY(first.Lock(0));
    QVERIFY(first.IsLocked());
    QVERIFY(first.Lock(0)); // holding it already
    QVERIFY(!second.Lock(0));
    QVERIFY(!second.Lock(50));
    QVERIFY(!second.IsLocked());
    QVERIFY(second.Busy());
    QVERIFY2(second.ErrorText().contains(QStringLiteral("Another reader kept the results file busy")),
             qPrintable(second.ErrorText()));
    // The lock never makes the results file.
    QVERIFY(!QFileInfo::exists(results));

    first.Unlock();
    QVERIFY(!QFileInfo::exists(first.LockFile()));
    QVERIFY(second.Lock(0));
    QVERIFY(second.ErrorText().isEmpty());
    {
        ResultsFileLock third(results);
        QVERIFY(!third.Lock(0));
    }
    second.Unlock();

    // The object releases what it holds when it goes.
    {
        ResultsFileLock scoped(results);
        QVERIFY(scoped.Lock(0));
    }
    QVERIFY(!QFileInfo::exists(first.LockFile()));

    // A folder that does not take the lock file says so.
    ResultsFileLock nowhere(m_dir->filePath(QStringLiteral("missing/class.rlt")));
    QVERIFY(!nowhere.Lock(0));
    QVERIFY(!nowhere.ErrorText().isEmpty());
}

void tst_SafeSaveLock::lockLiesBesideRealFile()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString real = m_dir->filePath(QStringLiteral("shared/class.rlt"));
    const QString link = m_dir->filePath(QStringLiteral("class.rlt"));
    QVERIFY(QFile::link(QStringLiteral("shared/class.rlt"), link));

    // A link to a file yet to be made leads nowhere: no file is made through
    // a link, and no lock is taken for one.
    ResultsFileLock dangling(link);
    QVERIFY(!dangling.Lock(0));
    QVERIFY2(dangling.ErrorText().contains(QStringLiteral("no file is made through a link")),
             qPrintable(dangling.ErrorText()));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("shared"))).isEmpty());

    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ResultsFileLock throughLink(link);
    ResultsFileLock direct(real);
    QCOMPARE(throughLink.LockFile(), real + QStringLiteral(".lock"));
    QCOMPARE(throughLink.Target().path, real);
    QVERIFY(throughLink.Lock(0));
    QVERIFY(!direct.Lock(0));
}

void tst_SafeSaveLock::linkRepointedWhileWaitingIsNotLocked()
{
    const QString first = m_dir->filePath(QStringLiteral("first.rlt"));
    const QString second = m_dir->filePath(QStringLiteral("second.rlt"));
    for (const QString &path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString link = m_dir->filePath(QStringLiteral("class.rlt"));
    QVERIFY(QFile::link(first, link));

    ResultsFileLock holder(link);
    QVERIFY(holder.Lock(0));
    ResultsFileLock waiting(link);
    QVERIFY(!waiting.Lock(0));
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(second, link));
    holder.Unlock();

    // The lock lies beside the first file, the name now leads to the second.
    QVERIFY(!waiting.Lock(0));
    QVERIFY2(waiting.ErrorText().contains(second), qPrintable(waiting.ErrorText()));
    QVERIFY(!QFileInfo::exists(first + QStringLiteral(".lock")));
    ResultsFileLock afresh(link);
    QVERIFY(afresh.Lock(0));
    QCOMPARE(afresh.Target().path, second);
}

void tst_SafeSaveLock::lockOfEndedProcessIsTakenOver()
{
    const QString results = m_dir->filePath(QStringLiteral("class.rlt"));
    const ChildProcess::Outcome ended = ChildProcess::Run(kLockAndEnd, {results});
    QVERIFY2(ended.Succeeded(), qPrintable(ended.Describe()));
    QVERIFY(QFileInfo::exists(results + QStringLiteral(".lock")));

    ResultsFileLock lock(results);
    QVERIFY(lock.Lock(0));
}

void tst_SafeSaveLock::foreignLockIsStaleAfterTenMinutes_data()
{
    QTest::addColumn<int>("ageMinutes");
    QTest::addColumn<bool>("taken");
    QTest::newRow("5 minutes") << 5 << false;
    QTest::newRow("9 minutes") << 9 << false;
    QTest::newRow("11 minutes") << 11 << true;
}

void tst_SafeSaveLock::foreignLockIsStaleAfterTenMinutes()
{
    QFETCH(int, ageMinutes);
    QFETCH(bool, taken);
    const QString results = m_dir->filePath(QStringLiteral("class.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    {
        // A reader on another computer holds it (or crashed there).
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("4242\ngladeowl-reader\nanother-computer\n0123456789abcdef\nfedcba9876543210\n");
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - ageMinutes * 60, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lockFile).constData(), times, 0), 0);

    ResultsFileLock lock(results);
    QCOMPARE(lock.Lock(0), taken);
}

void tst_SafeSaveLock::readersSavingTogetherLoseNobody()
{
    const QString results = m_dir->filePath(QStringLiteral("class.rlt"));

    QList<pid_t> children;
    for (int reader = 0; reader < kReaders; ++reader) {
        const pid_t child = ChildProcess::Start(kSaveRounds, {results, QString::number(reader)});
        QVERIFY(child > 0);
        children << child;
    }
    for (pid_t child : std::as_const(children))
        QVERIFY(ExitedCleanly(WaitFor(child)));

    QFile file(results);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QSet<QByteArray> students;
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            students.insert(line);
    }
    QCOMPARE(lines.size(), kReaders * kRounds + 1); // the last line ends the file
    QCOMPARE(students.size(), kReaders * kRounds);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("class.rlt")});
}

// --- Nothing but a file at the lock's name is a lock

void tst_SafeSaveLock::nothingButAFileAtTheLocksNameIsALock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO of another user") << "fifo" << "a FIFO (named pipe) carries its name";
    QTest::newRow("a link to /dev/zero") << "zero" << "a symbolic link carries its name";
    QTest::newRow("a link to a FIFO") << "fifo link" << "a symbolic link carries its name";
    QTest::newRow("a link to a lock file") << "file link" << "a symbolic link carries its name";
    QTest::newRow("a folder") << "folder" << "a folder carries its name";
    QTest::newRow("a device") << "device" << "a character device carries its name";
}

void tst_SafeSaveLock::nothingButAFileAtTheLocksNameIsALock()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    const QByteArray lockName = QFile::encodeName(lockFile);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(lockName.constData(), 0666), 0);
        // Planted by another user, where there is one to be.
        OtherUser::Ids nobody;
        if (OtherUser::Available(&nobody))
            QVERIFY(OtherUser::Give(lockFile, nobody));
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lockFile));
    } else if (kind == u"fifo link") {
        QCOMPARE(::mkfifo(QFile::encodeName(elsewhere).constData(), 0666), 0);
        QVERIFY(QFile::link(elsewhere, lockFile));
    } else if (kind == u"file link") {
        QVERIFY(writeFile(elsewhere, lockContent(kNoProcess, thisExecutable(), QSysInfo::machineHostName())));
        QVERIFY(QFile::link(elsewhere, lockFile));
    } else if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(QFileInfo(lockFile).fileName()));
    } else if (kind == u"device") {
        if (const QString notMade = makeDevice(lockFile); !notMade.isEmpty())
            QSKIP(qPrintable(notMade));
    }
    struct stat before;
    QCOMPARE(::lstat(lockName.constData(), &before), 0);

    // In another process, with a deadline: a reader that waited in open()
    // or read for ever would be found stuck there, and killed.
    const ChildProcess::Outcome tried = ChildProcess::Run(kTryLock, {results}, {}, 15000);
    QVERIFY2(tried.stuck.isEmpty(), qPrintable(tried.Describe()));
    QVERIFY2(tried.ExitCode() == 1, qPrintable(tried.Describe()));
    QVERIFY2(tried.output.contains(reason) && tried.output.contains(lockFile), qPrintable(tried.output));

    // What was planted is left as it was, and nothing else was made.
    struct stat after;
    QCOMPARE(::lstat(lockName.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QVERIFY(!QFileInfo::exists(results));

    // In this process too, the same answer.
    ResultsFileLock lock(results);
    QVERIFY(!lock.Lock(0));
    QVERIFY(!lock.Busy());
    QVERIFY2(lock.ErrorText().contains(reason), qPrintable(lock.ErrorText()));
}

void tst_SafeSaveLock::aFileThatIsNoLockIsNeverTakenOver_data()
{
    QTest::addColumn<QString>("name");       // the results file's
    QTest::addColumn<QString>("lockName");   // where the file lies
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<QString>("reason");
    const QString n = QStringLiteral("n");
    const QString results = QStringLiteral("a results file carries its name");
    // A class's results, as a reader saves them, at the lock's name.
    QByteArray classResults;
    {
        QTemporaryDir scratch;
        const QString file = scratch.filePath(QStringLiteral("class.rlt"));
        auto quiz = std::make_shared<Quiz>();
        quiz->name = QStringLiteral("Rivers");
        quiz->AddQuestion()->question = QStringLiteral("The longest?");
        for (const char *student : {"Ann", "Bo", "Cy"})
            quiz->AddStudent()->Name = QLatin1String(student);
        quiz->QuizResultsFile = file;
        quiz->SaveResults(nullptr);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        classResults = saved.readAll();
    }
    const auto pString = [](const QByteArray &text) { return char(text.size()) + text; };

    QTest::newRow("a class's results at \"Results.rlt.lock\", a minute old")
        << "Results.rlt" << "Results.rlt.lock" << classResults << 60 << results;
    QTest::newRow("the same, an hour old") << "Results.rlt" << "Results.rlt.lock" << classResults << 3600 << results;
    QTest::newRow("another class's results where a 255-byte name locks")
        << n.repeated(251) + ".rlt" << n.repeated(250) + ".lock" << classResults << 60 << results;
    QTest::newRow("a class's results where a 255-byte name ending in \".lock\" locks")
        << n.repeated(250) + ".lock" << n.repeated(249) + ".lock" << classResults << 60 << results;
    QTest::newRow("enciphered results, letter case of its own")
        << "Results.rlt" << "Results.rlt.lock" << pString("GLADEOWL2ENCRYPTEDRESULTSFILE") + QByteArray(40, '\x7f')
        << 60 << results;
    QTest::newRow("a quiz file, eleven minutes old")
        << "Results.rlt" << "Results.rlt.lock" << pString("gladeOwl2FileFormat") + QByteArray(40, '\0') << 660
        << "a quiz file carries its name";
    QTest::newRow("longer than any lock, a number first")
        << "Results.rlt" << "Results.rlt.lock" << "4242\n" + QByteArray(2000, 'x') << 660
        << "a file of 2005 bytes carries its name, longer than any lock file";
    QTest::newRow("a teacher's note")
        << "Results.rlt" << "Results.rlt.lock" << QByteArray("Period 2: hand back on Friday\n") << 660
        << "a file that is no lock file carries its name";
    QTest::newRow("a line end before any number")
        << "Results.rlt" << "Results.rlt.lock" << QByteArray("\n4242\n") << 660
        << "a file that is no lock file carries its name";

    // Zero bytes make a lock cut off by a crash only as the file's tail,
    // after what a lock may begin with.
    const QString noLock = QStringLiteral("a file that is no lock file carries its name");
    const qsizetype longest = ResultsFileLock::kLongestLock;
    QTest::newRow("zero bytes, then text, an hour old")
        << "Results.rlt" << "Results.rlt.lock" << QByteArray("\0\0abc", 5) << 3600 << noLock;
    QTest::newRow("a number, zero bytes, then a number again")
        << "Results.rlt" << "Results.rlt.lock" << cutOffByZeros("4242", 60) + "4242\n" << 3600 << noLock;
    QTest::newRow("zero bytes, then a results file's header")
        << "Results.rlt" << "Results.rlt.lock" << QByteArray(8, '\0') + pString("gladeOwl2ResultsFile") << 3600
        << noLock;
    QTest::newRow("a results file's header, then zero bytes")
        << "Results.rlt" << "Results.rlt.lock" << cutOffByZeros(pString("gladeOwl2ResultsFile"), 120) << 3600
        << results;
    QTest::newRow("a teacher's note, then zero bytes")
        << "Results.rlt" << "Results.rlt.lock" << cutOffByZeros("Period 2\n", 120) << 3600 << noLock;
    QTest::newRow("a line end, then zero bytes")
        << "Results.rlt" << "Results.rlt.lock" << cutOffByZeros("\n", 120) << 3600 << noLock;
    // One byte longer than the longest lock (whose rows are taken over).
    QTest::newRow("1,281 bytes: a lock of a process that has ended")
        << "Results.rlt" << "Results.rlt.lock" << endedReadersLockOf(longest + 1) << 3600
        << "a file of 1281 bytes carries its name, longer than any lock file";
    QTest::newRow("1,281 bytes: a number, then zero bytes")
        << "Results.rlt" << "Results.rlt.lock" << cutOffByZeros("4242", longest + 1) << 3600
        << "a file of 1281 bytes carries its name, longer than any lock file";
}

void tst_SafeSaveLock::aFileThatIsNoLockIsNeverTakenOver()
{
    // Whatever lies at the lock's name that no reader could have written --
    // a class's results above all -- is no lock to take over, however old:
    // it stays byte for byte, and the lock cannot be made, saying why.
    QFETCH(QString, name);
    QFETCH(QString, lockName);
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(QString, reason);
    const QString results = m_dir->filePath(name);
    const QString planted = m_dir->filePath(lockName);
    QCOMPARE(ResultsFileLock::LockFileFor(results), planted);
    QVERIFY(writeFile(results, "the results"));
    QVERIFY(writeFile(planted, content));
    QVERIFY(age(planted, ageSeconds));
    struct stat before;
    QCOMPARE(::lstat(QFile::encodeName(planted).constData(), &before), 0);

    // In a process of its own, as another reader tries it, and in this one.
    const ChildProcess::Outcome tried = ChildProcess::Run(kTryLock, {results}, {}, 15000);
    QVERIFY2(tried.ExitCode() == 1, qPrintable(tried.Describe()));
    QVERIFY2(tried.output.contains(reason) && tried.output.contains(planted), qPrintable(tried.output));
    ResultsFileLock lock(results);
    QVERIFY(!lock.Lock(0));
    QVERIFY(!lock.Busy());
    QCOMPARE(lock.ErrorText(), QStringLiteral("The lock file %1 cannot be made: %2.").arg(planted, reason));

    struct stat after;
    QCOMPARE(::lstat(QFile::encodeName(planted).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QFile file(planted);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QStringList left = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected{name, lockName};
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void tst_SafeSaveLock::resultsFileThatIsNoFileIsNotLocked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo" << "a FIFO (named pipe) carries its name";
    QTest::newRow("a device") << "device" << "a character device carries its name";
}

void tst_SafeSaveLock::resultsFileThatIsNoFileIsNotLocked()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // What holds the lock reads the results file next: a FIFO there would
    // hold it for ever.
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(results).constData(), 0666), 0);
    } else if (const QString notMade = makeDevice(results); !notMade.isEmpty()) {
        QSKIP(qPrintable(notMade));
    }

    ResultsFileLock lock(results);
    QVERIFY(!lock.Lock(0));
    QVERIFY(!lock.Busy());
    QVERIFY2(lock.ErrorText().contains(reason), qPrintable(lock.ErrorText()));
    QVERIFY(lockFilesIn(m_dir->path()).isEmpty());
    QVERIFY(QFileInfo(results).exists() && !QFileInfo(results).isFile());
}

void tst_SafeSaveLock::lockFileIsNoWiderThanTheResultsFile_data()
{
    QTest::addColumn<int>("resultsMode"); // -1: no results file yet
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("lockMode");
    QTest::newRow("a results file of its owner's alone") << 0600 << 022 << 0600;
    QTest::newRow("a results file the group reads") << 0640 << 022 << 0640;
    QTest::newRow("a results file all read, umask 077") << 0644 << 077 << 0644;
    QTest::newRow("a results file anyone may write") << 0666 << 022 << 0664;
    QTest::newRow("no results file, umask 022") << -1 << 022 << 0644;
    QTest::newRow("no results file, umask 027") << -1 << 027 << 0640;
    QTest::newRow("no results file, umask 0") << -1 << 0 << 0664;
}

void tst_SafeSaveLock::lockFileIsNoWiderThanTheResultsFile()
{
    QFETCH(int, resultsMode);
    QFETCH(int, mask);
    QFETCH(int, lockMode);
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    if (resultsMode >= 0) {
        QVERIFY(writeFile(results, "results"));
        QCOMPARE(::chmod(QFile::encodeName(results).constData(), mode_t(resultsMode)), 0);
    }
    const mode_t previous = ::umask(mode_t(mask));
    ResultsFileLock lock(results);
    const bool taken = lock.Lock(0);
    ::umask(previous);
    QVERIFY2(taken, qPrintable(lock.ErrorText()));
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(lock.LockFile()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), lockMode);
}

void tst_SafeSaveLock::readersOfBothKindsKeepOutOfEachOthersWay()
{
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    {
        // A reader that locks with QLockFile reads who holds this lock; even
        // when it takes the lock for stale by its age, it cannot remove it.
        ResultsFileLock ours(results);
        QVERIFY(ours.Lock(0));
        QLockFile older(lockFile);
        older.setStaleLockTime(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QVERIFY(!older.tryLock(0));
        QCOMPARE(older.error(), QLockFile::LockFailedError);
        qint64 pid = 0;
        QString host;
        QString application;
        QVERIFY(older.getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        QCOMPARE(host, QSysInfo::machineHostName());
        QCOMPARE(application, thisExecutable());
        QVERIFY(ours.IsLocked());
        QVERIFY(QFileInfo::exists(lockFile));
        ours.Unlock();
        QVERIFY(!QFileInfo::exists(lockFile));
    }
    {
        // And a lock QLockFile holds keeps this reader off until it goes.
        QLockFile older(lockFile);
        QVERIFY(older.tryLock(0));
        ResultsFileLock ours(results);
        QVERIFY(!ours.Lock(0));
        QVERIFY(ours.Busy());
        older.unlock();
        QVERIFY(ours.Lock(0));
    }
}

// --- Stale locks, and a lock that stays busy

void tst_SafeSaveLock::lockThatNamesNoRunningReaderIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("flocked"); // its maker still holds it
    QTest::addColumn<bool>("taken");
    const QString host = QSysInfo::machineHostName();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const QByteArray boot = QSysInfo::bootUniqueId();
    const qint64 self = QCoreApplication::applicationPid();
    const QString me = thisExecutable();

    QTest::newRow("empty, 10 seconds old") << QByteArray() << 10 << false << true;
    QTest::newRow("cut short in its number, 10 seconds old") << QByteArray("42") << 10 << false << true;
    QTest::newRow("empty, just made") << QByteArray() << 0 << false << false;
    QTest::newRow("empty, 10 seconds old, its maker still at it") << QByteArray() << 10 << true << false;
    QTest::newRow("a process that has ended, on this computer")
        << lockContent(kNoProcess, me, host, machine, boot) << 0 << false << true;
    QTest::newRow("a process that has ended, by host name") << lockContent(kNoProcess, me, host) << 0 << false << true;
    QTest::newRow("a process number given to another program since")
        << lockContent(self, QStringLiteral("another-program"), host, machine, boot) << 0 << false << true;
    QTest::newRow("this computer started again since")
        << lockContent(self, me, host, machine, "another-start") << 0 << false << true;
    QTest::newRow("a reader that runs") << lockContent(self, me, host, machine, boot) << 0 << false << false;
    QTest::newRow("a reader that runs, its lock held")
        << lockContent(self, me, host, machine, boot) << 0 << true << false;
    QTest::newRow("a reader on another computer, 9 minutes old")
        << lockContent(4242, me, QStringLiteral("another-computer"), "0123456789abcdef", boot) << 540 << false
        << false;

    // Cut off by a crash, zero bytes in place of the rest: looked at as far
    // as it was written (no number: lockCutOffByACrashIsTakenOverOnceOld).
    const QByteArray running = lockContent(self, me, host, machine, boot);
    QTest::newRow("120 zero bytes, a minute old, its lock held")
        << cutOffByZeros({}, 120) << 60 << true << false;
    QTest::newRow("the number of a process that has ended and its line end, then zero bytes")
        << cutOffByZeros(QByteArray::number(kNoProcess) + '\n', 120) << 0 << false << true;
    QTest::newRow("the lines of a process that has ended, then zero bytes")
        << cutOffByZeros(lockContent(kNoProcess, me, host, machine, boot), 400) << 0 << false << true;
    QTest::newRow("the lines of a reader that runs, then zero bytes, a minute old")
        << cutOffByZeros(running, 400) << 60 << false << false;
    QTest::newRow("a reader that runs, its boot's id cut off by zero bytes, a minute old")
        << cutOffByZeros(running.left(running.lastIndexOf('\n', running.size() - 2) + 1), 400) << 60 << false
        << false;
    QTest::newRow("a reader that runs, zero bytes after its executable's name, a minute old")
        << cutOffByZeros(lockContent(self, me, QString()).chopped(1), 400) << 60 << false << false;
    QTest::newRow("the lines of a reader that runs, then zero bytes, an hour old")
        << cutOffByZeros(running, 400) << 3600 << false << true;
    // The longest a lock may be (one byte more is refused).
    QTest::newRow("1,280 bytes: a lock of a process that has ended")
        << endedReadersLockOf(ResultsFileLock::kLongestLock) << 0 << false << true;
    QTest::newRow("1,280 bytes: a number, then zero bytes, a minute old")
        << cutOffByZeros("4242", ResultsFileLock::kLongestLock) << 60 << false << true;
}

void tst_SafeSaveLock::lockThatNamesNoRunningReaderIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(bool, flocked);
    QFETCH(bool, taken);
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    QVERIFY(writeFile(lockFile, content));
    QVERIFY(age(lockFile, ageSeconds));
    QFile held(lockFile);
    if (flocked) {
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    }

    ResultsFileLock lock(results);
    QCOMPARE(lock.Lock(0), taken);
    QCOMPARE(lock.Busy(), !taken);
    QFile now(lockFile);
    QVERIFY(now.open(QIODevice::ReadOnly));
    if (taken) {
        // Its own lock file now, naming this process.
        QCOMPARE(now.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
        lock.Unlock();
        QVERIFY(!QFileInfo::exists(lockFile));
    } else {
        QCOMPARE(now.readAll(), content);
    }
}

void tst_SafeSaveLock::lockCutOffByACrashIsTakenOverOnceOld_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    const int unfinished = ResultsFileLock::kUnfinishedStaleSeconds + 5;
    QTest::newRow("120 zero bytes, 10 seconds old") << cutOffByZeros({}, 120) << unfinished;
    QTest::newRow("120 zero bytes, a minute old") << cutOffByZeros({}, 120) << 60;
    QTest::newRow("120 zero bytes, an hour old") << cutOffByZeros({}, 120) << 3600;
    QTest::newRow("one zero byte, a minute old") << cutOffByZeros({}, 1) << 60;
    QTest::newRow("a number, then zero bytes, 10 seconds old") << cutOffByZeros("4242", 120) << unfinished;
    QTest::newRow("a number, then zero bytes, a minute old") << cutOffByZeros("4242", 120) << 60;
    QTest::newRow("a number, then zero bytes, an hour old") << cutOffByZeros("4242", 120) << 3600;
}

void tst_SafeSaveLock::lockCutOffByACrashIsTakenOverOnceOld()
{
    // A lock file whose writing a crash cut off before its number ended:
    // the file system left zero bytes for what was not written. Like an
    // empty one, it may be a reader's that is writing it this moment, and
    // is nobody's a few seconds later.
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    QVERIFY(writeFile(lockFile, content));
    QVERIFY(age(lockFile, 0));

    ResultsFileLock early(results);
    QVERIFY(!early.Lock(0));
    QVERIFY2(early.Busy(), qPrintable(early.ErrorText()));
    {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    QVERIFY(age(lockFile, ageSeconds));
    ResultsFileLock later(results);
    QVERIFY2(later.Lock(0), qPrintable(later.ErrorText()));
    QFile now(lockFile);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    later.Unlock();
    QVERIFY(!QFileInfo::exists(lockFile));
}

void tst_SafeSaveLock::readerKilledBeforeWritingItsNumber()
{
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    const ChildProcess::Outcome killed = ChildProcess::Run(kKilledBeforeItsNumber, {results});
    // It was killed at its write, after making the file.
    QVERIFY2(killed.stuck.isEmpty() && WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL,
             qPrintable(killed.Describe()));
    QVERIFY(QFileInfo::exists(lockFile));
    QCOMPARE(QFileInfo(lockFile).size(), 0);

    // Just made, it may be a reader's that is writing it this moment.
    ResultsFileLock early(results);
    QVERIFY(!early.Lock(0));
    QVERIFY(early.Busy());
    // A few seconds later it is nobody's.
    QVERIFY(age(lockFile, ResultsFileLock::kUnfinishedStaleSeconds + 5));
    ResultsFileLock later(results);
    QVERIFY2(later.Lock(0), qPrintable(later.ErrorText()));
}

void tst_SafeSaveLock::takerHoldsTheStaleFileUntilItIsGone()
{
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    QVERIFY(writeFile(lockFile, QByteArray()));
    QVERIFY(age(lockFile, 60));

    // The moment the taker removes the stale file, another reader looks at
    // the same stale file: it must find it busy, not take it over too. (The
    // other reader's own calls pass through the watch untouched.)
    ResultsFileLock taker(results);
    ResultsFileLock other(results);
    bool looking = false;
    bool looked = false;
    bool staleThen = false;
    bool otherTookIt = true;
    bool otherBusy = false;
    {
        const FilePlatform::ScopedCallWatch watch([&](FilePlatform::Call call) {
            if (call != FilePlatform::Call::Unlink || looking || looked)
                return;
            looking = true;
            staleThen = QFileInfo::exists(lockFile) && QFileInfo(lockFile).size() == 0;
            otherTookIt = other.Lock(0);
            otherBusy = other.Busy();
            looking = false;
            looked = true;
        });
        QVERIFY2(taker.Lock(0), qPrintable(taker.ErrorText()));
    }
    QVERIFY(looked);
    QVERIFY(staleThen);
    QVERIFY(!otherTookIt);
    QVERIFY(otherBusy);
    QVERIFY(taker.IsLocked());
    QFile now(lockFile);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    QVERIFY(!other.Lock(0));
    QVERIFY(other.Busy());
}

void tst_SafeSaveLock::staleLockIsTakenOverByOneReaderOnly()
{
    constexpr int kTakers = 6;
    constexpr int kTries = 4;
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    const QString release = m_dir->filePath(QStringLiteral("release"));
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // A stale lock that every taker sees at the same moment. The one that
        // takes it holds it until every other has tried.
        QFile::remove(release);
        QVERIFY(writeFile(lockFile, QByteArray()));
        QVERIFY(age(lockFile, 60));
        const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 400);
        QList<pid_t> takers;
        for (int n = 0; n < kTakers; ++n) {
            const pid_t child = ChildProcess::Start(kTakeOverAt, {results, startAt, release});
            QVERIFY(child > 0);
            takers << child;
        }
        QList<int> statuses(kTakers, -1);
        int ended = 0;
        for (int waited = 0; ended < kTakers - 1 && waited < 30000; waited += 10) {
            for (int n = 0; n < kTakers; ++n) {
                if (statuses[n] == -1 && ::waitpid(takers[n], &statuses[n], WNOHANG) == takers[n])
                    ++ended;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        QVERIFY(writeFile(release, QByteArray()));
        QList<pid_t> running;
        for (int n = 0; n < kTakers; ++n) {
            if (statuses[n] == -1)
                running << takers[n];
        }
        QString stuck;
        const QList<int> rest = ChildProcess::WaitForAll(running, 60000, &stuck);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
        for (int n = 0, r = 0; n < kTakers; ++n) {
            if (statuses[n] == -1)
                statuses[n] = rest[r++];
        }
        QList<int> codes;
        for (const int status : std::as_const(statuses)) {
            QVERIFY2(WIFEXITED(status), qPrintable(ChildProcess::DescribeStatus(status)));
            codes << WEXITSTATUS(status);
        }
        // One took it and kept it; every other found it busy.
        QCOMPARE(codes.count(0), 1);
        QCOMPARE(codes.count(2), kTakers - 1);
        QVERIFY(!QFileInfo::exists(lockFile));
    }
}

void tst_SafeSaveLock::lockIsNeverHeldWithoutItsFlock_data()
{
    QTest::addColumn<bool>("everyFile"); // the other reader looks at every lock file made, else at the first
    QTest::addColumn<bool>("taken");
    QTest::newRow("a look at the first lock file made") << false << true;
    QTest::newRow("a look at every lock file made") << true << false;
}

void tst_SafeSaveLock::lockIsNeverHeldWithoutItsFlock()
{
    QFETCH(bool, everyFile);
    QFETCH(bool, taken);
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    const QByteArray lockName = QFile::encodeName(lockFile);

    // Another reader opens the new lock file between its making and its
    // flock() -- while it is given its mode -- and holds the flock() while
    // it looks at it, as a taker of stale locks does.
    QList<int> looks;
    QSet<ino_t> looked;
    ResultsFileLock lock(results);
    bool got = false;
    {
        const FilePlatform::ScopedCallWatch watch([&](FilePlatform::Call call) {
            if (call != FilePlatform::Call::Chmod || (!everyFile && !looks.isEmpty()))
                return;
            const int fd = ::open(lockName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st;
            if (fd >= 0 && ::fstat(fd, &st) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                looks << fd;
                looked << st.st_ino;
            } else if (fd >= 0) {
                ::close(fd);
            }
        });
        got = lock.Lock(0);
    }
    // The moment was reached: the other reader held the new file's flock()
    // before the lock could take it.
    QVERIFY(!looks.isEmpty());
    QCOMPARE(got, taken);
    QCOMPARE(lock.IsLocked(), taken);
    QCOMPARE(lock.Busy(), !taken);
    for (const int fd : std::as_const(looks))
        ::close(fd);

    if (taken) {
        // Held on a file of its own, made afterwards, whose flock() it has:
        // nobody else can take it, now that the other reader has let go.
        const int fd = ::open(lockName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        struct stat st;
        QCOMPARE(::fstat(fd, &st), 0);
        const bool flocked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        QVERIFY(flocked);
        QVERIFY(!looked.contains(st.st_ino));
        ResultsFileLock other(results);
        QVERIFY(!other.Lock(0));
        QVERIFY(other.Busy());
        lock.Unlock();
    }
    // No lock file is left behind, of those it made and could not hold.
    QVERIFY(lockFilesIn(m_dir->path()).isEmpty());
}

void tst_SafeSaveLock::busyLockSaysForHowLong()
{
    const QString results = m_dir->filePath(QStringLiteral("Results.rlt"));
    ResultsFileLock holder(results);
    QVERIFY(holder.Lock(0));
    const QRegularExpression seconds(
        QStringLiteral("^Another reader kept the results file busy for (\\d+) seconds? \\((.*)\\)\\.$"));

    // A waiter's tries, one at a time, as the user-interface thread makes
    // them: the length counts from the first.
    Quiz waiting;
    waiting.QuizResultsFile = results;
    QVERIFY(!waiting.LockResultsFile(0));
    QVERIFY(waiting.ResultsFileLockBusy());
    QCOMPARE(waiting.ResultsFileLockError(),
             QStringLiteral("Another reader kept the results file busy for less than a second (%1).")
                 .arg(holder.LockFile()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    QVERIFY(!waiting.LockResultsFile(0));
    QVERIFY(waiting.ResultsFileLockBusy());
    const QRegularExpressionMatch match = seconds.match(waiting.ResultsFileLockError());
    QVERIFY2(match.hasMatch(), qPrintable(waiting.ResultsFileLockError()));
    QVERIFY(match.captured(1).toInt() >= 2);
    QCOMPARE(match.captured(2), holder.LockFile());

    // A wait of its own, off the user-interface thread.
    ResultsFileLock other(results);
    QVERIFY(!other.Lock(1200));
    const QRegularExpressionMatch waited = seconds.match(other.ErrorText());
    QVERIFY2(waited.hasMatch(), qPrintable(other.ErrorText()));
    QVERIFY(waited.captured(1).toInt() >= 1);

    // Once it is had, nothing is said.
    holder.Unlock();
    QVERIFY(waiting.LockResultsFile(0));
    QVERIFY(waiting.ResultsFileLockError().isEmpty());
    QVERIFY(!waiting.ResultsFileLockBusy());
}

// --- The system's reason

void tst_SafeSaveLock::staleLockOfAnotherUserInAStickyFolderIsHeldWhereItIs()
{
    // A class folder shared the way /tmp is: anyone may add files, and only
    // a file's owner may remove it. A stale lock file of another user's
    // (whose reader was killed) cannot go; the student, who owns the results
    // file, still saves into it: the lock is the flock() held on that file,
    // and readers take it in turn.
    OtherUser::Ids student;
    READER_SKIP_WITHOUT_OTHER_USER(student);
    const QString folder = OtherUser::MakeStickyFolder(m_dir->path(), QStringLiteral("class"));
    QVERIFY(!folder.isEmpty());
    const QString results = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    QVERIFY(writeFile(results, QByteArray("the student's results")));
    QVERIFY(OtherUser::Give(results, student));
    const QString lockFile = results + QStringLiteral(".lock");
    const QByteArray stale =
        lockContent(kNoProcess, thisExecutable(), QSysInfo::machineHostName(), QSysInfo::machineUniqueId(),
                    QSysInfo::bootUniqueId());
    QVERIFY(writeFile(lockFile, stale));
    QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0644), 0);

    const ChildProcess::Outcome child = ChildProcess::Run(kTwoReadersInTurn, {results}, {.asUser = student});
    QVERIFY2(child.Succeeded(), qPrintable(child.Describe()));
    // The other user's file stays as it was.
    QFile now(lockFile);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readAll(), stale);
    QCOMPARE(QFileInfo(lockFile).ownerId(), ::getuid());
}

// --- A class that shares a group

void tst_SafeSaveLock::lockFileGetsTheResultsFilesGroup_data()
{
    QTest::addColumn<QString>("reader");   // "root", or "nobody" with the class's group or without
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("resultsMode");
    QTest::addColumn<bool>("classGroup");  // the lock file's group is the results file's (else the reader's own)
    QTest::addColumn<int>("lockMode");
    QTest::newRow("a classmate, in the group besides its own") << "member" << 0770 << 0660 << true << 0660;
    QTest::newRow("a classmate, a results file the group reads") << "member" << 0770 << 0640 << true << 0640;
    QTest::newRow("root") << "root" << 0770 << 0660 << true << 0660;
    // Kept out of a group it is not in, the file gives that group nothing.
    QTest::newRow("a reader outside the group") << "outsider" << 0777 << 0660 << false << 0600;
}

void tst_SafeSaveLock::lockFileGetsTheResultsFilesGroup()
{
    QFETCH(QString, reader);
    QFETCH(int, folderMode);
    QFETCH(int, resultsMode);
    QFETCH(bool, classGroup);
    QFETCH(int, lockMode);
    OtherUser::Ids nobody;
    READER_SKIP_WITHOUT_OTHER_USER(nobody);
    const QString folder = makeClassFolder(m_dir->path(), QStringLiteral("class"), kClassGroup, mode_t(folderMode));
    QVERIFY(!folder.isEmpty());
    const QString results = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    QVERIFY(writeFile(results, "the class's results"));
    QCOMPARE(::chown(QFile::encodeName(results).constData(), 0, kClassGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(results).constData(), mode_t(resultsMode)), 0);

    // A reader whose umask lets nobody else in, killed while it holds the
    // lock: what it leaves is what the class finds.
    ChildProcess::Options as;
    if (reader != u"root")
        as.asUser = nobody;
    if (reader == u"member")
        as.groups = {kClassGroup};
    const ScopedUmask mask(077);
    const ChildProcess::Outcome left = ChildProcess::Run(kLockAndEnd, {results}, as);
    QVERIFY2(left.Succeeded(), qPrintable(left.Describe()));

    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(results + QStringLiteral(".lock")).constData(), &st), 0);
    QCOMPARE(st.st_uid, reader == u"root" ? uid_t(0) : nobody.uid);
    QCOMPARE(st.st_gid, classGroup ? kClassGroup : reader == u"root" ? gid_t(0) : nobody.gid);
    QCOMPARE(int(st.st_mode & 07777), lockMode);
}

void tst_SafeSaveLock::lockOfAKilledReaderIsTakenOverByAClassmate()
{
    // The class's folder is its group's alone; the results file and the
    // lock files are the group's to read. A reader of root's, whose own
    // group is not the class's, is killed while it holds the lock; a
    // classmate, the other user in the class's group besides its own, ends
    // the quiz next.
    OtherUser::Ids nobody;
    READER_SKIP_WITHOUT_OTHER_USER(nobody);
    const QString folder = makeClassFolder(m_dir->path(), QStringLiteral("class"), kClassGroup, 0770);
    QVERIFY(!folder.isEmpty());
    const QString results = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    QVERIFY(writeFile(results, "the class's results"));
    QCOMPARE(::chown(QFile::encodeName(results).constData(), 0, kClassGroup), 0);
    QCOMPARE(::chmod(QFile::encodeName(results).constData(), 0640), 0);
    {
        const ScopedUmask mask(077);
        const ChildProcess::Outcome killed = ChildProcess::Run(kLockAndEnd, {results});
        QVERIFY2(killed.Succeeded(), qPrintable(killed.Describe()));
    }
    struct stat left;
    QCOMPARE(::lstat(QFile::encodeName(lockFile).constData(), &left), 0);
    QCOMPARE(left.st_uid, uid_t(0));

    // Its reader has ended: the classmate takes it over at once, and its
    // own lock file is then at the name.
    const ChildProcess::Outcome classmate =
        ChildProcess::Run(kTryLock, {results}, {.asUser = nobody, .groups = {kClassGroup}});
    QVERIFY2(classmate.Succeeded(), qPrintable(classmate.Describe()));
    struct stat now;
    QCOMPARE(::lstat(QFile::encodeName(lockFile).constData(), &now), -1);
    QCOMPARE(errno, ENOENT); // released when the classmate's reader ended
}

void tst_SafeSaveLock::lockFileThisUserCannotOpenIsNamedWithItsOwner_data()
{
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<QString>("ownerName");
    QTest::addColumn<int>("ageMinutes");
    QTest::addColumn<bool>("busy"); // else it cannot be made
    QTest::newRow("root's, just made") << uid_t(0) << "root" << 0 << true;
    QTest::newRow("root's, older than the stale time") << uid_t(0) << "root" << ResultsFileLock::kStaleMinutes + 1
                                                       << false;
    // A user the computer has no name for is named by its number.
    QTest::newRow("of a user without a name") << uid_t(4343) << "user 4343" << 0 << true;
}

void tst_SafeSaveLock::lockFileThisUserCannotOpenIsNamedWithItsOwner()
{
    QFETCH(uid_t, owner);
    QFETCH(QString, ownerName);
    QFETCH(int, ageMinutes);
    QFETCH(bool, busy);
    OtherUser::Ids nobody;
    READER_SKIP_WITHOUT_OTHER_USER(nobody);
    if (ownerName.startsWith(u"user ") && ::getpwuid(owner))
        QSKIP("this computer has a name for the user number the case needs without one");
    const QString folder = OtherUser::MakeStickyFolder(m_dir->path(), QStringLiteral("class"));
    QVERIFY(!folder.isEmpty());
    const QString results = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    QVERIFY(writeFile(lockFile, lockContent(kNoProcess, thisExecutable(), QSysInfo::machineHostName())));
    QCOMPARE(::chown(QFile::encodeName(lockFile).constData(), owner, 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
    QVERIFY(age(lockFile, ageMinutes * 60));

    const ChildProcess::Outcome tried = ChildProcess::Run(kTryLock, {results}, {.asUser = nobody});
    QVERIFY2(tried.ExitCode() == (busy ? 2 : 1), qPrintable(tried.Describe()));
    const QString named = QStringLiteral("The lock file %1 belongs to %2 and this user cannot open it").arg(lockFile, ownerName);
    QVERIFY2(tried.output.contains(named), qPrintable(tried.output));
    if (busy)
        QVERIFY2(tried.output.startsWith(QStringLiteral("Another reader kept the results file busy")), qPrintable(tried.output));
    QFile now(lockFile);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(QFileInfo(lockFile).ownerId(), owner);
}

void tst_SafeSaveLock::lockFileGoneBeforeTheSaveIsTakenAgainOrTheSaveFails_data()
{
    QTest::addColumn<bool>("heldInPlace"); // a stale lock file of root's, in a sticky folder; else the reader's own
    QTest::addColumn<QString>("meanwhile"); // what another reader does once the lock file has gone
    QTest::addColumn<QString>("outcome");   // what reader one says after its save
    const QString busy = QStringLiteral("not saved: Quiz.SaveResults: The lock of the results file was lost: its "
                                        "lock file %1 was removed or replaced while this reader held it, and it "
                                        "cannot be taken again: Another reader kept the results file busy");
    const QString changed = QStringLiteral("not saved: Quiz.SaveResults: The lock of the results file was lost: its "
                                           "lock file %1 was removed or replaced while this reader held it, and the "
                                           "results file %2 has changed since.");
    const QString again = QStringLiteral("saved, the lock held again by this reader");
    for (const bool inPlace : {true, false}) {
        const char *whose = inPlace ? "a stale lock file held in place" : "its own lock file";
        QTest::addRow("%s; another reader holds the new lock", whose) << inPlace << "holds" << busy;
        QTest::addRow("%s; another reader held it and let go", whose) << inPlace << "let go" << again;
        QTest::addRow("%s; another reader saved under it", whose) << inPlace << "saved" << changed;
    }
}

void tst_SafeSaveLock::lockFileGoneBeforeTheSaveIsTakenAgainOrTheSaveFails()
{
    // Reader one holds the lock; its lock file goes from the name (a killed
    // reader's stale file, which reader one could only hold in place, is
    // removed by its owner; or a teacher removes reader one's own); reader
    // two makes a new lock. Reader one, about to save, must find so: it
    // takes the lock again when it can and nothing changed meanwhile, else
    // it does not save -- never two readers saving under one lock.
    QFETCH(bool, heldInPlace);
    QFETCH(QString, meanwhile);
    QFETCH(QString, outcome);
    OtherUser::Ids student;
    if (heldInPlace)
        READER_SKIP_WITHOUT_OTHER_USER(student);
    const QString folder = OtherUser::MakeStickyFolder(m_dir->path(), QStringLiteral("class"));
    QVERIFY(!folder.isEmpty());
    const QString results = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    const QString lockFile = results + QStringLiteral(".lock");
    QVERIFY(writeFile(results, QByteArray("the class's results")));
    ChildProcess::Options options;
    if (heldInPlace) {
        QVERIFY(OtherUser::Give(results, student));
        options.asUser = student;
        QVERIFY(writeFile(lockFile, lockContent(kNoProcess, thisExecutable(), QSysInfo::machineHostName(),
                                                QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId())));
        QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0644), 0);
    }

    int toTest[2];
    int toReader[2];
    QCOMPARE(::pipe2(toTest, O_CLOEXEC), 0);
    QCOMPARE(::pipe2(toReader, O_CLOEXEC), 0);
    options.descriptors = {toTest[1], toReader[0]};
    const pid_t readerOne = ChildProcess::Start(kSaveWhenTold, {results}, options);
    ::close(toTest[1]);
    ::close(toReader[0]);
    QVERIFY(readerOne > 0);
    // Reader one is killed if the case ends before it has.
    pid_t running = readerOne;
    const auto finish = qScopeGuard([&] {
        ::close(toTest[0]);
        ::close(toReader[1]);
        if (running > 0)
            ChildProcess::WaitForAll({running}, 0, nullptr);
    });
    QCOMPARE(readLineFrom(toTest[0], 30000), QStringLiteral("locked"));

    // The moment: reader one holds the lock file at the name, the stale one
    // of root's where it was, by its flock().
    struct stat held;
    QVERIFY(flockedAt(lockFile, &held));
    QCOMPARE(held.st_uid, heldInPlace ? uid_t(0) : ::geteuid());
    // It goes, and reader two makes a new lock while reader one still
    // holds the old file.
    QVERIFY(QFile::remove(lockFile));
    ResultsFileLock readerTwo(results);
    QVERIFY2(readerTwo.Lock(0), qPrintable(readerTwo.ErrorText()));
    struct stat made;
    QVERIFY(flockedAt(lockFile, &made));
    QVERIFY(made.st_ino != held.st_ino);
    QByteArray expected = outcome.startsWith(u"saved") ? QByteArray() : QByteArray("the class's results");
    if (meanwhile == u"saved") {
        expected = "reader two's save";
        SafeSave::Replace(readerTwo.Target().path, [&](QIODevice &out) { out.write(expected); });
    }
    if (meanwhile != u"holds")
        readerTwo.Unlock();

    QCOMPARE(::write(toReader[1], "g", 1), ssize_t(1));
    const QString said = readLineFrom(toTest[0], 30000);
    QVERIFY2(said.startsWith(QString(outcome).replace(QStringLiteral("%1"), lockFile).replace(QStringLiteral("%2"), results)), qPrintable(said));
    QString stuck;
    const int status = ChildProcess::WaitForAll({readerOne}, 30000, &stuck).first();
    running = -1;
    QVERIFY2(stuck.isEmpty() && WIFEXITED(status), qPrintable(stuck + ChildProcess::DescribeStatus(status)));
    QFile now(results);
    QVERIFY(now.open(QIODevice::ReadOnly));
    if (expected.isEmpty())
        QVERIFY(now.readAll().startsWith("\x14gladeOwl2ResultsFile"));
    else
        QCOMPARE(now.readAll(), expected);
    if (meanwhile == u"holds") {
        // Reader two's lock is untouched: its file at the name, held.
        QVERIFY(readerTwo.IsLocked());
        struct stat still;
        QVERIFY(flockedAt(lockFile, &still));
        QCOMPARE(still.st_ino, made.st_ino);
    } else {
        QVERIFY(lockFilesIn(folder).isEmpty());
    }
}

void tst_SafeSaveLock::lockFailsWithTheSystemsReason_data()
{
    QTest::addColumn<QString>("volume"); // how the folder's volume is made; empty: the test's folder
    QTest::addColumn<int>("call");       // a call made to fail there, or -1
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a read-only volume") << "read-only" << -1 << 0 << "Read-only file system";
    QTest::newRow("a volume without free inodes") << "no inodes" << -1 << 0 << "No space left on device";
    QTest::newRow("a volume without free space") << "no space" << -1 << 0 << "No space left on device";
    QTest::newRow("over the disk quota") << "" << int(FilePlatform::Call::Open) << EDQUOT << "Disk quota exceeded";
    QTest::newRow("an error while writing") << "" << int(FilePlatform::Call::Write) << EIO << "Input/output error";
}

void tst_SafeSaveLock::lockFailsWithTheSystemsReason()
{
    QFETCH(QString, volume);
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString folder = volume.isEmpty() ? m_dir->path() : m_dir->filePath(QStringLiteral("volume"));
    std::optional<Volume> mounted;
    if (!volume.isEmpty()) {
        mounted.emplace(folder, volume == u"no inodes" ? QByteArray("size=1m,nr_inodes=16,mode=0755")
                                                       : QByteArray("size=64k,nr_inodes=64,mode=0755"));
        if (!mounted->Error().isEmpty())
            QSKIP(qPrintable(mounted->Error()));
        if (volume == u"read-only")
            QVERIFY(mounted->MakeReadOnly());
        else if (volume == u"no inodes")
            QVERIFY(mounted->UseAllInodes());
        else
            QVERIFY(mounted->UseAllSpace());
    }
    const QString results = QDir(folder).filePath(QStringLiteral("Results.rlt"));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    ResultsFileLock lock(results);
    bool taken = false;
    {
        std::optional<FilePlatform::ScopedFault> fault;
        if (call >= 0)
            fault.emplace(FilePlatform::Call(call), error, 0, 1, call == int(FilePlatform::Call::Open) ? lock.LockFile() : QString());
        taken = lock.Lock(0);
        if (fault)
            QCOMPARE(fault->Hits(), 1);
    }
    QVERIFY(!taken);
    QVERIFY(!lock.Busy());
    QVERIFY2(lock.ErrorText().contains(reason) && lock.ErrorText().contains(lock.LockFile()),
             qPrintable(lock.ErrorText()));
    // Nothing is left behind, an empty lock file least of all.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QVERIFY(lockFilesIn(folder).isEmpty());
}

READER_TEST_GUILESS_MAIN(tst_SafeSaveLock)
#include "tst_safesavelock.moc"
