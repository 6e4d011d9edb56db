#include "common/ReaderSettings.h"

#include "common/PlainFiles.h"
#include "common/TempFiles.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QHash>
#include <QDir>

namespace ReaderSettings {
namespace {

struct Store
{
    QMutex mutex;
    bool loaded = false;
    QHash<QString, QString> fileValues;
};

Store &store()
{
    static Store instance;
    return instance;
}

QString settingsFilePath()
{
    const QString fromEnvironment = qEnvironmentVariable("GLADEOWL_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    return QDir(config).filePath(QStringLiteral("gladeOwl/reader.ini"));
}

// A settings file holds a few addresses and keys; a larger one is not read.
constexpr qint64 kMaximumFileSize = 1 << 20;

// The settings of the file at path, section [Reader], into values, keys in
// lower case. The file is opened once, without waiting on a FIFO or a device
// (which QSettings would block on for good), and its bytes are read from the
// descriptor that was found to be a plain file of at most kMaximumFileSize
// bytes: whatever is put at the name afterwards is never opened. QSettings
// reads INI only from a file by name, so it reads a private copy of the
// bytes, made exclusively in the reader's own temporary folder, readable by
// the user only (TempFiles::WriteNew), and removed at once. Nothing is read
// when the file is not there, is no plain file, is too large or cannot be
// copied.
void readSettingsFile(const QString &path, QHash<QString, QString> &values)
{
    QByteArray bytes;
    if (!PlainFiles::Read(path, kMaximumFileSize + 1, &bytes) || bytes.size() > kMaximumFileSize)
        return;
    const QString copyPath =
        TempFiles::WriteNew(QStringLiteral("settings-"), QStringLiteral("reader.ini"), bytes);
    if (copyPath.isEmpty())
        return;
    {
        QSettings file(copyPath, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Reader"));
        for (const QString &key : file.childKeys())
            values.insert(key.toLower(), file.value(key).toString());
    }
    QFile::remove(copyPath);
}

void loadLocked(Store &s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.fileValues.clear();
    const QString path = settingsFilePath();
    if (!path.isEmpty())
        readSettingsFile(path, s.fileValues);
}

} // namespace

QString Value(const QString &key, const QString &defaultValue)
{
    const QByteArray variable = "GLADEOWL_" + key.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    loadLocked(s);
    return s.fileValues.value(key.toLower(), defaultValue);
}

void Reload()
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    s.loaded = false;
}

QString SupportAddress()
{
    return Value(QStringLiteral("SupportAddress"), QStringLiteral("support@gladeowl.com"));
}

QString ContactAddress()
{
    return Value(QStringLiteral("ContactAddress"), QStringLiteral("info@gladeowl.com"));
}

QString ServerAddress()
{
    return Value(QStringLiteral("ServerAddress"), QStringLiteral("http://www.gladeowl.com"));
}

QString CipherKey()
{
    return Value(QStringLiteral("CipherKey"),
                 QStringLiteral("PiG0aD5zmjIN0aVJjhl9TE52TKV7kbAhtMPLSjh7YiIdaA9qGGjtZJx59OqQZls7"));
}

} // namespace ReaderSettings
