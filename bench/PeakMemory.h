#pragma once

// Peak memory of one piece of work, measured in a fresh child process of the
// benchmark program itself, so that each figure stands apart from what ran
// before it: the parent runs the program again with --peak-child=work:count,
// the child does that work, reads its high-water mark of resident memory
// (VmHWM in /proc/self/status) and prints it with the time the work took,
// on the clock and in processor time (the steadier figure on a busy
// machine), and the parent reads them back.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>
#include <optional>

namespace PeakMemory {

inline constexpr char kChildOption[] = "--peak-child=";

// The process's peak resident memory so far, in kB; 0 where it cannot be read.
inline qint64 PeakKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The work a child was started for.
struct Request
{
    QString work;
    int count = 0;
};

// The request on the command line when this process is such a child.
inline std::optional<Request> ChildRequest(int argc, char **argv)
{
    const QByteArray option(kChildOption);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!argument.startsWith(option))
            continue;
        const QList<QByteArray> parts = argument.mid(option.size()).split(':');
        return Request{QString::fromLatin1(parts.value(0)), parts.value(1).toInt()};
    }
    return std::nullopt;
}

// The processor time of the process so far, in milliseconds.
inline double ProcessorMilliseconds()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// What the child prints for its parent, after the work.
inline void Report(double milliseconds, double processorMilliseconds)
{
    std::printf("peak_kb=%lld ms=%.3f cpu_ms=%.3f\n", static_cast<long long>(PeakKB()), milliseconds,
                processorMilliseconds);
    std::fflush(stdout);
}

struct Figures
{
    qint64 peakKB = -1; // -1: the child failed
    double milliseconds = 0;
    double processorMilliseconds = 0;
};

// Runs this program as a child that does work with count; it inherits the
// environment, the display platform with it.
inline Figures OfChild(const QString &work, int count)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(kChildOption) + work + QLatin1Char(':') + QString::number(count)});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    Figures figures;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return figures;
    for (const QByteArray &field : child.readAllStandardOutput().simplified().split(' ')) {
        if (field.startsWith("peak_kb="))
            figures.peakKB = field.mid(8).toLongLong();
        else if (field.startsWith("ms="))
            figures.milliseconds = field.mid(3).toDouble();
        else if (field.startsWith("cpu_ms="))
            figures.processorMilliseconds = field.mid(7).toDouble();
    }
    return figures;
}

} // namespace PeakMemory
