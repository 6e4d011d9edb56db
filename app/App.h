#pragma once

#include "controls/ScopedReplacement.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QWidget;
class QWindow;
class RuntimeException;

// The application object: one exists from start-up to the end of the
// process. Open shows the start window, OpenDocument takes a quiz or an
// automation file the user opened with the reader, Close (when the
// application quits) writes the preferences and deletes the temporary files
// of the delete pool.
//
// Start-up (app/main.cpp): the file types, then this object, then Launch
// with the documents of the command line once the event loop runs.
class App : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    // The application object; nullptr when the application is not an App.
    static App *Instance();

    // The version, from the build (project VERSION).
    static int MajorVersion();
    static int MinorVersion();
    static int BugVersion();
    // The version number as text, "3.0.0": the About window's version line
    // reads "Version 3.0.0".
    static QString LongVersion();

    // Files deleted when the application closes, in the order they were
    // added: the list of TempFiles (TempFiles::RegisterForDeletion adds).
    static QStringList DeletePool();

    // The documents named on the command line (the arguments after the
    // program's own name that are not options), each made absolute against
    // the current folder.
    static QStringList DocumentArguments(const QStringList &arguments);

    // Open, then OpenDocument for each document in order.
    void Launch(const QStringList &documents);

    // Documents another reader handed over (InstanceChannel): OpenDocument
    // for each, then the start window, when one is open, comes to the front.
    // While a box is open (a message, a question, the progress window: any
    // modal window), the box comes to the front instead and keeps the
    // keyboard, and the documents wait, in the order they came, until no box
    // is open any more; nothing changes under a box. What waits when the
    // session ends is never opened.
    void TakeHandedOverDocuments(const QStringList &documents);

    // Reads the system version flags and the preferences, then shows the
    // start window.
    void Event_Open();
    // A file whose name ends in ".INI" (any case) and that holds the
    // automation section applies its settings to every open start window;
    // any other file becomes the selected quiz of every open start window
    // whose quiz choice is not locked. With no start window open only an
    // automation file's settings change. An ".INI" file that cannot be read
    // at all (missing, no plain file, not permitted) is named in a message
    // with why, over the start window when one is open.
    void Event_OpenDocument(const QString &item);
    // Writes the preferences, then deletes the files of the delete pool.
    void Event_Close();
    // An exception that nothing caught. Writes the report (its message and
    // call stack, passwords and keys hidden) to standard error and shows the
    // serious-error dialog: Quit leaves kiosk mode and asks the application
    // to quit (a quit that a full-screen quiz refuses puts kiosk mode back);
    // Continue Anyway goes on; Report Error and Continue hands the report to
    // the mail program and goes on. True: handled.
    virtual bool Event_UnhandledException(const RuntimeException &error);

    // Where code that runs outside an event delivery catches what it cannot
    // handle: a step of the test window's panel builder, a timer's slot.
    //
    //     try { buildNextPanel(); }
    //     catch (...) { App::HandleUnhandledException(std::current_exception()); }
    //
    // Any exception (a RuntimeException, another std::exception, anything)
    // goes to Event_UnhandledException; the result is its answer. Without the
    // application object, or for an empty pointer, the report goes to
    // standard error. From another thread the exception is handed to the
    // user-interface thread and true is returned at once.
    static bool HandleUnhandledException(const std::exception_ptr &error);

    // Asks the application to quit with exit status 0, once the current
    // event is done: every window is asked to close first, and a window that
    // refuses (a test window with a running quiz) stops the quit.
    static void Quit();
    using Quitter = std::function<void()>;
    // What Quit does; a test replaces it to see the request.
    static Quitter &QuitRequest();

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    // The serious-error dialog's Quit.
    void quitFromSeriousError();
    // Opens the documents handed over that wait, in order, until a box is
    // open; once none waits, the start window comes to the front.
    void takeHandedOverDocuments();
    // Looks again once the box has closed (nullptr: no box).
    void watchHandOver(QWindow *box);

    // Set while a quit asked for by the serious-error dialog is pending: the
    // full-screen quiz that was in kiosk mode, which takes kiosk mode again
    // when it refuses the quit, and whether the lock-down had lifted that
    // window itself (else its window group).
    bool m_seriousErrorQuitPending = false;
    QPointer<QWidget> m_kioskQuizBeforeQuit;
    bool m_kioskQuizWasLifted = false;

    // The documents handed over that wait, oldest first; whether a hand-over
    // still has to bring the start window to the front; whether they waited
    // for a box; the box they wait for, and the level of the event loop in
    // which they last found one open (a box's own wait, or one inside it);
    // once it has closed, the wait for an event loop with nothing more to
    // do, and whether one came to that; and whether they are being opened
    // (a box one of them opens holds the others back).
    QStringList m_handedOver;
    bool m_handOverPending = false;
    bool m_handOverWaited = false;
    QPointer<QWindow> m_handOverBox;
    int m_handOverLevel = 0;
    QMetaObject::Connection m_handOverIdleWatch;
    bool m_handOverIdle = false;
    bool m_takingHandedOver = false;
};
