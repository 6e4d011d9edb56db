#include "app/App.h"

#include "app/Automation.h"
#include "app/MainMenuBar.h"
#include "app/ReaderGlobal.h"
#include "app/SeriousError.h"
#include "app/SeriousErrorDialog.h"
#include "app/winMainWindow.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TempFiles.h"
#include "controls/UrlOpener.h"
#include "controls/WindowBase.h"
#include "testwindow/Kiosk.h"
#include "testwindow/KioskSystem.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <utility>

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
    return QStringLiteral(READER_VERSION_STRING);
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
    m_handedOver.append(documents);
    m_handOverPending = true;
    // A box that is open stays in front of everything and keeps the
    // keyboard: the student answers it first.
    WindowBase::ShowActive(QApplication::activeModalWidget());
    takeHandedOverDocuments();
}

void App::takeHandedOverDocuments()
{
    const bool idle = std::exchange(m_handOverIdle, false);
    // A hand-over while one of the documents has a box open: the loop that
    // opens them goes on with the new ones once that box has closed.
    if (m_takingHandedOver)
        return;
    const QScopedValueRollback taking(m_takingHandedOver, true);
    const int level = QThread::currentThread()->loopLevel();
    while (m_handOverPending) {
        // The reader is on its way out: nothing that waited opens now.
        if (m_handOverWaited && ReaderHooks::SessionEnding()) {
            m_handedOver.clear();
            break;
        }
        if (QWindow *box = QGuiApplication::modalWindow()) {
            // Another box than the one they waited for (the one under it, or
            // the next): it comes to the front with the keyboard in turn.
            if (m_handOverWaited && box != m_handOverBox)
                WindowBase::ShowActive(QApplication::activeModalWidget());
            m_handOverWaited = true;
            m_handOverLevel = level;
            watchHandOver(box);
            return;
        }
        // The box has closed, but the code that opened it goes on first (it
        // may open the next box): the documents open once the box's wait has
        // returned to it, outside that wait or in an event loop that has
        // nothing more to do (a box's own never gets there after it closed).
        if (m_handOverWaited && !idle && level >= m_handOverLevel) {
            disconnect(m_handOverIdleWatch);
            // The event loop is about to wait: the documents open in it.
            const auto whenIdle = [this] {
                disconnect(m_handOverIdleWatch);
                m_handOverIdle = true;
                QMetaObject::invokeMethod(this, &App::takeHandedOverDocuments, Qt::QueuedConnection);
            };
            m_handOverIdleWatch =
                connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, whenIdle);
            return;
        }
        if (m_handedOver.isEmpty()) {
            if (winMainWindow *window = winMainWindow::Existing()) {
                window->raise();
                window->activateWindow();
            }
            break;
        }
        Event_OpenDocument(m_handedOver.takeFirst());
    }
    m_handOverPending = false;
    m_handOverWaited = false;
    watchHandOver(nullptr);
}

void App::watchHandOver(QWindow *box)
{
    disconnect(m_handOverIdleWatch);
    if (m_handOverBox == box)
        return;
    if (m_handOverBox)
        disconnect(m_handOverBox, nullptr, this, nullptr);
    m_handOverBox = box;
    if (!box)
        return;
    connect(box, &QWindow::visibleChanged, this, &App::takeHandedOverDocuments, Qt::QueuedConnection);
    connect(box, &QObject::destroyed, this, &App::takeHandedOverDocuments, Qt::QueuedConnection);
}

void App::Event_Open()
{
    // Before any styled text or control exists: the controls' font presets
    // read the flags.
    General::InitSystemVersion();
    ReaderGlobal::LoadPrefs();
    winMainWindow::ShowActive();
}

void App::Event_OpenDocument(const QString &item)
{
    winMainWindow *window = winMainWindow::Existing();
    if (item.right(4).compare(QLatin1String(".INI"), Qt::CaseInsensitive) == 0) {
        QString why;
        if (Automation::ParseAutomationFile(item, &why)) {
            if (window)
                window->StartAutomation();
            return;
        }
        // One that could not be read at all is named, with why; one that was
        // read but holds no automation section is taken as a quiz without a
        // word, as any other file.
        if (!why.isEmpty())
            winMainWindow::ShowUnreadableAutomationFile(item, why, window);
    }
    if (window)
        window->OpenDocument(item);
}

