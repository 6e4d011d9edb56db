#pragma once

#include "files/MacFileManager.h"

#include <QString>

#include <sys/types.h>

// A reference to one existing file or folder: its absolute path, and the
// device and inode it had when the reference was made. A new reference is
// not filled, and every call given it answers ENOENT.
class FSRef
{
public:
    FSRef() = default;
    // The reference of file (empty: the application's folder), made from the
    // root folder down, one call per level. Never raises: a file that does
    // not exist, a missing call or any other failure leaves it not filled.
    explicit FSRef(const QString &file);
    // The reference of file as named in the folder open as folder (a
    // descriptor that holds file; O_PATH will do): the calls given it look
    // its name up in that folder, whatever the folder's path leads to
    // meanwhile. The descriptor must outlive the reference. Never raises.
    FSRef(int folder, const QString &file);
    // The reference of the item spec names. Raises MacOSException
    // ("FSpMakeFSRef") when the call fails; a missing call leaves it not filled.
    explicit FSRef(const FSSpec &spec);
    // The reference of an existing file made through its folder's file
    // specification; not filled when file is empty or does not exist. Never
    // raises.
    static FSRef AlternateConstructor(const QString &file);

    // The absolute path, or an empty text.
    QString Path() const;
    // The file reference (an absolute path), or an empty text.
    explicit operator QString() const;
    // Whether the reference still names its object.
    bool IsValid() const;
    // The item's name, or an empty text.
    QString Name() const;

    // The record, filled by the file-manager calls.
    bool filled = false;
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    int folder = -1; // the descriptor its name is looked up in; -1: its path
};
