#pragma once

#include "files/MacFileManager.h"

#include <QString>

class FSRef;

// A file specification: a volume, a folder on it and a name, which need not
// exist yet. The folder's path is kept beside its identifiers.
class FSSpec
{
public:
    FSSpec() = default;
    // The specification of file (empty: the application's folder). Raises
    // MacOSException ("FSMakeFSSpec") when the call fails for another reason
    // than a missing file; a missing call leaves it not filled.
    explicit FSSpec(const QString &file);
    // The specification of the item ref names. Raises MacOSException
    // ("FSGetCatalogInfo") when the call fails; a missing call leaves it not
    // filled.
    explicit FSSpec(const FSRef &ref);
    // The specification of file in the folder open as folder (a descriptor;
    // O_PATH will do), which the calls given it act in, whatever the
    // folder's path leads to meanwhile. The descriptor must outlive the
    // specification. Not filled when the folder cannot be asked.
    FSSpec(int folder, const QString &file);

    // The file reference (an absolute path), or an empty text when not filled.
    explicit operator QString() const;

    FSVolumeRefNum vRefNum() const { return volume; }
    FSDirID parID() const { return parentID; }
    QString Name() const { return name; }

    // The record, filled by the file-manager calls.
    bool filled = false;
    FSVolumeRefNum volume = 0;
    FSDirID parentID = 0;
    QString folder;
    QString name;
    int folderHandle = -1; // the folder's descriptor; -1: its path
};
