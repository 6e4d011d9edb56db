#pragma once

#include <QString>

// Trading the contents of two files. File references are absolute paths;
// an empty one is nil.
//
// Failures raise: InvalidParameterException for arguments the exchange
// cannot take, MacOSException (function name, error code and the system's
// text as message) for a failed call, FunctionNotFoundException when a call
// the exchange needs is not there. An exchange never returns as if it had
// worked when it did not.
namespace FileManager {

// The catalog items each name keeps through the rename swap: permissions,
// the access date and the Finder information (of the Mac's settable items
// 0x1FE3, all but the two modification dates, which follow the content).
constexpr quint32 kSwapCatalogInfo = 0x1F23;
// How many fresh names the rename swap tries for its second temporary name.
constexpr int kTempNameTries = 10;

// A name "Temp" + twelve random digits in folder, or an empty text when
// folder is nil or no folder. Creates nothing.
QString GetTempFile(const QString &folder);

// Makes f hold g's content and g hold f's; both must exist. On one volume
// that can do it, the two contents trade places in one step (ExchangeObjects,
// else ExchangeFiles); otherwise by three renames (Swap). Raises
// InvalidParameterException "FileManager.Exchange: f cannot be nil..",
// "... f must exist..", "... g cannot be nil.." or "... g must exist..", in
// that order of checking.
void Exchange(const QString &f, const QString &g);

// Whether the volume of f trades two contents in one step (object exchange),
// and whether it does for file specifications (file exchange). False when
// the volume cannot be asked. Raise NilObjectException for a nil f. With a
// folder (a descriptor of the folder that holds f; O_PATH will do) the
// volume is that folder's and is tried there, whatever its path leads to
// meanwhile; -1: f's folder by its path.
bool VolumeSupportsFSExchangeObjects(const QString &f, int folder = -1);
bool VolumeSupportsFSpExchangeFiles(const QString &f, int folder = -1);

// The one-step exchanges: MacOSException "FSExchangeObjects" or
// "FSpExchangeFiles" when it fails (the files are then as they were). With a
// folder (a descriptor of the folder that holds both; O_PATH will do) the
// two names are looked up and exchanged in that folder, whatever its path
// leads to meanwhile; -1: by their paths.
void ExchangeObjects(const QString &f, const QString &g, int folder = -1);
void ExchangeFiles(const QString &f, const QString &g, int folder = -1);

// The exchange by three renames through a second temporary name beside f,
// after which each name gets back its own catalog items (kSwapCatalogInfo).
// No rename ever replaces an existing file. When a rename fails, the ones
// done before it are undone in reverse order and MacOSException is raised
// (its message starts "FolderItem.MoveFileTo failed."); files on two file
// systems raise InvalidParameterException before anything is moved; when no
// free second name is found in kTempNameTries tries, RuntimeException
// "Unable to create temp file (parent folder <path>)".
void Swap(const QString &f, const QString &g);

} // namespace FileManager
