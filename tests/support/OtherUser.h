#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Another user on the computer, "nobody", for the tests of what such a user
// may plant in a shared folder or may not write. Only root can give a file to
// another user or become that user: run as anyone else, the cases that need
// one skip themselves, saying why.
//
//     OtherUser::Ids nobody;
//     READER_SKIP_WITHOUT_OTHER_USER(nobody);  // QSKIP unless run as root
//     QVERIFY(OtherUser::Give(path, nobody));  // path is nobody's now
//     // and to act as nobody: ChildProcess::Run(kJob, args, {.asUser = nobody})
namespace OtherUser {

struct Ids
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// Empty when ids names the other user; else why there is none to use.
inline QString Find(Ids *ids)
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can give a file to another user or act as one");
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0)
        return QStringLiteral("this computer has no user \"nobody\" to act as another user");
    *ids = {nobody->pw_uid, nobody->pw_gid};
    return QString();
}

inline bool Available(Ids *ids)
{
    return Find(ids).isEmpty();
}

// Gives path (a link itself, not what it names) to the user.
inline bool Give(const QString &path, const Ids &ids)
{
    return ::lchown(QFile::encodeName(path).constData(), ids.uid, ids.gid) == 0;
}

// A folder name in parent that a class shares the way /tmp is: anyone may
// add files, and only a file's owner may remove or replace one (the sticky
// bit). parent is opened for the other user to pass through. The folder's
// path, or an empty one when it could not be made.
inline QString MakeStickyFolder(const QString &parent, const QString &name)
{
    const QString folder = QDir(parent).filePath(name);
    if (::chmod(QFile::encodeName(parent).constData(), 0755) != 0 || !QDir().mkpath(folder)
        || ::chmod(QFile::encodeName(folder).constData(), 01777) != 0)
        return QString();
    return folder;
}

} // namespace OtherUser

// In a test function: fills ids with the other user, or skips the test (the
// current row of a data-driven one) with the reason there is none.
#define READER_SKIP_WITHOUT_OTHER_USER(ids)                                                         \
    do {                                                                                            \
        const QString readerNoOtherUser = OtherUser::Find(&(ids));                                  \
        if (!readerNoOtherUser.isEmpty())                                                           \
            QSKIP(qPrintable(readerNoOtherUser));                                                   \
    } while (false)
