#include "common/ReaderSettings.h"

#include "common/PlainFiles.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QHash>
#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether path carries a plain file of at most kMaximumFileSize bytes that
// can be read: looked at without waiting on a FIFO or a device, which QSettings
// would block on for good. The file lies in the user's own configuration
// folder or where the installation put it, not in a folder others write.
bool readablePlainFile(const QString &path)
{
    const int fd = PlainFiles::Open(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    const bool small = ::fstat(fd, &st) == 0 && st.st_size <= kMaximumFileSize;
    ::close(fd);
    return small;
}

void loadLocked(Store &s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.fileValues.clear();
    const QString path = settingsFilePath();
    if (path.isEmpty() || !readablePlainFile(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Reader"));
    for (const QString &key : file.childKeys())
        s.fileValues.insert(key.toLower(), file.value(key).toString());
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
