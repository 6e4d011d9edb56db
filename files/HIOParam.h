#pragma once

#include "files/MacFileManager.h"

#include <QString>

struct GetVolParmsInfoBuffer;

// The parameter block of the volume-parameters query. The folder names the
// place on the volume where the query may try what the volume can do.
struct HIOParam
{
    HIOParam() = default;

    QString ioNamePtr;                          // a folder on the volume
    FSVolumeRefNum ioVRefNum = 0;               // the volume (device number)
    GetVolParmsInfoBuffer *ioBuffer = nullptr;  // the reply
    qint32 ioReqCount = 0;                      // the reply's size
};
