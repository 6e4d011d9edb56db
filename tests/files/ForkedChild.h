#pragma once

// Being replaced by ChildProcess.h, whose children are new processes.

#include "files/FilePlatform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Work run in a child process of the test: readers saving at the same time,
// a lock left behind by a process that ended, saves killed at each moment
// of the save.
namespace ForkedChild {

// A forked child has only the thread that forked it, and every lock as it
// was at that moment. The test library's watchdog thread reads its time
// limit from the environment, under Qt's environment lock, just after the
// first test function has started: a child forked then inherits that lock
// held and hangs at its first look at the environment or the local time.
// Waits, once per process, until the watchdog sleeps in its timed wait,
// which it does only once the limit has been read; at most timeoutMs.
inline void WaitUntilWatchdogSleeps(int timeoutMs = 10000)
{
    static bool settled = false; // the limit is read once per process
    if (settled)
        return;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    QString watchdog;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "QtTest Watchdog")
            watchdog = task;
    }
    for (int waited = 0; !watchdog.isEmpty() && waited < timeoutMs; ++waited) {
        // "202 address operation value timeout ...": asleep in a futex wait
        // with a time-out. Its untimed waits are the one between test
        // functions and a wait for a lock.
        QFile call(tasks.filePath(watchdog + QStringLiteral("/syscall")));
        if (!call.open(QIODevice::ReadOnly))
            break;
        const QList<QByteArray> fields = call.readAll().simplified().split(' ');
        if (fields.size() > 4 && fields[0] == "202" && fields[4] != "0x0")
            break;
        ::usleep(1000);
    }
    settled = true;
}

// Runs work in a forked child, which ends with work's result as its exit
// code, or 3 when work throws. Returns the child's id at once (negative when
// no child could be started).
inline pid_t Start(const std::function<int()> &work)
{
    WaitUntilWatchdogSleeps();
    // Nor is a child forked while a pooled thread works, holding who knows
    // which lock; idle, it only waits for work.
    QThreadPool::globalInstance()->waitForDone(10000);
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            code = work();
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    return child;
}

// Waits until child has ended; its wait status.
inline int WaitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

