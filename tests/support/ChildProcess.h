#pragma once

#include "OtherUser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Work a test runs in other processes: readers saving at the same time, a
// lock left behind by a process that ended, a save killed at a chosen
// moment, a save made by another user.
//
// A child is the test executable itself, started anew (posix_spawn of
// /proc/self/exe) in a child mode: instead of the tests, its main runs one
// job, named when the child is started, and exits with the job's result.
// Nothing of the test process is run between the spawn and the exec, so a
// child never inherits a lock some thread of the test held. A job is a
// function of its string arguments, registered by name at namespace scope;
// what it needs from the test (paths, numbers, a way of saving) travels in
// those arguments.
//
//     const ChildProcess::Job kHoldLock("hold the lock", [](const QStringList &args) {
//         ResultsFileLock lock(args.at(0));
//         return lock.Lock(0) ? 0 : 1; // the exit code; a job that throws exits with 3
//     });
//
//     void tst_Feature::lockOfEndedProcessIsTakenOver()
//     {
//         // One child, waited for, with what it printed:
//         const ChildProcess::Outcome held = ChildProcess::Run(kHoldLock, {results});
//         QVERIFY2(held.Succeeded(), qPrintable(held.Describe()));
//
//         // Many at once (their output goes to the test's own):
//         const pid_t child = ChildProcess::Start(kHoldLock, {results});
//         QVERIFY(child > 0);
//         QVERIFY(ChildProcess::ExitedCleanly(ChildProcess::WaitFor(child)));
//         // or ChildProcess::WaitForAll(children, timeoutMs, &stuck), which
//         // describes and kills the children still running after timeoutMs
//
//         // As another user (root only; skips the case otherwise):
//         OtherUser::Ids nobody;
//         READER_SKIP_WITHOUT_OTHER_USER(nobody);
//         const ChildProcess::Outcome theirs = ChildProcess::Run(kHoldLock, {results}, {.asUser = nobody});
//     }
//
//     // A whole test case (the function, its current data row) as another
//     // user, its checks written as for any other case:
//     void tst_Feature::folderTheStudentMayNotWrite()
//     {
//         if (!ChildProcess::IsChild()) {
//             OtherUser::Ids nobody;
//             READER_SKIP_WITHOUT_OTHER_USER(nobody);
//             const QString failed = ChildProcess::RunThisCase({.asUser = nobody});
//             QVERIFY2(failed.isEmpty(), qPrintable(failed));
//             return;
//         }
//         ... runs in the child, as nobody: QVERIFY, QCOMPARE as usual ...
//     }
//
//     READER_TEST_MAIN(tst_Feature)  // or READER_TEST_GUILESS_MAIN (TestMain.h), READER_APPLICATION_TEST_MAIN
//
// The test's main must be one of those: they look for the child mode first.
// A child inherits the test's environment (what the test set with qputenv
// included) and working folder, and no open file but its standard ones and
// those handed to it in Options::descriptors (as 3, 4, ...; pipes to talk
// over, as SaveKiller.h does). A child makes the application object the test's main makes (QApplication
// on the test's platform, offscreen under ctest, or QCoreApplication) before
// its job runs. It runs as the user given in Options::asUser, a member of
// its own group and of Options::groups, which it becomes before any Qt
// object exists, and dies with the thread that started
// it (the kernel sends it SIGKILL): start children from the test's own
// thread.
namespace ChildProcess {

using JobFunction = std::function<int(const QStringList &args)>;

class Job;

namespace Detail {

inline std::map<std::string, const Job *> &Jobs()
{
    static std::map<std::string, const Job *> jobs;
    return jobs;
}

// What the command line of a child asked for.
struct Invocation
{
    std::string job;
    std::vector<std::string> args;
};

inline std::optional<Invocation> &Invoked()
{
    static std::optional<Invocation> invoked;
    return invoked;
}

// Runs test cases of the test object, given the test library's arguments;
// set by the test mains in a child.
inline std::function<int(const QStringList &)> &TestCaseRunner()
{
    static std::function<int(const QStringList &)> runner;
    return runner;
}

// Set by the test mains that look for the child mode; no child is started
// from a main that would run the tests in it instead of its job.
inline bool &ChildModeKnown()
{
    static bool known = false;
    return known;
}

constexpr const char *kChildFlag = "--reader-child";

// A complaint and the exit, in the child before anything else runs: only
// plain system calls.
[[noreturn]] inline void Refuse(const char *why, int code)
{
    const char *prefix = "child process: ";
    (void)!::write(2, prefix, std::strlen(prefix));
    (void)!::write(2, why, std::strlen(why));
    (void)!::write(2, "\n", 1);
    ::_exit(code);
}

} // namespace Detail

// A job children can run, known by its name in every process of the test.
class Job
{
public:
    Job(const char *name, JobFunction run) : m_name(name), m_run(std::move(run))
    {
        if (!Detail::Jobs().emplace(m_name, this).second) {
            std::fprintf(stderr, "ChildProcess::Job: two jobs are named \"%s\"\n", name);
            std::abort();
        }
    }
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    const char *Name() const { return m_name; }
    int Run(const QStringList &args) const { return m_run(args); }

private:
    const char *m_name;
    JobFunction m_run;
};

inline const Job *FindJob(const QString &name)
{
    const auto found = Detail::Jobs().find(name.toStdString());
    return found == Detail::Jobs().end() ? nullptr : found->second;
}

namespace Detail {

// Runs the test cases named in args (as "function:row") in this child.
inline const Job kTestCase("test case", [](const QStringList &args) {
    if (!TestCaseRunner()) {
        std::fprintf(stderr, "child process: this test's main runs no test case in a child\n");
        return 126;
    }
    return TestCaseRunner()(QStringList{QCoreApplication::applicationFilePath()} + args);
});

} // namespace Detail

// For the test mains (TestMain.h), first thing in main. Whether the command
// line asks for a child's job. When it does, the child becomes the user it
// was told to, with the groups it was told to (setgroups, setgid, setuid,
// each checked; no way back to root), asks the kernel to kill it when the test process ends, and leaves
// argc at 1: the application object it makes next sees none of the job's
// arguments. A child that cannot do so exits at once (125 and 124).
inline bool EnterChildMode(int &argc, char **argv)
{
    Detail::ChildModeKnown() = true;
    if (argc < 2 || std::strcmp(argv[1], Detail::kChildFlag) != 0)
        return false;
    // --reader-child JOB --parent PID [--as-user UID:GID[,GID...]] -- ARGS...
    Detail::Invocation invocation;
    long parent = -1;
    long uid = -1;
    long gid = -1;
    // The user's own group first, then the others it is a member of.
    constexpr int kMostGroups = 16;
    gid_t groups[kMostGroups];
    int groupCount = 0;
    int at = 2;
    if (at < argc)
        invocation.job = argv[at++];
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        if (std::strcmp(argv[at], "--parent") == 0 && at + 1 < argc) {
            parent = std::strtol(argv[++at], nullptr, 10);
        } else if (std::strcmp(argv[at], "--as-user") == 0 && at + 1 < argc) {
            char *end = nullptr;
            uid = std::strtol(argv[++at], &end, 10);
            gid = end && *end == ':' ? std::strtol(end + 1, &end, 10) : -1;
            if (uid < 0 || gid < 0)
                Detail::Refuse("--as-user takes UID:GID[,GID...]", 125);
            groups[groupCount++] = gid_t(gid);
            while (*end == ',' && groupCount < kMostGroups) {
                const long other = std::strtol(end + 1, &end, 10);
                if (other < 0)
                    Detail::Refuse("--as-user takes UID:GID[,GID...]", 125);
                groups[groupCount++] = gid_t(other);
            }
            if (*end != '\0')
                Detail::Refuse("--as-user takes UID:GID[,GID...]", 125);
        } else {
            Detail::Refuse("unknown option", 125);
        }
    }
    for (++at; at < argc; ++at)
        invocation.args.emplace_back(argv[at]);

