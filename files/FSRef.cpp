/*
 * Builds file references from a path, from an open folder descriptor plus a name, or from a file
 * specification, and answers path, name and validity queries about one. The path constructor
 * recurses: each level first builds its parent's reference, then asks FSMakeFSRefUnicode for the
 * child, and the chain ends at "/", where FSGetVolumeInfo gives the volume root. Most catalog
 * calls are looked up by name in FunctionRegistry under the Carbon library each time they are
 * used. A missing call is caught and gives an empty or unfilled result, while an error reported by
 * FSpMakeFSRef itself raises.
 */
#include "files/FSRef.h"

#include "common/FunctionRegistry.h"
#include "common/MacOSException.h"
#include "files/FSSpec.h"
#include "files/FilePlatform.h"
#include "files/HFSUniStr255.h"

#include <QCoreApplication>
#include <QDir>

#include <climits>
#include <exception>
#include <sys/stat.h>

namespace {

// Gives a clean absolute path: empty means the application's folder, a relative name is resolved
// against the current folder, and cleanPath drops "." and ".." parts, so "a/../b" from /home/u
// gives "/home/u/b".
QString absoluteFile(const QString &file)
{
    if (file.isEmpty())
        return QCoreApplication::applicationDirPath();
    return QDir::cleanPath(QDir::isAbsolutePath(file) ? file : QDir::current().absoluteFilePath(file));
}

// Fills ref with the root folder of the volume that holds path.
void makeVolumeRoot(const QString &path, FSRef *ref)
{
    struct stat st;
    // A failed lstat leaves ref untouched, so it stays not filled.
    if (FilePlatform::Lstat(path, &st) != 0)
        return;
    auto *getVolumeInfo = FunctionRegistry::Lookup<decltype(MacFileManager::FSGetVolumeInfo)>(
        MacFileManager::kCarbon, QStringLiteral("FSGetVolumeInfo"));
    getVolumeInfo(st.st_dev, 0, ref);
}

// Fills ref with the item name in the folder parent.
void makeChild(const FSRef &parent, const QString &name, FSRef *ref)
{
    auto *makeRef = FunctionRegistry::Lookup<decltype(MacFileManager::FSMakeFSRefUnicode)>(
        MacFileManager::kCarbon, QStringLiteral("FSMakeFSRefUnicode"));
    // The length is counted in UTF-16 code units, matching the utf16() pointer passed after it.
    makeRef(&parent, quint32(name.size()), reinterpret_cast<const char16_t *>(name.utf16()), 0xFFFF, ref);
}

} // namespace

FSRef::FSRef(const QString &file)
{
    try {
        const QString path = absoluteFile(file);
        // The recursion must stop here: FolderOf("/") is "/" again, so without this test the
        // parent chain would never end.
        if (path == QLatin1String("/")) {
            makeVolumeRoot(path, this);
            return;
        }
        // Builds one reference per path component, top down; for example "/a/b" builds "/a", which
        // builds "/".
        const FSRef parent(FilePlatform::FolderOf(path));
        makeChild(parent, FilePlatform::NameOf(path), this);
    } catch (const std::exception &) {
        // Left as far as it was filled; the call that uses it reports the error.
    }
}

FSRef::FSRef(int folder, const QString &file)
{
    struct stat st;
    const QString path = absoluteFile(file);
    // With a negative descriptor or a name that folder does not hold, every field keeps its
    // default and the reference is not filled.
    if (folder < 0 || FilePlatform::LstatIn(folder, path, &st) != 0)
        return;
    // Unlike the other constructors, this one fills the record itself from lstat, with the device
    // and inode as they are now; path is absolute, but LstatIn with a real descriptor looks up
    // only its last component.
    filled = true;
    this->path = path;
    device = st.st_dev;
    inode = st.st_ino;
    this->folder = folder;
}

FSRef::FSRef(const FSSpec &spec)
{
    // A missing FSpMakeFSRef leaves the reference unfilled without raising, while an error from
    // the call itself raises.
    decltype(MacFileManager::FSpMakeFSRef) *makeRef = nullptr;
    try {
        makeRef = FunctionRegistry::Lookup<decltype(MacFileManager::FSpMakeFSRef)>(MacFileManager::kCarbon,
                                                                                   QStringLiteral("FSpMakeFSRef"));
    } catch (const FunctionNotFoundException &) {
        return;
    }
    if (const OSErr error = makeRef(&spec, this))
        throw MacOSException(QStringLiteral("FSpMakeFSRef"), error,
                             MacOSException::StandardMessage(QStringLiteral("FSpMakeFSRef"), error));
}

FSRef FSRef::AlternateConstructor(const QString &file)
{
    FSRef ref;
    if (file.isEmpty())
        return ref;
    try {
        const QString path = absoluteFile(file);
        struct stat st;
        // A missing file returns an unfilled reference before any catalog call is made.
        if (FilePlatform::Lstat(path, &st) != 0)
            return ref;
        if (path == QLatin1String("/")) {
            makeVolumeRoot(path, &ref);
            return ref;
        }
        // The parent is reached through its file specification instead of by recursing over
        // FSRef(path).
        const FSRef parent{FSSpec(FilePlatform::FolderOf(path))};
        makeChild(parent, FilePlatform::NameOf(path), &ref);
    } catch (const std::exception &) {
        // Left as far as it was filled.
    }
    return ref;
}

QString FSRef::Path() const
{
    char buffer[PATH_MAX];
    // Called directly rather than through the registry; the buffer is read up to its first NUL,
    // and any error gives an empty text.
    if (MacFileManager::FSRefMakePath(this, buffer, sizeof buffer) != MacFileManager::noErr)
        return QString();
    return QString::fromUtf8(buffer);
}

FSRef::operator QString() const
{
    try {
        // Rendered through an FSSpec, which joins folder and name; a MacOSException from that
        // conversion is not caught here.
        return QString(FSSpec(*this));
    } catch (const FunctionNotFoundException &) {
        return QString();
    }
}

bool FSRef::IsValid() const
{
    try {
        auto *getInfo = FunctionRegistry::Lookup<decltype(MacFileManager::FSGetCatalogInfo)>(
            MacFileManager::kCarbon, QStringLiteral("FSGetCatalogInfo"));
        // Asks for no catalog items: whether the call succeeds is the whole answer.
        return getInfo(this, MacFileManager::kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr)
               == MacFileManager::noErr;
    } catch (const FunctionNotFoundException &) {
        return false;
    }
}

QString FSRef::Name() const
{
    try {
        auto *getInfo = FunctionRegistry::Lookup<decltype(MacFileManager::FSGetCatalogInfo)>(
            MacFileManager::kCarbon, QStringLiteral("FSGetCatalogInfo"));
        HFSUniStr255 name;
        // Only the name output is requested, and an error gives an empty text.
        if (getInfo(this, MacFileManager::kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != MacFileManager::noErr)
            return QString();
        return name.TextValue();
    } catch (const FunctionNotFoundException &) {
        return QString();
    }
}
