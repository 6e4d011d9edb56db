#pragma once

// Processes a test starts on a virtual X server of its own: the server
// (Xvfb on a free display), and helpers that tie a process's life to the
// test's.
//
//     QProcess server;
//     QString why;
//     const QString display = VirtualXServer::Start(server, &why);
//     if (display.isEmpty())
//         QSKIP(qPrintable(why));

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace VirtualXServer {

// The process is killed when the test process dies, however that ends.
inline void DieWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Asks the process to end, and kills it when it does not within 3 s.
inline void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Starts Xvfb in server on a free display, with one screen of the given
// size; the display's name (":N"), or empty with the reason in why.
inline QString Start(QProcess &server, QString *why, int width = 1280, int height = 800, int timeoutMs = 20000)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed (scripts/install-deps installs it)");
        return QString();
    }
    DieWithTheTest(server);
    // The server writes its display number to standard output once clients
    // can connect.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray number;
    const QDeadlineTimer deadline(timeoutMs);
    while (!number.contains('\n') && server.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        server.waitForReadyRead(100);
        number += server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        *why = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server.readAllStandardError());
        return QString();
    }
    return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

// Whether output, what a program on the xcb platform wrote, says that the
// platform could not start (no X server to connect to, or no plug-in).
inline bool XcbCouldNotStart(const QString &output)
{
    return output.contains(QLatin1String("could not connect to display"))
        || output.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

} // namespace VirtualXServer
