/*
 * Provides file-manager calls over POSIX. An FSRef holds a path together with the device and inode
 * that lstat found, and an FSSpec holds a folder's path, device and inode plus a name. Every call
 * first checks that these identities still hold, so a name that now leads to another object yields
 * ENOENT instead of acting on it. Failures come back as errno values in an OSErr and success as
 * noErr. A static object registers the calls in FunctionRegistry under core-services and Carbon
 * names before main() runs.
 */
#include "files/MacFileManager.h"

#include "common/FunctionRegistry.h"
#include "files/FSCatalogInfo.h"
#include "files/FSRef.h"
#include "files/FSSpec.h"
#include "files/FilePlatform.h"
#include "files/GetVolParmsInfoBuffer.h"
#include "files/HFSUniStr255.h"
#include "files/HIOParam.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace MacFileManager {
namespace {

OSErr lastError()
{
    // errno can be zero when a helper failed without setting it; EIO is returned then, so the
    // caller still receives a non-zero error.
    return OSErr(errno ? errno : EIO);
}

OSErr fill(FSRef *ref, const QString &path)
{
    struct stat st;
    // lstat records a symbolic link itself rather than its target, and check compares against the
    // same kind of lookup.
    if (FilePlatform::Lstat(path, &st) != 0)
        return lastError();
    // Callers reset the reference before filling it, so fields not set here, such as folder, keep
    // their defaults.
    ref->filled = true;
    ref->path = path;
    ref->device = st.st_dev;
    ref->inode = st.st_ino;
    return noErr;
}

// The folder a reference's name is looked up in: its descriptor, or the
// path's own folder.
int folderOf(const FSRef *ref)
{
    // With AT_FDCWD a relative path is resolved against the current directory, and an absolute
    // path ignores the folder altogether.
    return ref->folder >= 0 ? ref->folder : AT_FDCWD;
}

// Whether ref's name still holds the object it was made from.
OSErr check(const FSRef *ref, struct stat *st = nullptr)
{
    if (!ref)
        return EINVAL;
    if (!ref->filled)
        return ENOENT;
    struct stat own;
    struct stat *s = st ? st : &own;
    if (FilePlatform::LstatIn(folderOf(ref), ref->path, s) != 0)
        return lastError();
    // The same name holding another object counts as the original being gone.
    if (s->st_dev != ref->device || s->st_ino != ref->inode)
        return ENOENT;
    return noErr;
}

// The path a file specification names, after checking that its folder is
// still the one it was made in.
OSErr pathOf(const FSSpec *spec, QString *path)
{
    if (!spec)
        return EINVAL;
    if (!spec->filled)
        return ENOENT;
    struct stat st;
    // With a descriptor the folder is checked through it; otherwise its path goes to stat, which
    // follows symbolic links.
    const int looked = spec->folderHandle >= 0 ? ::fstat(spec->folderHandle, &st)
                                               : ::stat(QFile::encodeName(spec->folder).constData(), &st);
    if (looked != 0)
        return lastError();
    if (st.st_dev != spec->volume || st.st_ino != spec->parentID)
        return ENOENT;
    *path = FilePlatform::ChildPath(spec->folder, spec->name);
    return noErr;
}

OSErr fillSpec(FSSpec *spec, const QString &folder, const QString &name)
{
    struct stat st;
    // stat follows links, so a symbolic link to a folder is accepted as a folder.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    spec->filled = true;
    spec->volume = st.st_dev;
    spec->parentID = st.st_ino;
    spec->folder = folder;
    spec->name = name;
    return noErr;
}

// Errors of the metadata that the user simply may not change, or that the
// file system does not keep.
bool notPermittedOrNotKept(int error)
{
    // These errors make metadata changes best effort: FSSetCatalogInfo skips such failures instead
    // of returning them.
    return error == EPERM || error == EACCES || error == ENOTSUP;
}

// FSGetCatalogInfo is registered under both library names and points to the same function.
struct Registration
{
    Registration()
    {
        FunctionRegistry::Register(kCoreServices, QStringLiteral("FSExchangeObjects"), &FSExchangeObjects);
        FunctionRegistry::Register(kCoreServices, QStringLiteral("FSpExchangeFiles"), &FSpExchangeFiles);
        FunctionRegistry::Register(kCoreServices, QStringLiteral("FSGetCatalogInfo"), &FSGetCatalogInfo);
        FunctionRegistry::Register(kCoreServices, QStringLiteral("FSSetCatalogInfo"), &FSSetCatalogInfo);
        FunctionRegistry::Register(kCarbon, QStringLiteral("FSMakeFSRefUnicode"), &FSMakeFSRefUnicode);
        FunctionRegistry::Register(kCarbon, QStringLiteral("FSGetVolumeInfo"), &FSGetVolumeInfo);
        FunctionRegistry::Register(kCarbon, QStringLiteral("FSpMakeFSRef"), &FSpMakeFSRef);
        FunctionRegistry::Register(kCarbon, QStringLiteral("FSGetCatalogInfo"), &FSGetCatalogInfo);
        FunctionRegistry::Register(kCarbon, QStringLiteral("FSMakeFSSpec"), &FSMakeFSSpec);
    }
};

// Every user of these calls links this file, so the calls are registered
// before main() runs.
const Registration registration;

} // namespace

