#pragma once

#include <QByteArray>

// A column value that stands for bytes (a picture, a sound or a movie), not
// for text.
class SQLBinaryData
{
public:
    explicit SQLBinaryData(const QByteArray &data) : TheData(data) {}

    QByteArray TheData;
};
