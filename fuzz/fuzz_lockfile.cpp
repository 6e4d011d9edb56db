// The file at a results file's lock's name, which anyone who writes the
// class folder can put there: whatever its bytes, trying the lock takes it,
// finds it busy or refuses it, never crashes or hangs; and a file that no
// reader could have written -- one that begins with a quiz or results
// file's header, or is longer than any lock -- is never taken over: it stays
// byte for byte, however old it is.

#include "files/FileHeaders.h"
#include "files/ResultsFileLock.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than any lock file holds.
constexpr qsizetype kLongerThanALock = 5 * (255 + 1);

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

    const bool noLock = FileHeaders::KnownHeaderOf(bytes).size() > 0 || bytes.size() > kLongerThanALock;
    {
        ResultsFileLock lock(results);
        const bool taken = lock.Lock(0);
        if (noLock && (taken || lock.Busy() || readBack(lockPath) != bytes))
            __builtin_trap();
        if (!taken && !lock.Busy() && lock.ErrorText().isEmpty())
            __builtin_trap();
    }
    ::unlink(lockPath.constData());
    return 0;
}
