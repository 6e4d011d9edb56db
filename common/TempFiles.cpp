#include "common/TempFiles.h"

#include "common/RuntimeException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstdlib>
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
    if (clean.isEmpty())
        clean = QStringLiteral("file");
    // Keep file names within what every file system takes.
    if (clean.toUtf8().size() > 200)
        clean = clean.right(100);
    return clean;
}

QString FreshPath(const QString &prefix, const QString &name)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    const QDir dir(folderLocked(s));
    const QString base = PlainBaseName(name);
    QString candidate = dir.filePath(prefix + base);
    while (s.handedOut.contains(candidate) || QFileInfo::exists(candidate))
        candidate = dir.filePath(prefix + QString::number(++s.counter) + QLatin1Char('-') + base);
    s.handedOut.insert(candidate);
    return candidate;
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