OSErr FSExchangeObjects(const FSRef *ref, const FSRef *destRef)
{
    if (const OSErr error = check(ref))
        return error;
    if (const OSErr error = check(destRef))
        return error;
    // Two names in one folder held open are exchanged in that folder.
    const int folder = folderOf(ref) == folderOf(destRef) ? folderOf(ref) : AT_FDCWD;
    if (FilePlatform::ExchangeIn(folder, ref->path, destRef->path) != 0)
        return lastError();
    return noErr;
}

OSErr FSpExchangeFiles(const FSSpec *source, const FSSpec *dest)
{
    QString a, b;
    if (const OSErr error = pathOf(source, &a))
        return error;
    if (const OSErr error = pathOf(dest, &b))
        return error;
    // The shared descriptor is used only when both specifications carry one and it is the same
    // descriptor.
    const int folder = source->folderHandle >= 0 && source->folderHandle == dest->folderHandle
                           ? source->folderHandle
                           : AT_FDCWD;
    if (FilePlatform::ExchangeIn(folder, a, b) != 0)
        return lastError();
    return noErr;
}

OSErr PBHGetVolParmsSync(HIOParam *pb)
{
    // The request count must cover the whole reply, and a folder name is needed even with a
    // descriptor because probing uses it.
    if (!pb || !pb->ioBuffer || pb->ioReqCount < qint32(sizeof(GetVolParmsInfoBuffer)) || pb->ioNamePtr.isEmpty())
        return EINVAL;
    const int folder = pb->ioFolderHandle >= 0 ? pb->ioFolderHandle : AT_FDCWD;
    struct stat st;
    const int looked = folder != AT_FDCWD ? ::fstat(folder, &st)
                                          : ::stat(QFile::encodeName(pb->ioNamePtr).constData(), &st);
    if (looked != 0)
        return lastError();
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // The folder must lie on the volume being asked about; ioVRefNum is compared as a device
    // number.
    if (st.st_dev != pb->ioVRefNum)
        return ENODEV;

    bool objects = false;
    bool files = false;
    // Support is either fixed by the platform or probed in the folder itself: a negative probe
    // result is an error, 1 means both kinds of exchange work, and anything else means neither.
    switch (FilePlatform::CurrentExchangeSupport()) {
    case FilePlatform::ExchangeSupport::Objects:
        objects = files = true;
        break;
    case FilePlatform::ExchangeSupport::FilesOnly:
        files = true;
        break;
    case FilePlatform::ExchangeSupport::None:
        break;
    case FilePlatform::ExchangeSupport::Probe: {
        const int supported = FilePlatform::ExchangeSupportedIn(folder, pb->ioNamePtr);
        if (supported < 0)
            return lastError();
        objects = files = (supported == 1);
        break;
    }
    }
    GetVolParmsInfoBuffer &reply = *pb->ioBuffer;
    // The reply is reset first, so bits left over from an earlier call never survive. With full
    // support, vMAttrib becomes 1<<6 = 64 and vMExtendedAttributes becomes 1<<3 = 8.
    reply = GetVolParmsInfoBuffer();
    reply.vMVersion = 4;
    if (files)
        reply.vMAttrib |= 1 << GetVolParmsInfoBuffer::bHasFileIDs;
    if (objects)
        reply.vMExtendedAttributes |= 1 << GetVolParmsInfoBuffer::bSupportsFSExchangeObjects;
    return noErr;
}

