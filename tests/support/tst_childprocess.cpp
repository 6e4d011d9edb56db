// The child processes of the tests: a job runs in a new process of the test
// executable, with its arguments as given, the descriptors handed to it and
// no others, as the other user when asked, and ends with the test.

#include "ChildProcess.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes what it was given, one argument a line, to the file args[0].
const ChildProcess::Job kEcho("echo", [](const QStringList &args) {
    QFile file(args.at(0));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (const QString &arg : args.mid(1))
        file.write(arg.toUtf8() + '\n');
    return 0;
});

// Writes to descriptor 3 what each of its descriptors above 2 is open on,
// as "3 pipe:[1234]" lines.
const ChildProcess::Job kDescriptors("descriptors", [](const QStringList &) {
    QByteArray open;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        char target[4096];
        const ssize_t size = ::readlink(("/proc/self/fd/" + name.toLatin1()).constData(), target, sizeof target);
        if (name.toInt() > 2 && size > 0)
            open += name.toLatin1() + ' ' + QByteArray(target, size) + '\n';
    }
    return ::write(3, open.constData(), size_t(open.size())) == open.size() ? 0 : 1;
});

// Says who it runs as, with its groups, and fails when it could become root
// again.
const ChildProcess::Job kWho("who", [](const QStringList &) {
    gid_t groups[32];
    const int count = ::getgroups(32, groups);
    std::printf("uid %u euid %u gid %u egid %u groups", unsigned(::getuid()), unsigned(::geteuid()),
                unsigned(::getgid()), unsigned(::getegid()));
    for (int i = 0; i < count; ++i)
        std::printf(" %u", unsigned(groups[i]));
    std::printf("\n");
    return ::geteuid() != 0 && ::setuid(0) == 0 ? 1 : 0;
});

// Reports its own process id to descriptor 3, then waits until killed.
const ChildProcess::Job kWait("wait", [](const QStringList &) {
    const QByteArray pid = QByteArray::number(qlonglong(::getpid()));
    (void)!::write(3, pid.constData(), size_t(pid.size()));
    ::close(3);
    for (;;)
        ::pause();
    return 0;
});

// Starts kWait as its own child, handing it descriptor 3, and waits.
const ChildProcess::Job kParentOfWait("parent of wait", [](const QStringList &) {
    ChildProcess::Options options;
    options.descriptors = {3};
    if (ChildProcess::Start(kWait, {}, options) < 0)
        return 1;
    ::close(3);
    for (;;)
        ::pause();
    return 0;
});

const ChildProcess::Job kFail("fail", [](const QStringList &args) -> int {
    if (args.value(0) == QLatin1String("throw"))
        throw std::runtime_error("the job gave up");
    std::fprintf(stderr, "failing as asked\n");
    return 7;
});

bool processRuns(pid_t pid)
{
    // A process that ended but was not reaped is a zombie: not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd > 0 && text.mid(nameEnd + 2, 1) != "Z";
}

} // namespace

class tst_ChildProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsReachTheJob();
    void onlyHandedDescriptorsReachTheChild();
    void failuresAreReported();
    void runsAsTheOtherUser_data();
    void runsAsTheOtherUser();
    void caseRunsAgainAsTheOtherUser_data();
    void caseRunsAgainAsTheOtherUser();
    void childEndsWithTheProcessThatStartedIt();
};

void tst_ChildProcess::argumentsReachTheJob()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("Ergebnisse für Zoë.txt"));
    const QStringList given{QStringLiteral("--as-user"), QStringLiteral("-platform"), QStringLiteral("a b"),
                            QString(), QStringLiteral("--"), QStringLiteral("日本")};
    const ChildProcess::Outcome outcome = ChildProcess::Run(kEcho, QStringList{out} + given);
    QVERIFY2(outcome.Succeeded(), qPrintable(outcome.Describe()));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), given.join(u'\n') + u'\n');
}

void tst_ChildProcess::onlyHandedDescriptorsReachTheChild()
{
    // Files the test leaves open without close-on-exec: one handed over,
    // the other not.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString strayFile = dir.filePath(QStringLiteral("stray"));
    const QString handedFile = dir.filePath(QStringLiteral("handed"));
    QVERIFY(QFile(strayFile).open(QIODevice::WriteOnly));
    QVERIFY(QFile(handedFile).open(QIODevice::WriteOnly));
    const int stray = ::open(QFile::encodeName(strayFile).constData(), O_RDONLY);
    QVERIFY(stray >= 0);
    const int handed = ::open(QFile::encodeName(handedFile).constData(), O_RDONLY);
    QVERIFY(handed >= 0);
    int report[2];
    QCOMPARE(::pipe(report), 0);
    ChildProcess::Options options;
    options.descriptors = {report[1], handed};
    const ChildProcess::Outcome outcome = ChildProcess::Run(kDescriptors, {}, options);
    for (const int descriptor : {report[1], handed, stray})
        ::close(descriptor);
    QVERIFY2(outcome.Succeeded(), qPrintable(outcome.Describe()));
    char buffer[4096] = {};
    const ssize_t got = ::read(report[0], buffer, sizeof buffer - 1);
    ::close(report[0]);
    const QString open = u'\n' + QString::fromLocal8Bit(buffer, int(std::max<ssize_t>(got, 0)));
    // The child's own (the application's, say) may be there, never the stray.
    QVERIFY2(open.contains(QStringLiteral("\n3 pipe:[")), qPrintable(open));
    QVERIFY2(open.contains(QStringLiteral("\n4 ") + handedFile + u'\n'), qPrintable(open));
    QVERIFY2(!open.contains(strayFile), qPrintable(open));
}