void App::Event_Close()
{
    ReaderGlobal::SavePrefs();
    TempFiles::DeleteRegisteredFiles();
}

namespace {

void writeToStandardError(const QString &className, const QString &report)
{
    std::fprintf(stderr, "gladeowl-reader: unhandled error: %s\n%s\n", qPrintable(className),
                 qPrintable(report));
}

// A full-screen window of ours that shows, or nullptr.
QWidget *fullScreenWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isFullScreen())
            return w;
    }
    return nullptr;
}

} // namespace

bool App::Event_UnhandledException(const RuntimeException &error)
{
    const QString report = SeriousError::ReportText(error.Message(), error.Stack());
    writeToStandardError(error.ClassName(), report);

    SeriousErrorDialog dialog(report);
    switch (dialog.Ask()) {
    case SeriousErrorDialog::Choice::Quit:
        quitFromSeriousError();
        return true;
    case SeriousErrorDialog::Choice::ContinueAnyway:
        return true;
    case SeriousErrorDialog::Choice::ReportAndContinue:
        // Nothing comes back: without a mail program nothing further happens.
        UrlOpener::ShowURL(SeriousError::ReportAddress(report));
        return true;
    case SeriousErrorDialog::Choice::None:
        break;
    }
    return false;
}

bool App::HandleUnhandledException(const std::exception_ptr &error)
{
    if (!error)
        return false;
    App *app = Instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [error] { HandleUnhandledException(error); }, Qt::QueuedConnection);
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeException &e) {
        if (app)
            return app->Event_UnhandledException(e);
        writeToStandardError(e.ClassName(), SeriousError::ReportText(e.Message(), e.Stack()));
    } catch (const std::exception &e) {
        const RuntimeException converted(QString::fromLocal8Bit(e.what()));
        if (app)
            return app->Event_UnhandledException(converted);
        writeToStandardError(converted.ClassName(), SeriousError::ReportText(converted.Message(), {}));
    } catch (...) {
        const RuntimeException converted(QStringLiteral("An unknown exception."));
        if (app)
            return app->Event_UnhandledException(converted);
        writeToStandardError(converted.ClassName(), converted.Message());
    }
    return false;
}

void App::quitFromSeriousError()
{
    // The full-screen quiz in kiosk mode, and whether the lock-down lifted
    // the window itself or its window group: a refused quit locks it down
    // again the same way.
    QWidget *lifted = KioskSystem::QuizWindow();
    if (lifted && !lifted->isVisible())
        lifted = nullptr;
    m_kioskQuizBeforeQuit = lifted ? lifted : fullScreenWindow();
    m_kioskQuizWasLifted = lifted != nullptr;
    try {
        // Whether or not kiosk mode is on: the quit must not leave the
        // desktop locked.
        Kiosk::ExitKioskMode();
    } catch (const RuntimeException &e) {
        // The quit goes on; the end of the process gives the rest back.
        writeToStandardError(e.ClassName(), SeriousError::ReportText(e.Message(), {}));
    }
    m_seriousErrorQuitPending = true;
    Quit();
}

bool App::event(QEvent *e)
{
    if (e->type() != QEvent::Quit)
        return QApplication::event(e);
    const bool result = QApplication::event(e);
    // A window that refuses to close (a test window with a running quiz)
    // stops the quit; a full-screen quiz that the serious-error dialog took
    // out of kiosk mode goes back into it.
    const bool pending = std::exchange(m_seriousErrorQuitPending, false);
    const QPointer<QWidget> quiz = std::exchange(m_kioskQuizBeforeQuit, nullptr);
    if (pending && !e->isAccepted() && quiz && quiz->isVisible())
        Kiosk::EnterKioskMode(m_kioskQuizWasLifted ? quiz.data() : nullptr);
    return result;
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
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    // The dialog runs once the throwing code has been left.
    try {
        HandleUnhandledException(error);
    } catch (...) {
        // The last catcher does not catch itself again; nothing more may
        // reach the event loop.
        std::fprintf(stderr, "gladeowl-reader: an error while reporting an unhandled error\n");
    }
    return false;
}