OSErr FSGetCatalogInfo(const FSRef *ref, quint32 whichInfo, FSCatalogInfo *catalogInfo, HFSUniStr255 *outName,
                       FSSpec *fsSpec, FSRef *parentRef)
{
    struct stat st;
    // The stat result from the identity check is reused, so permissions and dates describe the
    // object that was verified.
    if (const OSErr error = check(ref, &st))
        return error;
    if (catalogInfo) {
        *catalogInfo = FSCatalogInfo();
        if (whichInfo & kFSCatInfoPermissions) {
            // Masking with 07777 keeps the permission, set-id and sticky bits and drops the
            // file-type bits.
            catalogInfo->mode = st.st_mode & 07777;
            catalogInfo->owner = st.st_uid;
            catalogInfo->group = st.st_gid;
        }
        if (whichInfo & kFSCatInfoAccessDate)
            catalogInfo->accessDate = st.st_atim;
        if (whichInfo & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
            if (FilePlatform::ListUserXattrs(ref->path, &catalogInfo->extendedAttributes) != 0)
                return lastError();
        }
        // filled records the items that were asked for, limited to kFSCatInfoKept.
        // FSSetCatalogInfo later applies only the items present both here and in its own
        // whichInfo.
        catalogInfo->filled = whichInfo & kFSCatInfoKept;
    }
    const QString name = FilePlatform::NameOf(ref->path);
    if (outName) {
        *outName = HFSUniStr255();
        // Longer names are cut to 255 UTF-16 code units; a 300-unit name keeps its first 255.
        const qsizetype length = std::min<qsizetype>(name.size(), 255);
        outName->length = quint16(length);
        std::memcpy(outName->unicode, name.utf16(), size_t(length) * sizeof(char16_t));
    }
    if (fsSpec) {
        *fsSpec = FSSpec();
        // The specification and the parent reference are both built from the folder part of the
        // stored path.
        if (const OSErr error = fillSpec(fsSpec, FilePlatform::FolderOf(ref->path), name))
            return error;
    }
    if (parentRef) {
        *parentRef = FSRef();
        if (const OSErr error = fill(parentRef, FilePlatform::FolderOf(ref->path)))
            return error;
    }
    return noErr;
}

OSErr FSSetCatalogInfo(const FSRef *ref, quint32 whichInfo, const FSCatalogInfo *catalogInfo)
{
    if (!catalogInfo)
        return EINVAL;
    struct stat st;
    if (const OSErr error = check(ref, &st))
        return error;
    // Only items that are both requested and filled are applied. For example, asking for
    // permissions and the access date with only permissions filled changes permissions alone.
    const quint32 items = whichInfo & catalogInfo->filled;
    const QString &path = ref->path;

    if (items & kFSCatInfoPermissions) {
        // As far as the user may: the owner only for the superuser, the group
        // only among the user's own; never an error. The owner goes first, as
        // a change of owner clears the set-id bits.
        if (st.st_uid != catalogInfo->owner || st.st_gid != catalogInfo->group) {
            // The call first tries to set owner and group together; if that fails, it retries with
            // the group alone (uid -1 leaves the owner unchanged), and the outcome of the retry is
            // ignored.
            if (FilePlatform::Lchown(path, catalogInfo->owner, catalogInfo->group) != 0)
                FilePlatform::Lchown(path, uid_t(-1), catalogInfo->group);
        }
        // chmod follows links, so it is skipped for a symbolic link to avoid changing the link's
        // target.
        if (!S_ISLNK(st.st_mode))
            FilePlatform::Chmod(path, catalogInfo->mode & 07777);
    }
    if (items & kFSCatInfoAccessDate) {
        if (FilePlatform::SetAccessTime(path, catalogInfo->accessDate) != 0 && !notPermittedOrNotKept(errno))
            return lastError();
    }
    if (items & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
        QList<FilePlatform::Xattr> present;
        if (FilePlatform::ListUserXattrs(path, &present) != 0)
            return notPermittedOrNotKept(errno) ? noErr : lastError();
        const QList<FilePlatform::Xattr> &wanted = catalogInfo->extendedAttributes;
        // Present attributes whose names are not wanted are removed. ENODATA means an attribute is
        // already gone and is not an error.
        for (const FilePlatform::Xattr &attribute : present) {
            const bool kept = std::any_of(wanted.begin(), wanted.end(),
                                          [&](const FilePlatform::Xattr &w) { return w.name == attribute.name; });
            if (!kept && FilePlatform::RemoveXattr(path, attribute.name) != 0 && !notPermittedOrNotKept(errno)
                && errno != ENODATA)
                return lastError();
        }
        // A wanted attribute is written unless an equal one is already present.
        for (const FilePlatform::Xattr &attribute : wanted) {
            if (present.contains(attribute))
                continue;
            if (FilePlatform::SetXattr(path, attribute) != 0 && !notPermittedOrNotKept(errno))
                return lastError();
        }
    }
    return noErr;
}