    if (uid >= 0) {
        const gid_t group = gid_t(gid);
        if (::setgroups(size_t(groupCount), groups) != 0 || ::setgid(group) != 0 || ::setuid(uid_t(uid)) != 0)
            Detail::Refuse("cannot become the user asked for", 125);
        // The kernel keeps them in an order of its own.
        gid_t now[kMostGroups + 1];
        const int nowCount = ::getgroups(kMostGroups + 1, now);
        bool same = nowCount == groupCount;
        for (int i = 0; same && i < groupCount; ++i)
            same = std::find(now, now + nowCount, groups[i]) != now + nowCount;
        if (::getuid() != uid_t(uid) || ::geteuid() != uid_t(uid) || ::getgid() != group || ::getegid() != group
            || !same || (uid != 0 && ::setuid(0) == 0))
            Detail::Refuse("the user asked for did not take", 125);
    }
    // After the change of user, which clears it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != pid_t(parent))
        Detail::Refuse("the test process has gone", 124);

    Detail::Invoked() = std::move(invocation);
    argc = 1;
    return true;
}

// For the test mains, once the application object exists: runs the job the
// child was started for; its result, 3 when it threw, 126 when no job of
// that name exists.
inline int RunJob()
{
    const Detail::Invocation &invocation = *Detail::Invoked();
    const Job *job = FindJob(QString::fromStdString(invocation.job));
    if (!job) {
        std::fprintf(stderr, "child process: no job \"%s\"\n", invocation.job.c_str());
        return 126;
    }
    QStringList args;
    for (const std::string &arg : invocation.args)
        args << QFile::decodeName(QByteArray::fromStdString(arg));
    try {
        return job->Run(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "child process: job \"%s\" threw: %s\n", job->Name(), e.what());
    } catch (...) {
        std::fprintf(stderr, "child process: job \"%s\" threw\n", job->Name());
    }
    return 3;
}

