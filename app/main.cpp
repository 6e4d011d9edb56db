// gladeowl-reader: the program in which a student takes a gladeOwl quiz.
//
//     gladeowl-reader [quiz.qiz | automation.INI ...]
//
// A document named on the command line is opened once the start window is up;
// when a reader of the same user already runs on the same display, the
// documents go to it instead and this process ends at once.

#include "app/App.h"
#include "app/InstanceChannel.h"
#include "app/SessionSignals.h"
#include "app/TestWindowPlug.h"
#include "common/FileTypes.h"
#include "common/RuntimeException.h"
#include "questionview/WebEngineViewer.h"

#include <QMetaObject>

#include <cstdio>

int main(int argc, char **argv)
{
    try {
        // The in-program browser's engine needs its settings before the
        // application object exists.
        WebEngineViewer::PrepareApplication();
        InitFileTypes();
        App app(argc, argv);
        // A log-out or shut-down during a quiz saves it and quits.
        const SessionSignals sessionSignals;
        TestWindowPlug::Install();

        const QStringList arguments = App::arguments();
        if (arguments.contains(QLatin1String("--version"))) {
            std::printf("gladeOwl Reader %s\n", qPrintable(App::LongVersion()));
            return 0;
        }
        const QStringList documents = App::DocumentArguments(arguments);

        InstanceChannel channel;
        switch (InstanceChannel::HandToRunningReader(documents)) {
        case InstanceChannel::HandOff::Handed:
            return 0;
        case InstanceChannel::HandOff::NoReader:
            channel.Listen();
            break;
        case InstanceChannel::HandOff::NoAnswer:
            // The reader that runs keeps its socket; this one runs alone and
            // opens the documents itself (the busy reader drops them when it
            // reads them later).
            std::fprintf(stderr, "gladeowl-reader: the reader that runs did not answer in time; "
                                 "the documents open here\n");
            break;
        }
        QObject::connect(&channel, &InstanceChannel::DocumentsArrived, &app,
                         &App::TakeHandedOverDocuments, Qt::QueuedConnection);

        // Open and the documents run inside the event loop, where an
        // exception reaches the application's handler.
        QMetaObject::invokeMethod(&app, [&app, documents] { app.Launch(documents); },
                                  Qt::QueuedConnection);
        return App::exec();
    } catch (const RuntimeException &error) {
        std::fprintf(stderr, "gladeowl-reader: %s\n", qPrintable(error.Message()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "gladeowl-reader: %s\n", error.what());
    }
    return 1;
}
