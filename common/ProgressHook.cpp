/*
 * Each setter stores its half atomically, then emits progressChanged with the other half's current
 * value.
 */
#include "common/ProgressHook.h"

void ProgressHook::SetMaximum(qint64 maximum)
{
    m_maximum.store(maximum);
    Q_EMIT progressChanged(m_value.load(), maximum);
}

void ProgressHook::SetValue(qint64 value)
{
    m_value.store(value);
    Q_EMIT progressChanged(value, m_maximum.load());
}

void ProgressHook::Refresh()
{
    Q_EMIT refreshRequested();
}
