#include "ChildProcess.h"
#include "TestMain.h"

#include "files/ResultsFileLock.h"
#include "files/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

class tst_SafeSaveLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void lockIsExclusiveUntilReleased();
    void lockLiesBesideRealFile();
    void linkRepointedWhileWaitingIsNotLocked();
    void lockOfEndedProcessIsTakenOver();
    void foreignLockIsStaleAfterTenMinutes_data();
    void foreignLockIsStaleAfterTenMinutes();
    void readersSavingTogetherLoseNobody();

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

} // namespace

void tst_SafeSaveLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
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
    QVERIFY2(second.ErrorText().contains(QStringLiteral("in use")), qPrintable(second.ErrorText()));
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

READER_TEST_GUILESS_MAIN(tst_SafeSaveLock)
#include "tst_safesavelock.moc"