void tst_ChildProcess::failuresAreReported()
{
    const ChildProcess::Outcome failed = ChildProcess::Run(kFail);
    QCOMPARE(failed.ExitCode(), 7);
    QVERIFY(!failed.Succeeded());
    QVERIFY2(failed.Describe().contains(QStringLiteral("exit code 7")), qPrintable(failed.Describe()));
    QVERIFY2(failed.Describe().contains(QStringLiteral("failing as asked")), qPrintable(failed.Describe()));

    const ChildProcess::Outcome threw = ChildProcess::Run(kFail, {QStringLiteral("throw")});
    QCOMPARE(threw.ExitCode(), 3);
    QVERIFY2(threw.output.contains(QStringLiteral("the job gave up")), qPrintable(threw.Describe()));
}

void tst_ChildProcess::runsAsTheOtherUser_data()
{
    QTest::addColumn<QList<gid_t>>("groups"); // besides the user's own
    QTest::newRow("its own group alone") << QList<gid_t>{};
    QTest::newRow("and a class's group") << QList<gid_t>{4242};
    QTest::newRow("and two more groups") << QList<gid_t>{4242, 4343};
}

void tst_ChildProcess::runsAsTheOtherUser()
{
    QFETCH(QList<gid_t>, groups);
    OtherUser::Ids nobody;
    READER_SKIP_WITHOUT_OTHER_USER(nobody);
    const ChildProcess::Outcome outcome = ChildProcess::Run(kWho, {}, {.asUser = nobody, .groups = groups});
    QVERIFY2(outcome.Succeeded(), qPrintable(outcome.Describe()));
    // Its groups in the kernel's order.
    QList<gid_t> all = groups;
    all << nobody.gid;
    std::sort(all.begin(), all.end());
    QString expected = QStringLiteral("uid %1 euid %1 gid %2 egid %2 groups").arg(nobody.uid).arg(nobody.gid);
    for (const gid_t group : std::as_const(all))
        expected += QStringLiteral(" %1").arg(group);
    QCOMPARE(outcome.output.trimmed(), expected);
}

void tst_ChildProcess::caseRunsAgainAsTheOtherUser_data()
{
    QTest::addColumn<bool>("skipsThere");
    QTest::newRow("passes") << false;
    QTest::newRow("skips in the child") << true;
}

void tst_ChildProcess::caseRunsAgainAsTheOtherUser()
{
    QFETCH(bool, skipsThere);
    if (!ChildProcess::IsChild()) {
        OtherUser::Ids nobody;
        READER_SKIP_WITHOUT_OTHER_USER(nobody);
        const QString failed = ChildProcess::RunThisCase({.asUser = nobody});
        if (skipsThere)
            QVERIFY2(failed.contains(QStringLiteral("SKIP   : ")), qPrintable(failed));
        else
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    // In the child: this case and row alone, as the other user.
    QVERIFY(::geteuid() != 0);
    QVERIFY(::setuid(0) != 0);
    QCOMPARE(QString::fromUtf8(QTest::currentTestFunction()), QStringLiteral("caseRunsAgainAsTheOtherUser"));
    if (skipsThere)
        QSKIP("as the row asks");
}

void tst_ChildProcess::childEndsWithTheProcessThatStartedIt()
{
    // A child starts a grandchild and is killed: the grandchild, which no
    // one would ever reap or kill, ends with it.
    int report[2];
    QCOMPARE(::pipe2(report, O_CLOEXEC), 0);
    ChildProcess::Options options;
    options.descriptors = {report[1]};
    const pid_t child = ChildProcess::Start(kParentOfWait, {}, options);
    ::close(report[1]);
    QVERIFY(child > 0);
    char buffer[32] = {};
    const ssize_t got = ::read(report[0], buffer, sizeof buffer - 1);
    ::close(report[0]);
    const pid_t grandchild = pid_t(QByteArray(buffer, int(std::max<ssize_t>(got, 0))).toLongLong());
    QVERIFY2(grandchild > 0, buffer);
    QVERIFY(processRuns(grandchild));

    ::kill(child, SIGKILL);
    const int status = ChildProcess::WaitFor(child);
    QVERIFY(WIFSIGNALED(status));
    // Its grandchild's parent is now another process, which reaps it.
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(grandchild), 30000);
}

READER_TEST_GUILESS_MAIN(tst_ChildProcess)
#include "tst_childprocess.moc"
