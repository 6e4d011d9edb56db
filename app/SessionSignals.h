#pragma once

#include <QObject>

class QSocketNotifier;

// The end of the session: SIGTERM, SIGHUP and SIGINT (a log-out, a
// shut-down, a lab's reset script, Ctrl+C in a terminal) end the reader as a
// quit would, never by killing it, so that a running quiz is saved first.
//
// The signal handler only writes the signal's number into a pipe; the
// user-interface thread reads it and runs EndSession. One object exists at a
// time; it installs the handlers and puts the previous ones back when it
// goes.
class SessionSignals : public QObject
{
    Q_OBJECT

public:
    explicit SessionSignals(QObject *parent = nullptr);
    ~SessionSignals() override;

    // Whether the handlers are installed (the pipe could be made).
    bool IsInstalled() const { return m_notifier != nullptr; }

    // What the end of the session does, once for this object: from then on
    // nothing waits, neither for the user (messages go to standard error,
    // questions take their default answer, and the open dialogs close) nor
    // for another reader's lock or an opening (ReaderHooks::SessionEnding,
    // until this object goes); the test window ends its quiz as
    // a time-out would but without the message, saves the attempt and
    // closes (winTest::EndSession); then the application quits with exit
    // status 0, which writes the preferences as any quit does.
    void EndSession(int signal);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_ending = false;
};
