#include "app/App.h"

#include "app/Automation.h"
#include "app/MainMenuBar.h"
#include "app/ReaderGlobal.h"
#include "app/winMainWindow.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "common/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <cstdio>

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("gladeowl-reader"));
    setApplicationVersion(QStringLiteral(READER_VERSION_STRING));
    // The reader quits when asked to (the start window closed by hand, Quit,
    // the end of an automated quiz), never because its last window closed
    // while one window hands over to the next.
    setQuitOnLastWindowClosed(false);
    General::InstallDialogHandlers();
    // The shared menu bar exists from start-up; each start window shows it.
    MainMenuBar::Instance();
    connect(this, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
}

App::~App() = default;

App *App::Instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

int App::MajorVersion()
{
    return READER_VERSION_MAJOR;
}

int App::MinorVersion()
{
    return READER_VERSION_MINOR;
}

int App::BugVersion()
{
    return READER_VERSION_PATCH;
}

QString App::LongVersion()
{
    return QStringLiteral("gladeOwl Reader " READER_VERSION_STRING);
}

QStringList App::DeletePool()
{
    return TempFiles::DeletePool();
}

QStringList App::DocumentArguments(const QStringList &arguments)
{
    QStringList documents;
    bool optionsEnd = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnd && argument.startsWith(u'-')))
            continue;
        documents.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return documents;
}

void App::Launch(const QStringList &documents)
{
    Event_Open();
    for (const QString &document : documents)
        Event_OpenDocument(document);
}

void App::TakeHandedOverDocuments(const QStringList &documents)
{
    for (const QString &document : documents)
        Event_OpenDocument(document);
    if (winMainWindow *window = winMainWindow::Existing()) {
        window->raise();
        window->activateWindow();
    }
}

void App::Event_Open()
{
    // Before any styled text or control exists: the controls' font presets
    // read the flags.
    General::InitSystemVersion();
    ReaderGlobal::LoadPrefs();
    winMainWindow *window = winMainWindow::Instance();
    window->show();
    window->raise();
    window->activateWindow();
}

void App::Event_OpenDocument(const QString &item)
{
    winMainWindow *window = winMainWindow::Existing();
    if (item.right(4).compare(QLatin1String(".INI"), Qt::CaseInsensitive) == 0
        && Automation::ParseAutomationFile(item)) {
        if (window)
            window->StartAutomation();
        return;
    }
    if (window)
        window->OpenDocument(item);
}

void App::Event_Close()
{
    ReaderGlobal::SavePrefs();
    TempFiles::DeleteRegisteredFiles();
}

bool App::Event_UnhandledException(const RuntimeException &error)
{
    QString report = error.ClassName() + QLatin1String(": ") + error.Message();
    const QStringList stack = error.Stack();
    if (!stack.isEmpty())
        report += QLatin1Char('\n') + stack.join(QLatin1Char('\n'));
    std::fprintf(stderr, "gladeowl-reader: unhandled error: %s\n", qPrintable(report));
    return true;
}

void App::Quit()
{
    if (const Quitter quitter = QuitRequest())
        quitter();
}

App::Quitter &App::QuitRequest()
{
    // Queued, so that the window that asks has finished closing before every
    // window is asked to close.
    static Quitter quitter = [] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return quitter;
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const RuntimeException &error) {
        Event_UnhandledException(error);
    } catch (const std::exception &error) {
        Event_UnhandledException(RuntimeException(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        Event_UnhandledException(RuntimeException(QStringLiteral("An unknown exception.")));
    }
    return false;
}
