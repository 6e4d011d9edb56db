#pragma once

#include <QString>
#include <QVariant>

// The source of the events of a server update: each Do operation raises its
// event, which a subclass handles by overriding the handler of the same
// name. Unhandled events do nothing, and InfoRequired answers nothing (an
// invalid QVariant).
class EventNotifier
{
public:
    virtual ~EventNotifier() = default;

    void DoNotify(bool flag, const QString &text) { Notification(flag, text); }
    void DoProgressUpdate(const QString &text) { ProgressUpdate(text); }
    QVariant DoInfoRequired(const QVariant &request) { return InfoRequired(request); }

protected:
    virtual void Notification(bool /*flag*/, const QString & /*text*/) {}
    virtual void ProgressUpdate(const QString & /*text*/) {}
    virtual QVariant InfoRequired(const QVariant & /*request*/) { return QVariant(); }
};
