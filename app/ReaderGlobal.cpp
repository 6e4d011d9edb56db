#include "app/ReaderGlobal.h"

#include "common/PlainFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace ReaderGlobal {

QString pDefaultStudentName;

namespace {

// The first line of a name is all the file ever holds; a longer file is not
// a preferences file of ours and is read no further.
constexpr qint64 MaximumLine = 64 * 1024;

} // namespace

QString PrefsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("gladeOwl Reader Prefs"));
}

void LoadPrefs()
{
    // Only a plain file, never waited on (a FIFO or a device at the name).
    QByteArray bytes;
    if (!PlainFiles::Read(PrefsFile(), MaximumLine, &bytes))
        return;
    qsizetype end = 0;
    while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
        ++end;
    pDefaultStudentName = QString::fromUtf8(bytes.left(end));
}

void SavePrefs()
{
    QDir().mkpath(QFileInfo(PrefsFile()).absolutePath());
    QSaveFile file(PrefsFile());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(pDefaultStudentName.toUtf8());
    file.write("\n");
    file.commit();
}

} // namespace ReaderGlobal
