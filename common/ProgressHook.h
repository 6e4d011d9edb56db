#pragma once

#include <QObject>

#include <atomic>

// What the core's long operations report their progress to: a value out of a
// maximum, as a progress bar shows it. The operation may run on a worker
// thread; whoever shows the bar connects to progressChanged, which then
// arrives queued on the user-interface thread.
class ProgressHook : public QObject
{
    Q_OBJECT

public:
    explicit ProgressHook(QObject *parent = nullptr) : QObject(parent) {}

    qint64 Maximum() const { return m_maximum.load(); }
    qint64 Value() const { return m_value.load(); }

    void SetMaximum(qint64 maximum);
    void SetValue(qint64 value);

    // Asks whoever shows the bar to repaint it now.
    void Refresh();

Q_SIGNALS:
    void progressChanged(qint64 value, qint64 maximum);
    void refreshRequested();

private:
    std::atomic<qint64> m_maximum{0};
    std::atomic<qint64> m_value{0};
};
