// The file at a results file's lock's name, which anyone who writes the
// class folder can put there: whatever its bytes, trying the lock takes it,
// finds it busy or refuses it, never crashes or hangs; a file that no
// reader could have written -- one that begins with a quiz or results
// file's header, is longer than any lock, or holds a zero byte followed by
// anything else -- is never taken over: it stays byte for byte, however old
// it is; and a lock whose writing was cut off before its number ended (a
// number or nothing, then nothing or zero bytes, as a crash leaves it) is
// taken over once it is older than the stale time.

#include "files/FileHeaders.h"
#include "files/ResultsFileLock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether bytes hold a zero byte followed by anything else.
bool textAfterZeros(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero >= 0 && std::any_of(bytes.begin() + zero, bytes.end(), [](char c) { return c != '\0'; });
}

// Whether bytes are a number cut off (or none), then zero bytes or nothing.
bool unfinishedNumber(const QByteArray &bytes)
{
    const auto zeros = std::find(bytes.begin(), bytes.end(), '\0');
    return std::all_of(bytes.begin(), zeros, [](char c) { return c >= '0' && c <= '9'; })
           && std::all_of(zeros, bytes.end(), [](char c) { return c == '\0'; });
}

const QString &folder()
{
    static const QString made = [] {
        char pattern[] = "/tmp/fuzz_lockfile-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        static QByteArray made(pattern);
        std::atexit([] { ::rmdir(made.constData()); });
        return QString::fromLocal8Bit(pattern);
    }();
    return made;
}

bool writeAged(const QByteArray &path, const QByteArray &bytes, int seconds)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
    return written && ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

QByteArray readBack(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<gone>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how old the file is: a few seconds to an hour.
    const int age = int(data[0]) * 15;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString results = folder() + QStringLiteral("/Results.rlt");
    const QByteArray lockPath = QFile::encodeName(ResultsFileLock::LockFileFor(results));
    if (!writeAged(lockPath, bytes, age))
        std::abort();

    const bool noLock = FileHeaders::KnownHeaderOf(bytes).size() > 0 || bytes.size() > ResultsFileLock::kLongestLock
                        || textAfterZeros(bytes);
    const bool staleUnfinished = !noLock && unfinishedNumber(bytes) && age > ResultsFileLock::kStaleMinutes * 60;
    {
        ResultsFileLock lock(results);
        const bool taken = lock.Lock(0);
        if (noLock && (taken || lock.Busy() || readBack(lockPath) != bytes))
            __builtin_trap();
        if (staleUnfinished && !taken)
            __builtin_trap();
        if (!taken && !lock.Busy() && lock.ErrorText().isEmpty())
            __builtin_trap();
    }
    ::unlink(lockPath.constData());
    return 0;
}
