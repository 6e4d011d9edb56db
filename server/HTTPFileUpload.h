#pragma once

#include <QByteArray>
#include <QString>

// A column value that stands for a named file. Nothing in the reader makes
// one; the row model sizes it.
class HTTPFileUpload
{
public:
    HTTPFileUpload(const QString &filename, const QByteArray &data) : Data(data), Filename(filename) {}

    QByteArray Data;
    QString Filename;
};
