/*
 * Keeps two byte strings on a file as extended attributes of the user namespace, one for type and
 * one for creator, written by path or by open descriptor. Reading gives an empty code where an
 * attribute is missing, empty or unreadable.
 */
#include "files/FileTypeCodes.h"

#include <QFile>

#include <sys/xattr.h>

namespace FileTypeCodes {
namespace {

constexpr char kType[] = "user.mactype";
constexpr char kCreator[] = "user.maccreator";

bool setAttribute(const QByteArray &path, const char *name, const QByteArray &value)
{
    return ::setxattr(path.constData(), name, value.constData(), static_cast<size_t>(value.size()), 0)
           == 0;
}

QByteArray attribute(const QByteArray &path, const char *name)
{
    // A value longer than 64 bytes makes getxattr fail with ERANGE, and it is read as an empty
    // code.
    char value[64];
    const ssize_t size = ::getxattr(path.constData(), name, value, sizeof value);
    if (size <= 0)
        return QByteArray();
    return QByteArray(value, size);
}

} // namespace

bool SetTypeAndCreator(const QString &path, const QByteArray &type, const QByteArray &creator)
{
    const QByteArray name = QFile::encodeName(path);
    // An empty path fails without any system call.
    if (name.isEmpty())
        return false;
    // Both attributes are tried even when the first fails, so one may be written while the other
    // is not; only both together give true.
    const bool typeSet = setAttribute(name, kType, type);
    const bool creatorSet = setAttribute(name, kCreator, creator);
    return typeSet && creatorSet;
}

bool SetTypeAndCreator(int fd, const QByteArray &type, const QByteArray &creator)
{
    if (fd < 0)
        return false;
    const auto set = [fd](const char *name, const QByteArray &value) {
        return ::fsetxattr(fd, name, value.constData(), static_cast<size_t>(value.size()), 0) == 0;
    };
    const bool typeSet = set(kType, type);
    const bool creatorSet = set(kCreator, creator);
    return typeSet && creatorSet;
}

Codes TypeAndCreator(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return {};
    return {attribute(name, kType), attribute(name, kCreator)};
}

} // namespace FileTypeCodes
