#pragma once

// What another user can put at a name the reader opens, instead of a plain
// file, and a way of seeing that the reader never waits on it, also when a
// FIFO and the file are swapped at the name while it reads.
//
//     QVERIFY(NotPlainFiles::Make(path, kind));          // "FIFO", "folder", ...
//     QVERIFY(NotPlainFiles::ReturnsWithoutWaiting([&] { ok = Open(path); }, {path}));
//     const auto swapped = NotPlainFiles::ReadsWhileSwapped(path, fifo, [&] { return Read(path); });

#include "files/FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace NotPlainFiles {

// The kinds Make puts at a name, for a test's data rows.
inline QStringList Kinds()
{
    return {QStringLiteral("FIFO"), QStringLiteral("folder"), QStringLiteral("character device"),
            QStringLiteral("socket")};
}

// Puts kind at path, where nothing is: a FIFO (mode 0644, as mkfifo leaves
// it), a folder, a link to /dev/null (a character device wherever a link is
// followed) or a Unix socket bound there. Whether it is there.
inline bool Make(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("character device"))
        return ::symlink("/dev/null", name.constData()) == 0;
    if (kind == QLatin1String("socket")) {
        struct sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    return false;
}

// Runs call here and waits for it to come back. A call still out after
// timeoutMs waits on one of fifos: a writer and a reader that come and go,
// from a thread of their own, let it go on, and the answer is false -- in the
// program nobody would have come, and the wait would have lasted for ever.
inline bool ReturnsWithoutWaiting(const std::function<void()> &call, const QStringList &fifos,
                                  int timeoutMs = 5000)
{
    std::atomic<bool> back = false;
    std::atomic<bool> waited = false;
    std::thread watch([&] {
        const auto sleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
        for (int passed = 0; !back && passed < timeoutMs; passed += 10)
            sleep();
        while (!back) {
            waited = true;
            for (const QString &fifo : fifos) {
                for (const int flags : {O_WRONLY, O_RDONLY}) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), flags | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            sleep();
        }
    });
    call();
    back = true;
    watch.join();
    return !waited;
}

// What ReadsWhileSwapped saw: whether every read came back without waiting,
// how many reads ran, and how many of them met the FIFO.
struct SwapOutcome
{
    bool neverWaited = false;
    int reads = 0;
    int fifosMet = 0;
};

// Another user swaps the plain file at path and the FIFO at fifo, as often as
// they can, from a thread of their own, while read runs here again and again,
// for 2,000 reads or two seconds at most; read says whether it found the file
// (false: it met the FIFO). A read still out after seven seconds waits on the
// FIFO, as ReturnsWithoutWaiting tells.
inline SwapOutcome ReadsWhileSwapped(const QString &path, const QString &fifo, const std::function<bool()> &read)
{
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::thread swapper([&] {
        const auto start = std::chrono::steady_clock::now();
        while (reads < 2000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)
               && FilePlatform::Exchange(path, fifo) == 0) {
        }
        stop = true;
    });
    SwapOutcome outcome;
    outcome.neverWaited = ReturnsWithoutWaiting(
        [&] {
            while (!stop) {
                ++reads;
                if (!read())
                    ++outcome.fifosMet;
            }
        },
        {path, fifo}, 7000);
    swapper.join();
    outcome.reads = reads;
    return outcome;
}

} // namespace NotPlainFiles
