#pragma once

#include "files/MacFileManager.h"

#include <QString>

struct GetVolParmsInfoBuffer;

// The parameter block of the volume-parameters query. The folder names the
// place on the volume where the query may try what the volume can do; given
// as a descriptor too, the query acts in that folder, whatever its path
// leads to meanwhile.
struct HIOParam
{
    HIOParam() = default;

    QString ioNamePtr;                          // a folder on the volume
    int ioFolderHandle = -1;                    // that folder's descriptor (O_PATH will do); -1: its path
    FSVolumeRefNum ioVRefNum = 0;               // the volume (device number)
    GetVolParmsInfoBuffer *ioBuffer = nullptr;  // the reply
    qint32 ioReqCount = 0;                      // the reply's size
};
