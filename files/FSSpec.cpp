/*
 * Builds file specifications (volume, parent folder and name) from a path, from a file reference,
 * or from an open folder descriptor plus a name, and turns one back into a path. The first two go
 * through catalog calls looked up by name under Carbon. A missing call leaves the specification
 * unfilled, while a call that reports an error raises MacOSException.
 */
#include "files/FSSpec.h"

#include "common/FunctionRegistry.h"
#include "common/MacOSException.h"
#include "files/FSRef.h"
#include "files/FilePlatform.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <sys/stat.h>

namespace {

[[noreturn]] void raise(const QString &function, OSErr error)
{
    throw MacOSException(function, error, MacOSException::StandardMessage(function, error));
}

} // namespace

FSSpec::FSSpec(const QString &file)
{
    // An empty file selects the application's folder; otherwise the path is made absolute and
    // cleaned, as in FSRef.
    QString path = QCoreApplication::applicationDirPath();
    if (!file.isEmpty())
        path = QDir::cleanPath(QDir::isAbsolutePath(file) ? file : QDir::current().absoluteFilePath(file));
    try {
        auto *makeSpec = FunctionRegistry::Lookup<decltype(MacFileManager::FSMakeFSSpec)>(
            MacFileManager::kCarbon, QStringLiteral("FSMakeFSSpec"));
        const OSErr error = makeSpec(0, 0, path, this);
        // A file that does not exist yet still has a valid specification.
        if (error != MacFileManager::noErr && error != ENOENT)
            raise(QStringLiteral("FSMakeFSSpec"), error);
    } catch (const FunctionNotFoundException &) {
    }
}

FSSpec::FSSpec(const FSRef &ref)
{
    try {
        auto *getInfo = FunctionRegistry::Lookup<decltype(MacFileManager::FSGetCatalogInfo)>(
            MacFileManager::kCarbon, QStringLiteral("FSGetCatalogInfo"));
        if (const OSErr error = getInfo(&ref, MacFileManager::kFSCatInfoNone, nullptr, nullptr, this, nullptr))
            raise(QStringLiteral("FSGetCatalogInfo"), error);
    } catch (const FunctionNotFoundException &) {
    }
}

FSSpec::FSSpec(int folder, const QString &file)
{
    struct stat st;
    // Only a descriptor of a folder qualifies: a failed fstat or any other kind of file leaves the
    // specification unfilled.
    if (folder < 0 || ::fstat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    filled = true;
    volume = st.st_dev;
    // The folder's own device and inode serve as volume and parent identifiers, while the folder
    // path and the name are split off file.
    parentID = st.st_ino;
    this->folder = FilePlatform::FolderOf(file);
    name = FilePlatform::NameOf(file);
    folderHandle = folder;
}

FSSpec::operator QString() const
{
    if (!filled)
        return QString();
    // With no name, the result is the folder alone; folder "/" and name "b" give "/b", with no
    // doubled slash.
    if (name.isEmpty())
        return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
