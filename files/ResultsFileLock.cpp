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
    : m_path(LockFileFor(resultsFile)), m_lock(m_path)
{
    m_lock.setStaleLockTime(std::chrono::minutes(kStaleMinutes));
}

ResultsFileLock::~ResultsFileLock()
{
    Unlock();
}

QString ResultsFileLock::LockFileFor(const QString &resultsFile)
{
    QString real = resultsFile;
    try {
        real = SafeSave::RealTarget(resultsFile);
    } catch (const RuntimeException &) {
        // No folder to resolve: the lock fails where the file would.
    }
    return real + QStringLiteral(".lock");
}

const QString &ResultsFileLock::LockFile() const
{
    return m_path;
}

bool ResultsFileLock::Lock(int timeoutMs)
{
    if (m_lock.isLocked())
        return true;
    // Short, slightly random waits between tries: another reader holds the
    // lock only for one merge and save.
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(std::chrono::milliseconds(timeoutMs)));
    for (;;) {
        if (m_lock.tryLock(0))
            return true;
        if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        qint64 pause = QRandomGenerator::global()->bounded(kMinRetryMs, kMaxRetryMs);
        if (!deadline.isForever())
            pause = std::min(pause, std::max<qint64>(deadline.remainingTime(), 1));
        QThread::msleep(quint64(pause));
    }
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
