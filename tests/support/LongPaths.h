#pragma once

// Folders whose paths are as long as a test needs, PATH_MAX and beyond: each
// made, and at the end removed, relative to the descriptor of the one above
// it, since a path that long cannot be handed to the system whole.
//
//     LongPaths::Folders deep(dir.path(), 4096); // the deepest: 4,096 bytes
//     QVERIFY2(deep.IsValid(), qPrintable(deep.ErrorText()));
//     QFile::link(deep.RelativePath(), dir.filePath("short")); // a link to it
//
// The folders go with the object, whatever they hold then.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LongPaths {

// Removes name in the folder parent, and all it holds, through descriptors.
inline bool RemoveAt(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return ::unlinkat(parent, name, 0) == 0;
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return false;
    }
    bool removed = true;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            removed = RemoveAt(::dirfd(folder), entry->d_name) && removed;
    }
    ::closedir(folder);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && removed;
}

// Folders of at most 200 bytes a name, one in another, below an existing
// folder base, the deepest of a path of exactly bytes bytes.
class Folders
{
public:
    Folders(const QString &base, int bytes) : m_base(base)
    {
        int left = bytes - int(QFile::encodeName(base).size());
        while (left > 0) {
            // A slash and a name of one byte at least: never one byte left.
            int length = std::min(200, left - 1);
            if (left - 1 - length == 1)
                --length;
            if (length < 1) {
                m_error = QStringLiteral("no folder makes a path of %1 bytes below %2").arg(bytes).arg(base);
                m_names.clear();
                return;
            }
            m_names << QString(length, QLatin1Char('f'));
            left -= 1 + length;
        }
        int folder = ::open(QFile::encodeName(base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (qsizetype level = 0; folder >= 0 && level < m_names.size(); ++level) {
            const QByteArray name = QFile::encodeName(m_names.at(level));
            const int next = ::mkdirat(folder, name.constData(), 0700) == 0 || errno == EEXIST
                ? ::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                : -1;
            const int error = errno;
            ::close(folder);
            folder = next;
            if (folder < 0)
                m_error = QStringLiteral("the folder %1 below %2 could not be made: %3")
                              .arg(level + 1)
                              .arg(base, QString::fromLocal8Bit(std::strerror(error)));
        }
        if (folder >= 0)
            ::close(folder);
        else if (m_error.isEmpty())
            m_error = QStringLiteral("%1 cannot be opened").arg(base);
    }
    ~Folders()
    {
        if (m_names.isEmpty())
            return;
        const int base = ::open(QFile::encodeName(m_base).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (base >= 0) {
            RemoveAt(base, QFile::encodeName(m_names.first()).constData());
            ::close(base);
        }
    }
    Folders(const Folders &) = delete;
    Folders &operator=(const Folders &) = delete;

    bool IsValid() const { return m_error.isEmpty(); }
    QString ErrorText() const { return m_error; }
    // The deepest folder's path, and that path below the base.
    QString Path() const { return m_base + u'/' + RelativePath(); }
    QString RelativePath() const { return m_names.join(u'/'); }

private:
    QString m_base;
    QStringList m_names;
    QString m_error;
};

} // namespace LongPaths
