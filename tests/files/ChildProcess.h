#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Work run in a child process of the test: readers saving at the same time,
// a lock left behind by a process that ended, a save killed at a random
// moment.
namespace ChildProcess {

// Runs work in a forked child, which ends with work's result as its exit
// code, or 3 when work throws. Returns the child's id at once (negative when
// no child could be started).
inline pid_t Start(const std::function<int()> &work)
{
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

// Runs work in a child and kills it after delayUs microseconds (never, when
// negative). Returns the child's wait status, -1 when no child could be
// started.
inline int RunKilledAfter(const std::function<int()> &work, qint64 delayUs)
{
    const pid_t child = Start(work);
    if (child < 0)
        return -1;
    if (delayUs >= 0) {
        const struct timespec pause = {time_t(delayUs / 1000000), long(delayUs % 1000000) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
    }
    return WaitFor(child);
}

// Rounds per case of a test that kills saves at random moments:
// READER_CRASH_ROUNDS, 100 by default.
inline int CrashRounds()
{
    return qEnvironmentVariableIsSet("READER_CRASH_ROUNDS") ? qEnvironmentVariableIntValue("READER_CRASH_ROUNDS")
                                                            : 100;
}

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

} // namespace ChildProcess
