#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

// The names made in a folder from now on, in order, whatever is made and
// removed again before anyone could list the folder (inotify).
class NamesMade
{
public:
    explicit NamesMade(const QString &folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_fd < 0)
            qWarning("no watch on %s: %s", qPrintable(folder), std::strerror(errno));
    }
    ~NamesMade()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NamesMade(const NamesMade &) = delete;
    NamesMade &operator=(const NamesMade &) = delete;

    // What was made since the last call; "<no watch>" when there is none.
    QStringList Names() const
    {
        if (m_fd < 0)
            return {QStringLiteral("<no watch>")};
        QStringList names;
        alignas(struct inotify_event) char buffer[16 * 1024];
        ssize_t got;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                if (event->len > 0)
                    names << QFile::decodeName(event->name);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
};
