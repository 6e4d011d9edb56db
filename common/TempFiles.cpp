#include "common/TempFiles.h"

#include "common/RuntimeException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFiles {
namespace {

struct State
{
    QMutex mutex;
    QString folder;
    QSet<QString> handedOut;
    QStringList deletePool;
    quint64 counter = 0;
};

State &state()
{
    static State instance;
    return instance;
}

// How many fresh names WriteNew tries before it gives up: only this user
// (or root) can put anything into the private folder.
constexpr int kWriteNewTries = 100;

// The longest file name a Linux file system takes, in bytes.
constexpr qsizetype kNameMax = 255;
// What a plain base name keeps at the most, in UTF-8 bytes: the rest of a
// file name is left for the prefix that callers put in front.
constexpr qsizetype kBaseMax = 200;

// The end of text (its extension included) that takes at most maxBytes in
// UTF-8, cut between whole characters.
QString tailWithinBytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype start = text.size();
    while (start > 0) {
        qsizetype begin = start - 1;
        char32_t c = text.at(begin).unicode();
        if (text.at(begin).isLowSurrogate() && begin > 0 && text.at(begin - 1).isHighSurrogate()) {
            --begin;
            c = QChar::surrogateToUcs4(text.at(begin), text.at(begin + 1));
        }
        const qsizetype size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        start = begin;
    }
    return text.mid(start);
}

// name reduced to a plain base name of any length: no folders, no control
// characters, no dots in front (possibly empty).
QString cleanBase(const QString &name)
{
    QString base = name;
    const qsizetype slash = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    base = base.mid(slash + 1);
    // Mac paths separate folders with ':'.
    base = base.mid(base.lastIndexOf(QLatin1Char(':')) + 1);
    QString clean;
    clean.reserve(base.size());
    for (QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        clean.append(c);
    }
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    return clean;
}

// A plain base name within maxBytes of UTF-8: its end, with the extension,
// cut between whole characters; never empty.
QString fitted(const QString &base, qsizetype maxBytes)
{
    QString tail = tailWithinBytes(base, maxBytes);
    while (tail.startsWith(QLatin1Char('.')))
        tail.remove(0, 1);
    return tail.isEmpty() ? QStringLiteral("file") : tail;
}

// Writes all of bytes to fd.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

void removeFolderAtExit()
{
    // Runs after main; only the private folder is touched.
    State &s = state();
    if (!s.folder.isEmpty())
        QDir(s.folder).removeRecursively();
}

QString folderLocked(State &s)
{
    if (!s.folder.isEmpty() && QFileInfo(s.folder).isDir())
        return s.folder;
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/gladeowl-reader-XXXXXX";
    char *made = mkdtemp(pattern.data());
    if (!made)
        throw NilObjectException(QStringLiteral("TempFiles.Folder: no temporary folder can be made."));
    ::chmod(made, 0700);
    const bool first = s.folder.isEmpty();
    s.folder = QString::fromLocal8Bit(made);
    if (first)
        std::atexit(removeFolderAtExit);
    return s.folder;
}

} // namespace

QString Folder()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return folderLocked(s);
}

QString PlainBaseName(const QString &name)
{
    return fitted(cleanBase(name), kBaseMax);
}

QString FreshPath(const QString &prefix, const QString &name)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const QDir dir(folderLocked(s));
    const QString base = cleanBase(name);
    // The whole name within what the file system takes, however long the
    // prefix: the base gives way.
    const auto fileName = [&](const QString &front) {
        return front + fitted(base, kNameMax - front.toUtf8().size());
    };
    QString candidate = dir.filePath(fileName(prefix));
    while (s.handedOut.contains(candidate) || QFileInfo::exists(candidate))
        candidate = dir.filePath(fileName(prefix + QString::number(++s.counter) + QLatin1Char('-')));
    s.handedOut.insert(candidate);
    return candidate;
}

QString WriteNew(const QString &prefix, const QString &name, const QByteArray &bytes)
{
    for (int tries = 0; tries < kWriteNewTries; ++tries) {
        QString path;
        try {
            path = FreshPath(prefix, name);
        } catch (const RuntimeException &) {
            return QString();
        }
        const QByteArray native = QFile::encodeName(path);
        // O_EXCL makes the file here or fails, whatever carries the name;
        // O_NOFOLLOW says the same of a link.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Something carries the name: made since FreshPath looked, or
            // a link to nothing, which FreshPath takes for a free name.
            if (errno == EEXIST || errno == ELOOP)
                continue;
            return QString();
        }
        // The umask may have taken the owner's bits; the mode is set as a
        // whole.
        bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes);
        if (::close(fd) != 0)
            written = false;
        if (written)
            return path;
        ::unlink(native.constData());
        return QString();
    }
    return QString();
}

void RegisterForDeletion(const QString &path)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.deletePool.append(path);
}

QStringList DeletePool()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.deletePool;
}

void DeleteRegisteredFiles()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const QString folder = s.folder.isEmpty() ? QString() : s.folder + QLatin1Char('/');
    for (const QString &path : std::as_const(s.deletePool)) {
        if (!folder.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(folder))
            QFile::remove(path);
    }
    s.deletePool.clear();
}

} // namespace TempFiles
