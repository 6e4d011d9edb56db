#include "testwindow/FileLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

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
    const QString target = file.absoluteFilePath();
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
