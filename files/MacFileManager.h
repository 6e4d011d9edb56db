#pragma once

#include <QString>
#include <QtGlobal>

class FSRef;
class FSSpec;
struct FSCatalogInfo;
struct HFSUniStr255;
struct HIOParam;

// A result code: 0 for success, otherwise the system's error number (errno),
// whose text MacOSException::SystemErrorText gives.
using OSErr = qint16;
// A volume: the device number of the file system.
using FSVolumeRefNum = quint64;
// A folder: its inode number on the volume.
using FSDirID = quint64;

// The file-manager calls the exchange is written against, with the names and
// the meaning they have on the Mac, done with what Linux offers. Each call
// works on the typed records FSRef, FSSpec, FSCatalogInfo, HFSUniStr255,
// HIOParam and GetVolParmsInfoBuffer. Every change they make goes through
// FilePlatform, so tests can make it fail.
//
// The calls that the Mac program looks up at run time are registered in the
// FunctionRegistry under the Mac library names below (FSExchangeObjects,
// FSpExchangeFiles, FSGetCatalogInfo and FSSetCatalogInfo in CoreServices;
// FSMakeFSRefUnicode, FSGetVolumeInfo, FSpMakeFSRef, FSGetCatalogInfo and
// FSMakeFSSpec in Carbon), so that a test can take one away and see the
// "not found" path. PBHGetVolParmsSync and FSRefMakePath are called directly.
//
// An FSRef names one existing object: its path together with its device and
// inode. A call given an FSRef whose name no longer holds that object, or an
// FSRef that was never filled, answers ENOENT.
namespace MacFileManager {

inline const QString kCoreServices = QStringLiteral("/System/Library/Frameworks/CoreServices.framework/CoreServices");
inline const QString kCarbon = QStringLiteral("/System/Library/Frameworks/Carbon.framework/Carbon");

constexpr OSErr noErr = 0;

// Items of the catalog information (the whichInfo bits).
constexpr quint32 kFSCatInfoNone = 0;
constexpr quint32 kFSCatInfoTextEncoding = 0x0001;
constexpr quint32 kFSCatInfoNodeFlags = 0x0002;
constexpr quint32 kFSCatInfoCreateDate = 0x0020;
constexpr quint32 kFSCatInfoContentMod = 0x0040;
constexpr quint32 kFSCatInfoAttrMod = 0x0080;
constexpr quint32 kFSCatInfoAccessDate = 0x0100;
constexpr quint32 kFSCatInfoBackupDate = 0x0200;
constexpr quint32 kFSCatInfoPermissions = 0x0400;
constexpr quint32 kFSCatInfoFinderInfo = 0x0800;
constexpr quint32 kFSCatInfoFinderXInfo = 0x1000;
constexpr quint32 kFSCatInfoSettableInfo = 0x1FE3;
// What Linux keeps of them: permissions (mode, owner, group), the access
// date, and the Finder information as "user." extended attributes. The dates
// of creation and backup do not exist there; the modification dates follow
// the content.
constexpr quint32 kFSCatInfoKept = kFSCatInfoAccessDate | kFSCatInfoPermissions | kFSCatInfoFinderInfo
                                   | kFSCatInfoFinderXInfo;

// Trades the contents of the two files in one step (renameat2 with
// RENAME_EXCHANGE): each name then holds the other's file.
OSErr FSExchangeObjects(const FSRef *ref, const FSRef *destRef);
// The same for two files given as file specifications.
OSErr FSpExchangeFiles(const FSSpec *source, const FSSpec *dest);

// Fills pb->ioBuffer with what the volume pb->ioVRefNum can do, tried in the
// folder pb->ioNamePtr, or in the folder open as pb->ioFolderHandle where
// one is given (FilePlatform::ExchangeSupportedIn): both exchange bits where
// the one-step exchange works, neither where it does not.
OSErr PBHGetVolParmsSync(HIOParam *pb);

// Reads the selected items of ref's catalog information into catalogInfo,
// and, when asked, its name, its file specification and its folder.
OSErr FSGetCatalogInfo(const FSRef *ref, quint32 whichInfo, FSCatalogInfo *catalogInfo, HFSUniStr255 *outName,
                       FSSpec *fsSpec, FSRef *parentRef);
// Puts the selected items (those catalogInfo holds) back on ref's name. The
// permissions are set as far as the user may (never an error); an access
// date or an extended attribute that the user may not set is skipped.
OSErr FSSetCatalogInfo(const FSRef *ref, quint32 whichInfo, const FSCatalogInfo *catalogInfo);

// The absolute path of ref as UTF-8 with a closing zero byte, in path of
// maxPathSize bytes; ENAMETOOLONG when it does not fit.
OSErr FSRefMakePath(const FSRef *ref, char *path, quint32 maxPathSize);

// The reference of the item named name in the folder parentRef.
OSErr FSMakeFSRefUnicode(const FSRef *parentRef, quint32 nameLength, const char16_t *name,
                         quint32 textEncodingHint, FSRef *newRef);
// The root folder of a volume: given volumeIndex 0, the volume volume; given
// volumeIndex n > 0, the n-th mounted volume.
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, quint32 volumeIndex, FSRef *rootDirectory);
// The reference of the item a file specification names.
OSErr FSpMakeFSRef(const FSSpec *source, FSRef *newRef);
// The file specification of fileName, an absolute path (as on the Mac, a full
// path makes vRefNum and dirID unused). ENOENT when the folder exists but the
// item does not: spec is then filled and names a file yet to be made.
OSErr FSMakeFSSpec(FSVolumeRefNum vRefNum, FSDirID dirID, const QString &fileName, FSSpec *spec);

} // namespace MacFileManager