// Whether this process is a child running a job.
inline bool IsChild()
{
    return Detail::Invoked().has_value();
}

struct Options
{
    // The user the child runs as (the test must run as root).
    std::optional<OtherUser::Ids> asUser;
    // Groups that user is a member of besides its own (at most 15), as a
    // class's shared group is.
    QList<gid_t> groups;
    // Descriptors handed to the child, where it finds them as 3, 4, ... in
    // this order; no other descriptor of the test reaches it.
    QList<int> descriptors;
    // Where the child's standard output and error go; -1: the test's own.
    int output = -1;
};

// The first descriptor handed to a child, as the child sees it.
constexpr int kFirstHandedDescriptor = 3;

// Starts a child that runs job with args. Its process id, or -1 (with a
// warning) when none could be started.
inline pid_t Start(const Job &job, const QStringList &args = {}, const Options &options = {})
{
    if (!Detail::ChildModeKnown()) {
        qWarning("ChildProcess::Start: the test's main has no child mode (READER_TEST_MAIN and its kin)");
        return -1;
    }
    // Everything is made here; between the spawn and the exec the child
    // runs nothing but the spawn's own system calls.
    // The executable's own name first: the application's name comes from it.
    char self[4096];
    const ssize_t selfSize = ::readlink("/proc/self/exe", self, sizeof self);
    QList<QByteArray> words{selfSize > 0 ? QByteArray(self, selfSize) : QByteArrayLiteral("/proc/self/exe"),
                            QByteArray(Detail::kChildFlag),
                            QByteArray(job.Name()), QByteArrayLiteral("--parent"),
                            QByteArray::number(qlonglong(::getpid()))};
    if (options.asUser) {
        QByteArray ids = QByteArray::number(qulonglong(options.asUser->uid)) + ':'
                         + QByteArray::number(qulonglong(options.asUser->gid));
        for (const gid_t group : options.groups)
            ids += ',' + QByteArray::number(qulonglong(group));
        words << QByteArrayLiteral("--as-user") << ids;
    }
    words << QByteArrayLiteral("--");
    for (const QString &arg : args)
        words << QFile::encodeName(arg);
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const int handed = int(options.descriptors.size());
    const int firstFree = kFirstHandedDescriptor + handed;
    // Each handed descriptor is first copied above every place one is put,
    // so that putting one in place never overwrites another still to go.
    std::vector<int> lifted;
    bool ready = true;
    for (const int descriptor : options.descriptors) {
        const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, firstFree);
        ready = ready && copy >= 0;
        lifted.push_back(copy);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    if (options.output >= 0) {
        ::posix_spawn_file_actions_adddup2(&actions, options.output, 1);
        ::posix_spawn_file_actions_adddup2(&actions, options.output, 2);
    }
    for (int i = 0; i < handed; ++i)
        ::posix_spawn_file_actions_adddup2(&actions, lifted[size_t(i)], kFirstHandedDescriptor + i);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, firstFree);
    // No signal blocked or ignored by some thread of the test carries over.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int error = ready ? ::posix_spawn(&child, "/proc/self/exe", &actions, &attributes, argv.data(), environ) : errno;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    for (const int copy : lifted) {
        if (copy >= 0)
            ::close(copy);
    }
    if (error != 0) {
        qWarning("ChildProcess::Start: no child for \"%s\": %s", job.Name(), std::strerror(error));
        return -1;
    }
    return child;
}

// Waits until child has ended; its wait status.
inline int WaitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

