#include "testwindow/FileLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace FileLauncher {

namespace {

ProgramStarter &starter()
{
    static ProgramStarter start = [](const QString &program) {
        return QProcess::startDetached(program, QStringList());
    };
    return start;
}

DocumentOpener &opener()
{
    static DocumentOpener open = [](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

// Whether someone other than the user and root may have put this item here
// or changed it: its owner is another user, or its group or everybody may
// write it (also through an access list, whose mask shows in the group
// bits). A folder with the sticky bit lets others add their own files but
// not replace or rename the user's.
bool writableByOthers(const struct stat &st)
{
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return true;
    const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
    return (st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky;
}

// Why the real file at path (no link in it) may not be launched, or an
// empty text: it, or a folder above it, is open to another user, who could
// have swapped it for a program of theirs.
QString unsafeBecause(const QString &real)
{
    struct stat st;
    if (::lstat(QFile::encodeName(real).constData(), &st) != 0)
        return QStringLiteral("\"%1\" cannot be examined").arg(real);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("\"%1\" belongs to another user").arg(real);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("\"%1\" may be changed by other users").arg(real);
    for (QString folder = QFileInfo(real).path();; folder = QFileInfo(folder).path()) {
        if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
            return QStringLiteral("its folder \"%1\" cannot be examined").arg(folder);
        if (writableByOthers(st))
            return QStringLiteral("its folder \"%1\" may be changed by other users").arg(folder);
        if (folder == QLatin1String("/"))
            return QString();
    }
}

} // namespace

QString Launch(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("no file given");
    if (!QDir::isAbsolutePath(path))
        return QStringLiteral("\"%1\" is not an absolute path").arg(path);
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("\"%1\" does not exist").arg(path);
    if (!file.isFile())
        return QStringLiteral("\"%1\" is not a regular file").arg(path);
    // What runs is the real file, examined where it lies, and the folder
    // that holds the name given (a link there could be re-pointed).
    const QString target = file.canonicalFilePath();
    QString unsafe = unsafeBecause(target);
    struct stat given;
    if (unsafe.isEmpty() && ::stat(QFile::encodeName(file.absolutePath()).constData(), &given) == 0
        && writableByOthers(given))
        unsafe = QStringLiteral("its folder \"%1\" may be changed by other users").arg(file.absolutePath());
    if (!unsafe.isEmpty())
        return QStringLiteral("\"%1\" is not launched: %2").arg(path, unsafe);
    if (file.isExecutable()) {
        if (!starter()(target))
            return QStringLiteral("\"%1\" could not be started").arg(path);
    } else if (!opener()(target)) {
        return QStringLiteral("\"%1\" could not be opened").arg(path);
    }
    return QString();
}

ScopedLaunchers::ScopedLaunchers(ProgramStarter start, DocumentOpener open)
    : m_starter(starter(), std::move(start)), m_opener(opener(), std::move(open))
{
}

} // namespace FileLauncher
