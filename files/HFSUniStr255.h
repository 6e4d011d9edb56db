#pragma once

#include <QString>

// A file name of up to 255 UTF-16 code units.
struct HFSUniStr255
{
    HFSUniStr255() = default;

    // The name as text.
    QString TextValue() const { return QString(reinterpret_cast<const QChar *>(unicode), length); }

    quint16 length = 0;
    char16_t unicode[255] = {};
};
