#pragma once

#include "files/FilePlatform.h"
#include "files/MacFileManager.h"

#include <QList>

#include <ctime>
#include <sys/types.h>

// What the catalog calls read from one name and put back on it. Which items
// hold values says `filled`, in the kFSCatInfo bits of MacFileManager:
// permissions (mode, owner, group), the access date, and the Finder
// information, kept here as the file's "user." extended attributes (among
// them its type and creator codes).
struct FSCatalogInfo
{
    FSCatalogInfo() = default;

    quint32 filled = MacFileManager::kFSCatInfoNone;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    struct timespec accessDate = {};
    QList<FilePlatform::Xattr> extendedAttributes;
};
