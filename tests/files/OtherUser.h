#pragma once

#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// Another user on the computer, "nobody", for the tests of what such a user
// may plant in a shared folder. Only root can give a file to another user:
// run as anyone else, Available() is false and the test skips itself.
namespace OtherUser {

struct Ids
{
    uid_t uid = 0;
    gid_t gid = 0;
};

inline bool Available(Ids *ids)
{
    if (::geteuid() != 0)
        return false;
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0)
        return false;
    *ids = {nobody->pw_uid, nobody->pw_gid};
    return true;
}

// Gives path (a link itself, not what it names) to the user.
inline bool Give(const QString &path, const Ids &ids)
{
    return ::lchown(QFile::encodeName(path).constData(), ids.uid, ids.gid) == 0;
}

} // namespace OtherUser
