#pragma once

#include "controls/ScopedReplacement.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <functional>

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
    // "gladeOwl Reader 2.6.0".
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
    void TakeHandedOverDocuments(const QStringList &documents);

    // Reads the system version flags and the preferences, then shows the
    // start window.
    void Event_Open();
    // A file whose name ends in ".INI" (any case) and that holds the
    // automation section applies its settings to every open start window;
    // any other file becomes the selected quiz of every open start window
    // whose quiz choice is not locked. With no start window open only an
    // automation file's settings change.
    void Event_OpenDocument(const QString &item);
    // Writes the preferences, then deletes the files of the delete pool.
    void Event_Close();
    // An exception that reached the event loop. Writes its class, message
    // and call stack to standard error and goes on; true: handled.
    virtual bool Event_UnhandledException(const RuntimeException &error);

    // Asks the application to quit with exit status 0, once the current
    // event is done: every window is asked to close first, and a window that
    // refuses (a test window with a running quiz) stops the quit.
    static void Quit();
    using Quitter = std::function<void()>;
    // What Quit does; a test replaces it to see the request.
    static Quitter &QuitRequest();

    bool notify(QObject *receiver, QEvent *event) override;
};
