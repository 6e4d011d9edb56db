#include "app/ReaderGlobal.h"

#include <QDir>
#include <QFile>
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
    QFile file(PrefsFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(MaximumLine);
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