OSErr FSRefMakePath(const FSRef *ref, char *path, quint32 maxPathSize)
{
    if (!ref || !path)
        return EINVAL;
    if (!ref->filled)
        return ENOENT;
    const QByteArray bytes = ref->path.toUtf8();
    // The copy needs room for the trailing NUL: a 10-byte path needs maxPathSize of at least 11.
    if (quint32(bytes.size()) + 1 > maxPathSize)
        return ENAMETOOLONG;
    std::memcpy(path, bytes.constData(), size_t(bytes.size()) + 1);
    return noErr;
}

OSErr FSMakeFSRefUnicode(const FSRef *parentRef, quint32 nameLength, const char16_t *name,
                         quint32 textEncodingHint, FSRef *newRef)
{
    Q_UNUSED(textEncodingHint);
    // A null name is accepted only with length 0, and the empty name it gives is then rejected
    // below.
    if (!newRef || (!name && nameLength > 0))
        return EINVAL;
    struct stat st;
    if (const OSErr error = check(parentRef, &st))
        return error;
    // check uses lstat, so a link to a folder shows up as a link and is let through here.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        return ENOTDIR;
    const QString child = QString::fromUtf16(name, qsizetype(nameLength));
    // Empty names, "." and "..", and names with a slash or NUL are rejected so the new reference
    // cannot leave the parent folder.
    if (child.isEmpty() || child == QLatin1String(".") || child == QLatin1String("..")
        || child.contains(QLatin1Char('/')) || child.contains(QChar(0)))
        return EINVAL;
    *newRef = FSRef();
    return fill(newRef, FilePlatform::ChildPath(parentRef->path, child));
}

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, quint32 volumeIndex, FSRef *rootDirectory)
{
    if (!rootDirectory)
        return EINVAL;
    *rootDirectory = FSRef();
    QStringList roots;
    for (const QStorageInfo &mounted : QStorageInfo::mountedVolumes())
        roots << mounted.rootPath();
    // A non-zero volumeIndex counts from 1 through the mounted volumes in the order listed; 0
    // means searching by device number instead.
    if (volumeIndex > 0) {
        if (volumeIndex > quint32(roots.size()))
            return ENODEV;
        return fill(rootDirectory, roots.at(qsizetype(volumeIndex) - 1));
    }
    // Where a volume is mounted in several places, its shortest root.
    std::sort(roots.begin(), roots.end(),
              [](const QString &a, const QString &b) { return a.size() < b.size(); });
    for (const QString &root : std::as_const(roots)) {
        struct stat st;
        // stat follows links, and the first root in length order whose device matches is taken.
        if (::stat(QFile::encodeName(root).constData(), &st) == 0 && st.st_dev == volume)
            return fill(rootDirectory, root);
    }
    return ENODEV;
}

OSErr FSpMakeFSRef(const FSSpec *source, FSRef *newRef)
{
    if (!newRef)
        return EINVAL;
    QString path;
    if (const OSErr error = pathOf(source, &path))
        return error;
    *newRef = FSRef();
    return fill(newRef, path);
}

OSErr FSMakeFSSpec(FSVolumeRefNum vRefNum, FSDirID dirID, const QString &fileName, FSSpec *spec)
{
    Q_UNUSED(vRefNum);
    Q_UNUSED(dirID);
    // The volume and folder arguments are ignored; only an absolute path is accepted.
    if (!spec || !fileName.startsWith(QLatin1Char('/')))
        return EINVAL;
    *spec = FSSpec();
    // cleanPath removes ".", ".." and doubled slashes before the path is split into folder and
    // name.
    const QString path = QDir::cleanPath(fileName);
    if (const OSErr error = fillSpec(spec, FilePlatform::FolderOf(path), FilePlatform::NameOf(path)))
        return error;
    struct stat st;
    // The specification is already filled when this lookup fails, so a caller can still use it to
    // name a file yet to be made.
    if (FilePlatform::Lstat(path, &st) != 0)
        return lastError(); // ENOENT: a valid specification of a file yet to be made
    return noErr;
}

} // namespace MacFileManager