inline bool ExitedCleanly(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    qsizetype running = children.size();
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

// Where a save run in a child process was stopped, in the order a save
// passes them.
enum Stage : int {
    Writing = 0,    // the temporary file is being made and written
    Written,        // its content is complete: it is given its mode, flushed, closed
    BeforeExchange, // just before the call that puts it in place
    AfterExchange,  // that call has returned; the folder is not yet flushed
    FolderSynced,   // the folder has been flushed
    Saved,          // the save has returned
    StageCount
};

inline const char *StageName(int stage)
{
    static const char *const names[] = {"writing",          "temporary written", "before the exchange",
                                        "after the exchange", "folder synced",     "saved"};
    return stage >= 0 && stage < StageCount ? names[stage] : "?";
}

// Runs a save in child processes and kills each child at a chosen moment of
// the save, exactly there: a moment is "just before the save's n-th call
// into FilePlatform", or "after the save has returned". The child tells the
// parent, through a pipe, of every call it is about to make (from a
// FilePlatform call watch) and, at the chosen moment, stops and waits: the
// parent reads the child's way up to that moment and kills it there. No
// timing is involved, so a kill lands where it was aimed however busy the
// machine is.
//
//     SaveKiller killer([&] { save(); });
//     QVERIFY2(killer.Trace(), qPrintable(killer.Error()));  // one save to its end
//     for (const int moment : killer.Moments()) {
//         ... reset the folder ...
//         const SaveKiller::Kill kill = killer.KillAt(moment);
//         QVERIFY2(kill.error.isEmpty(), qPrintable(kill.error));
//         ... the target must be new exactly when killer.PutInPlace(moment) ...
//     }
//
// The traced save gives the stages: the call that put the file in place is
// the last exchange, rename or link (a rename refused by the file system
// comes before it); the temporary file is complete after the last write
// before it; the folder has been flushed after the last fsync after it.
class SaveKiller
{
public:
    struct Kill
    {
        int moment = -1;
        int stage = -1;
        int status = -1; // the child's wait status
        QString error;   // empty when the child was stopped and killed at the moment
    };

    explicit SaveKiller(std::function<void()> save) : m_save(std::move(save)) {}

    // Runs the save once to its end in a child process and notes its calls.
    // False, with Error(), when it failed or has no call that puts the file
    // in place.
    bool Trace()
    {
        m_calls.clear();
        m_error.clear();
        Child child = start(-1);
        if (child.id < 0)
            return fail(QStringLiteral("no child process could be started"));
        bool saved = false;
        int mark = child.NextMark();
        for (; mark != kEnd && mark != kNoWord; mark = child.NextMark()) {
            if (mark == kSaved)
                saved = true;
            else
                m_calls.append(FilePlatform::Call(mark));
        }
        const int status = child.Finish(mark == kNoWord);
        if (!ExitedCleanly(status) || !saved)
            return fail(QStringLiteral("the save failed in the child (wait status %1)").arg(status));

        m_put = -1;
        for (qsizetype i = 0; i < m_calls.size(); ++i) {
            using FilePlatform::Call;
            const Call call = m_calls[i];
            if (call == Call::Exchange || call == Call::Rename || call == Call::RenameNoReplace || call == Call::Link)
                m_put = int(i);
        }
        if (m_put < 0)
            return fail(QStringLiteral("the save has no call that puts the file in place: ") + CallList());
        m_written = 0;
        m_synced = int(m_calls.size());
        for (int i = 0; i < m_put; ++i) {
            if (m_calls[i] == FilePlatform::Call::Write)
                m_written = i + 1;
        }
        for (int i = int(m_calls.size()) - 1; i > m_put; --i) {
            if (m_calls[i] == FilePlatform::Call::Fsync) {
                m_synced = i + 1;
                break;
            }
        }
        return true;
    }

    QString Error() const { return m_error; }

    // The moments to kill at. A killed save leaves what its calls up to
    // then have made, so two moments with no call between them that changes
    // a file leave the same: the moments are the first of each stage, the
    // one before each call that changes a file (of a run of the same call,
    // such as the writes of a long file, the first, middle and last) and the
    // one after the save.
    QList<int> Moments() const
    {
        QList<int> moments;
        for (int i = 0; i < int(m_calls.size());) {
            int last = i;
            while (last + 1 < int(m_calls.size()) && m_calls[last + 1] == m_calls[i])
                ++last;
            if (changesFiles(m_calls[i])) {
                moments << i;
                if (last - i > 1)
                    moments << (i + last) / 2;
                if (last > i)
                    moments << last;
            }
            i = last + 1;
        }
        for (int stage = Writing, moment = 0; moment <= int(m_calls.size()); ++moment) {
            if (StageOf(moment) >= stage) {
                moments << moment;
                stage = StageOf(moment) + 1;
            }
        }
        std::sort(moments.begin(), moments.end());
        moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
        return moments;
    }

    int StageOf(int moment) const
    {
        if (moment >= int(m_calls.size()))
            return Saved;
        if (moment >= m_synced)
            return FolderSynced;
        if (moment > m_put)
            return AfterExchange;
        if (moment == m_put)
            return BeforeExchange;
        return moment >= m_written ? Written : Writing;
    }

    // Whether the file had been put in place at moment.
    bool PutInPlace(int moment) const { return moment > m_put; }

    // The moment in words: "before fsync, call 7 of 12 (temporary written)".
    QString Describe(int moment) const
    {
        const QString stage = QLatin1String(StageName(StageOf(moment)));
        if (moment >= int(m_calls.size()))
            return QStringLiteral("after the save's %1 calls (%2)").arg(m_calls.size()).arg(stage);
        return QStringLiteral("before %1, call %2 of %3 (%4)")
            .arg(callName(m_calls[moment]))
            .arg(moment + 1)
            .arg(m_calls.size())
            .arg(stage);
    }

    // The traced save's calls, as "open write ... fsync close".
    QString CallList() const
    {
        QStringList names;
        for (const FilePlatform::Call call : m_calls)
            names << callName(call);
        return names.join(u' ');
    }

    // Runs the save in a child process, stops it at moment and kills it.
    Kill KillAt(int moment)
    {
        Kill kill;
        kill.moment = moment;
        kill.stage = StageOf(moment);
        Child child = start(moment);
        if (child.id < 0) {
            kill.error = QStringLiteral("no child process could be started");
            return kill;
        }
        for (int i = 0; i <= moment && kill.error.isEmpty(); ++i) {
            const int mark = child.NextMark();
            const int expected = i < int(m_calls.size()) ? int(m_calls[i]) : kSaved;
            if (mark == kEnd || mark == kNoWord)
                kill.error = QStringLiteral("the child ended or fell silent after %1 calls").arg(i);
            else if (mark != expected)
                kill.error = QStringLiteral("the save took another way: call %1 was %2, not %3")
                                 .arg(i + 1)
                                 .arg(markName(mark), markName(expected));
        }
        kill.status = child.Finish(true);
        if (kill.error.isEmpty() && !(WIFSIGNALED(kill.status) && WTERMSIG(kill.status) == SIGKILL))
            kill.error = QStringLiteral("the child was not killed (wait status %1)").arg(kill.status);
        if (!kill.error.isEmpty())
            kill.error.prepend(QStringLiteral("killing %1: ").arg(Describe(moment)));
        return kill;
    }

private:
    static constexpr int kSaved = 0xFE; // the mark for "the save has returned"
    static constexpr int kEnd = -1;     // the child closed its end
    static constexpr int kNoWord = -2;  // nothing for a long time: something hangs

    static bool changesFiles(FilePlatform::Call call)
    {
        using FilePlatform::Call;
        return call != Call::Stat && call != Call::Fsync && call != Call::Close && call != Call::OpenFolder
            && call != Call::ListXattr && call != Call::GetXattr;
    }

    static QString callName(FilePlatform::Call call)
    {
        // Both renameat2 forms and both opens carry one system name.
        switch (call) {
        case FilePlatform::Call::OpenFolder: return QStringLiteral("open(folder)");
        case FilePlatform::Call::Exchange: return QStringLiteral("renameat2(exchange)");
        case FilePlatform::Call::RenameNoReplace: return QStringLiteral("renameat2(noreplace)");
        default: return FilePlatform::CallName(call);
        }
    }
    static QString markName(int mark)
    {
        return mark == kSaved ? QStringLiteral("the save's return") : callName(FilePlatform::Call(mark));
    }

    // A running child and the two pipes to it: its marks come in on one; on
    // the other, which the parent never writes, the child waits.
    struct Child
    {
        pid_t id = -1;
        int marks = -1;
        int go = -1;

        int NextMark() const
        {
            struct pollfd ready = {marks, POLLIN, 0};
            int polled;
            do {
                polled = ::poll(&ready, 1, 60 * 1000);
            } while (polled < 0 && errno == EINTR);
            if (polled <= 0)
                return kNoWord;
            unsigned char mark = 0;
            ssize_t got;
            do {
                got = ::read(marks, &mark, 1);
            } while (got < 0 && errno == EINTR);
            return got == 1 ? int(mark) : kEnd;
        }

        // Kills the child when asked, reaps it, closes the pipes; its wait
        // status.
        int Finish(bool killIt)
        {
            if (killIt)
                ::kill(id, SIGKILL);
            const int status = WaitFor(id);
            ::close(marks);
            ::close(go);
            return status;
        }
    };

    // Starts the save in a child that stops before its call number pauseAt
    // (the save's return when pauseAt is the number of calls; -1: nowhere).
    Child start(int pauseAt)
    {
        int marks[2];
        int go[2];
        if (::pipe(marks) != 0)
            return {};
        if (::pipe(go) != 0) {
            ::close(marks[0]);
            ::close(marks[1]);
            return {};
        }
        const pid_t id = Start([&] {
            ::close(marks[0]);
            ::close(go[1]);
            int count = 0;
            const auto mark = [&](int code) {
                const unsigned char byte = static_cast<unsigned char>(code);
                while (::write(marks[1], &byte, 1) < 0 && errno == EINTR) {
                }
                if (count++ != pauseAt)
                    return;
                // Wait here to be killed. Should the parent go away first,
                // the end of the pipe ends the child: the save goes no
                // further either way.
                unsigned char word = 0;
                while (::read(go[0], &word, 1) < 0 && errno == EINTR) {
                }
                ::_exit(4);
            };
            {
                const FilePlatform::ScopedCallWatch watch([&](FilePlatform::Call call) { mark(int(call)); });
                m_save();
            }
            mark(kSaved);
            return 0;
        });
        ::close(marks[1]);
        ::close(go[0]);
        if (id < 0) {
            ::close(marks[0]);
            ::close(go[1]);
            return {};
        }
        return {id, marks[0], go[1]};
    }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    std::function<void()> m_save;
    QList<FilePlatform::Call> m_calls;
    QString m_error;
    int m_put = -1;     // the call that put the file in place
    int m_written = 0;  // the first call after the temporary file's last write
    int m_synced = 0;   // the first call after the folder's flush
};

// The outcomes of killed saves: how many kept the old state and how many got
// the new content, and how many kills fell in each stage. The kills of a way
// of saving must reach every stage.
struct KillTally
{
    int keptOld = 0;
    int gotNew = 0;
    int atStage[StageCount] = {};

    void Add(int stage, bool isNew)
    {
        (isNew ? gotNew : keptOld) += 1;
        if (stage >= 0 && stage < StageCount)
            ++atStage[stage];
    }

    // Empty when the kills covered the save; else what they missed.
    QString Missing() const
    {
        QStringList missing;
        for (int stage = 0; stage < StageCount; ++stage) {
            if (atStage[stage] == 0)
                missing << QStringLiteral("no kill %1").arg(QLatin1String(StageName(stage)));
        }
        if (keptOld == 0)
            missing << QStringLiteral("no kill kept the old state");
        if (gotNew == 0)
            missing << QStringLiteral("no kill got the new content");
        return missing.join(QStringLiteral("; "));
    }

    QString Describe() const
    {
        QStringList stages;
        for (int stage = 0; stage < StageCount; ++stage)
            stages << QStringLiteral("%1 %2").arg(atStage[stage]).arg(QLatin1String(StageName(stage)));
        return QStringLiteral("%1 kept the old state, %2 the new content; kills by stage: %3")
            .arg(keptOld)
            .arg(gotNew)
            .arg(stages.join(QStringLiteral(", ")));
    }
};

// Before each round of such a test: empties folder, hidden files included,
// and, when targetExists, writes target with old again. Whether it worked.
inline bool ResetFolder(const QString &folder, const QString &target, bool targetExists, const QByteArray &old)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    if (!targetExists)
        return true;
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(old) == old.size();
}

} // namespace ForkedChild
