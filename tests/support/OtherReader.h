#pragma once

// Another reader, in a process of its own, that holds the lock of a results
// file until it is stopped: a save that takes minutes.
//
//     QString why;
//     const pid_t holder = OtherReader::HoldTheLock(results, &why);
//     QVERIFY2(holder > 0, qPrintable(why));
//     const auto stopHolder = qScopeGuard([holder] { OtherReader::Stop(holder); });
//     ...
//     QVERIFY(OtherReader::HoldsTheLock(results));
//
// The test's main must be one that looks for the child mode (ChildProcess.h).

#include "ChildProcess.h"

#include "files/ResultsFileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OtherReader {

// Holds the lock of the results file args[0] until it is killed, and makes
// the file args[1] once it holds it; exit code 1 when it could not take the
// lock.
inline const ChildProcess::Job kHoldTheLock("hold the lock", [](const QStringList &args) {
    ResultsFileLock lock(args.at(0));
    if (!lock.Lock(0))
        return 1;
    QFile held(args.at(1));
    if (!held.open(QIODevice::WriteOnly))
        return 2;
    held.close();
    for (;;)
        ::pause();
});

// Starts another reader that holds the lock of results; its process, once
// it holds it, or -1 (why says why).
inline pid_t HoldTheLock(const QString &results, QString *why)
{
    const QString held = results + QStringLiteral(".held");
    const pid_t holder = ChildProcess::Start(kHoldTheLock, {results, held});
    if (holder <= 0) {
        *why = QStringLiteral("the other reader did not start");
        return -1;
    }
    int status = 0;
    const bool holds = QTest::qWaitFor(
        [&] { return QFileInfo::exists(held) || ::waitpid(holder, &status, WNOHANG) == holder; }, 30000);
    if (holds && QFileInfo::exists(held))
        return holder;
    ::kill(holder, SIGKILL);
    ChildProcess::WaitFor(holder);
    *why = QStringLiteral("the other reader did not take the lock: ") + ChildProcess::DescribeStatus(status);
    return -1;
}

// Ends the other reader, its lock going with it.
inline void Stop(pid_t holder)
{
    ::kill(holder, SIGKILL);
    ChildProcess::WaitFor(holder);
}

// Whether another holds the lock of results now.
inline bool HoldsTheLock(const QString &results)
{
    ResultsFileLock probe(results);
    return !probe.Lock(0) && probe.Busy();
}

} // namespace OtherReader
