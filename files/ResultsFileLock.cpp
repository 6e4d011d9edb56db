#include "files/ResultsFileLock.h"

#include "common/RuntimeException.h"
#include "files/SafeSave.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kMinRetryMs = 5;
constexpr int kMaxRetryMs = 40;

} // namespace

ResultsFileLock::ResultsFileLock(const QString &resultsFile)
    : m_resultsFile(resultsFile),
      m_resolution(resolve(resultsFile)),
      m_path(lockFileOf(resultsFile, m_resolution)),
      m_lock(m_path)
{
    m_lock.setStaleLockTime(std::chrono::minutes(kStaleMinutes));
}

ResultsFileLock::~ResultsFileLock()
{
    Unlock();
}

ResultsFileLock::Resolution ResultsFileLock::resolve(const QString &resultsFile)
{
    Resolution resolution;
    try {
        resolution.target = SafeSave::Resolve(resultsFile);
    } catch (const RuntimeException &e) {
        resolution.error = e.Message();
    }
    return resolution;
}

QString ResultsFileLock::lockFileOf(const QString &resultsFile, const Resolution &resolution)
{
    // Where the name resolves to nothing, the lock fails where the file would.
    return (resolution.target.path.isEmpty() ? resultsFile : resolution.target.path) + QStringLiteral(".lock");
}

QString ResultsFileLock::LockFileFor(const QString &resultsFile)
{
    return lockFileOf(resultsFile, resolve(resultsFile));
}

const QString &ResultsFileLock::LockFile() const
{
    return m_path;
}

const QString &ResultsFileLock::ResultsFile() const
{
    return m_resultsFile;
}

const SafeSave::Target &ResultsFileLock::Target() const
{
    return m_resolution.target;
}

bool ResultsFileLock::Lock(int timeoutMs)
{
    if (m_lock.isLocked())
        return true;
    if (m_resolution.target.path.isEmpty())
        return false;
    m_lockError.clear();
    // Short, slightly random waits between tries: another reader holds the
    // lock only for one merge and save.
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(std::chrono::milliseconds(timeoutMs)));
    for (;;) {
        if (m_lock.tryLock(0))
            return takeFile();
        if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        qint64 pause = QRandomGenerator::global()->bounded(kMinRetryMs, kMaxRetryMs);
        if (!deadline.isForever())
            pause = std::min(pause, std::max<qint64>(deadline.remainingTime(), 1));
        QThread::msleep(quint64(pause));
    }
}

bool ResultsFileLock::takeFile()
{
    // Another reader may have saved while this one waited: what carries the
    // name is looked at again, under the lock. A link re-pointed meanwhile
    // leads elsewhere than the lock, which then is not taken.
    const Resolution now = resolve(m_resultsFile);
    if (now.target.path != m_resolution.target.path) {
        m_lock.unlock();
        m_lockError = now.error.isEmpty() ? QStringLiteral("the results file now leads to %1").arg(now.target.path)
                                          : now.error;
        return false;
    }
    m_lockError.clear();
    m_resolution.target = now.target;
    return true;
}

void ResultsFileLock::Unlock()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

bool ResultsFileLock::IsLocked() const
{
    return m_lock.isLocked();
}

bool ResultsFileLock::Busy() const
{
    return !m_lock.isLocked() && m_lock.error() == QLockFile::LockFailedError;
}

QString ResultsFileLock::ErrorText() const
{
    if (m_resolution.target.path.isEmpty())
        return QStringLiteral("The results file cannot be locked: %1").arg(m_resolution.error);
    if (!m_lockError.isEmpty())
        return QStringLiteral("The results file cannot be locked: %1").arg(m_lockError);
    switch (m_lock.error()) {
    case QLockFile::NoError:
        return QString();
    case QLockFile::LockFailedError:
        return QStringLiteral("The results file is in use by another reader (%1).").arg(m_path);
    case QLockFile::PermissionError:
        return QStringLiteral("The lock file cannot be made: permission denied (%1).").arg(m_path);
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("The lock file cannot be made (%1).").arg(m_path);
}