inline bool ExitedCleanly(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A wait status in words: "exit code 3", "killed by signal 9".
inline QString DescribeStatus(int status)
{
    if (status == -1)
        return QStringLiteral("not started or not waited for");
    if (WIFEXITED(status))
        return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("killed by signal %1 (%2)").arg(WTERMSIG(status)).arg(QLatin1String(::strsignal(WTERMSIG(status))));
    return QStringLiteral("wait status %1").arg(status);
}

// Where a child that has not ended is: its state and the call it waits in,
// read from /proc, as one line.
inline QString WhereIs(pid_t child)
{
    const auto read = [child](const char *item) {
        QFile file(QStringLiteral("/proc/%1/%2").arg(child).arg(QLatin1String(item)));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLocal8Bit(file.read(4096)).simplified();
    };
    const QString stat = read("stat");
    // The state follows the name, which is in parentheses.
    const qsizetype nameEnd = stat.lastIndexOf(QLatin1Char(')'));
    const QString state = nameEnd < 0 ? QString() : stat.mid(nameEnd + 2, 1);
    return QStringLiteral("child %1: state %2, waiting in %3, system call %4, kernel stack: %5")
        .arg(child)
        .arg(state, read("wchan"), read("syscall"), read("stack"));
}

// Waits until every child has ended, or until timeoutMs have passed; then
// the children still running are described, along with what scene tells of
// the moment (the files they share, say), and killed and reaped. The wait
// statuses, in the order of children; what was described, when a child had
// to be killed.
inline QList<int> WaitForAll(const QList<pid_t> &children, int timeoutMs, QString *stuck,
                             const std::function<QString()> &scene = {})
{
    QList<int> statuses(children.size(), -1);
    QList<bool> ended(children.size(), false);
    qsizetype running = 0;
    for (qsizetype i = 0; i < children.size(); ++i) {
        ended[i] = children[i] <= 0; // never started: nothing to wait for
        running += ended[i] ? 0 : 1;
    }
    for (int waited = 0; running > 0 && waited < timeoutMs; waited += 20) {
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (!ended[i] && ::waitpid(children[i], &statuses[i], WNOHANG) == children[i]) {
                ended[i] = true;
                --running;
            }
        }
        if (running > 0)
            ::usleep(20 * 1000);
    }
    QStringList described;
    if (running > 0 && scene)
        described << scene();
    // All are described before any is killed: a kill changes what the
    // others do.
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!ended[i])
            described << WhereIs(children[i]);
    }
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!ended[i])
            ::kill(children[i], SIGKILL);
    }
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!ended[i])
            statuses[i] = WaitFor(children[i]);
    }
    if (stuck)
        *stuck = described.join(u'\n');
    return statuses;
}

// A child run to its end by Run.
struct Outcome
{
    int status = -1;  // the wait status; -1 when no child was started
    QString output;   // what it wrote to its standard output and error
    QString stuck;    // where it was, when it had to be killed

    bool Succeeded() const { return stuck.isEmpty() && ExitedCleanly(status); }
    int ExitCode() const { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

    // For a failure's message: how it ended and what it said.
    QString Describe() const
    {
        QString text = QStringLiteral("child process: ") + DescribeStatus(status);
        if (!stuck.isEmpty())
            text += QStringLiteral(", stuck and killed: ") + stuck;
        if (!output.trimmed().isEmpty())
            text += QStringLiteral("; it wrote:\n") + output.trimmed();
        return text;
    }
};

// Runs job with args in a child and waits for it, at most timeoutMs (then it
// is described and killed); what it wrote is kept, not shown.
inline Outcome Run(const Job &job, const QStringList &args = {}, Options options = {}, int timeoutMs = 120000)
{
    Outcome outcome;
    const int output = ::memfd_create("child output", MFD_CLOEXEC);
    if (output < 0) {
        outcome.output = QStringLiteral("no file for its output: ") + QString::fromLocal8Bit(std::strerror(errno));
        return outcome;
    }
    options.output = output;
    const pid_t child = Start(job, args, options);
    if (child > 0)
        outcome.status = WaitForAll({child}, timeoutMs, &outcome.stuck).first();
    QByteArray written;
    char buffer[4096];
    ssize_t got;
    ::lseek(output, 0, SEEK_SET);
    while ((got = ::read(output, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        written.append(buffer, got > 0 ? got : 0);
    ::close(output);
    outcome.output = QString::fromLocal8Bit(written);
    return outcome;
}

// Runs the current test case (the test function and its current data row)
// again, in a child (as Options::asUser, say), where IsChild() is true and
// it runs as written. Empty when it passed there; else how the child ended
// and what the test library reported in it.
inline QString RunThisCase(const Options &options = {})
{
    QString testCase = QString::fromUtf8(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        testCase += u':' + QString::fromUtf8(QTest::currentDataTag());
    const Outcome outcome = Run(Detail::kTestCase, {testCase}, options);
    // A case that skipped itself in the child did not pass there.
    const QString passed = QStringLiteral("::") + QString::fromUtf8(QTest::currentTestFunction())
        + (QTest::currentDataTag() ? QStringLiteral("(%1)").arg(QString::fromUtf8(QTest::currentDataTag()))
                                   : QStringLiteral("()"));
    bool passedThere = false;
    for (const QString &line : outcome.output.split(u'\n')) {
        if (line.startsWith(QLatin1String("PASS   : ")) && line.endsWith(passed))
            passedThere = true;
    }
    if (outcome.Succeeded() && passedThere) {
        const QString user = options.asUser ? QStringLiteral(" as user %1").arg(options.asUser->uid) : QString();
        qInfo("passed in a child process%s", qPrintable(user));
        return QString();
    }
    return QStringLiteral("the case did not pass in the child: ") + outcome.Describe();
}

} // namespace ChildProcess
