#include "files/FileHeaders.h"

#include "common/Values.h"

#include <QFile>
#include <QFileInfo>

namespace FileHeaders {

bool IsKnown(const QString &text)
{
    for (const QLatin1String known : All) {
        if (Values::TextEqual(text, known))
            return true;
    }
    return false;
}

bool FileStartsWithKnownHeader(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char length = 0;
    if (!file.getChar(&length))
        return false;
    const QByteArray header = file.read(static_cast<quint8>(length));
    if (header.size() != static_cast<quint8>(length))
        return false;
    return IsKnown(QString::fromLatin1(header));
}

} // namespace FileHeaders
