#pragma once

// A SmartBS over bytes in memory, with a look at the bytes written.

#include "files/BinaryStream.h"
#include "files/SmartBS.h"

#include <QBuffer>

struct MemoryStream
{
    explicit MemoryStream(const QByteArray &bytes = QByteArray())
    {
        auto owned = BinaryStream::FromBytes(bytes);
        binary = owned.get();
        stream.setBS(std::move(owned));
    }

    QByteArray bytes() const
    {
        binary->Flush();
        return static_cast<QBuffer *>(binary->Device())->data();
    }

    BinaryStream *binary = nullptr;
    SmartBS stream;
};
