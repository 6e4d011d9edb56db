// The serious-error dialog with the real application object: an exception
// that nothing caught (in an event's handler, a posted event, a timer's slot
// through the entry point, another thread) shows the dialog with its report;
// Report Error and Continue hands a mailto address to the mail program;
// Continue Anyway leaves everything as it was; Quit leaves kiosk mode and
// asks to quit, and a full-screen quiz that refuses the quit goes back into
// kiosk mode (a stand-in and the real test window). In kiosk mode the dialog
// lies above the full-screen quiz.

#include "KioskRecorder.h"
#include "TestWindowFixture.h"
#include "ModalDialogs.h"
#include "ApplicationTestMain.h"
#include "StartWindowFixture.h"

#include "app/QuotedPrintable.h"
#include "app/SeriousError.h"
#include "app/SeriousErrorDialog.h"
#include "app/TestWindowPlug.h"
#include "common/LangConstants.h"
#include "common/ReaderSettings.h"
#include "common/RuntimeException.h"
#include "controls/UrlOpener.h"
#include "testwindow/Kiosk.h"
#include "testwindow/KioskSystem.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

enum class Kind { Runtime, Standard, Unknown };

[[noreturn]] void raise(Kind kind)
{
    switch (kind) {
    case Kind::Runtime:
        throw UnsupportedFormatException(QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
    case Kind::Standard:
        throw std::runtime_error("vector too long");
    case Kind::Unknown:
        throw 42;
    }
    throw 0;
}

// An object whose handler of the user event raises.
class Thrower : public QObject
{
public:
    Kind kind = Kind::Runtime;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            raise(kind);
        return QObject::event(e);
    }
};

// The test's stand-in for the test window: refuses to close while a quiz
// runs.
class QuizWindow : public QWidget
{
public:
    bool running = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (running)
            event->ignore();
        else
            event->accept();
    }
};

std::unique_ptr<QuizWindow> showQuizWindow(bool fullScreen)
{
    auto window = std::make_unique<QuizWindow>();
    window->setWindowTitle(QStringLiteral("gladeOwl"));
    window->resize(640, 500);
    if (fullScreen)
        window->showFullScreen();
    else
        window->show();
    window->activateWindow();
    return window;
}

// An exception in an event's handler, as the event loop delivers it.
void raiseInAnEventHandler(Kind kind = Kind::Runtime)
{
    Thrower thrower;
    thrower.kind = kind;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
}

// Hands the quiz window back and leaves kiosk mode, whatever the test did.
struct QuizWindowGone
{
    std::unique_ptr<QuizWindow> &window;
    ~QuizWindowGone()
    {
        Kiosk::ExitKioskMode();
        if (window) {
            window->running = false;
            window->close();
        }
    }
};

// The addresses that would have gone to the browser or the mail program.
struct OpenedAddresses
{
    QList<QUrl> urls;
    UrlOpener::ScopedOpener opener{[this](const QUrl &url) {
        urls.append(url);
        return true;
    }};
};

// The quit as the platform delivers it: the Quit event, which the
// application passes on as a close to every window.
void deliverQuit()
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

QStringList recordedExit()
{
    KioskRecorder recorder;
    Kiosk::ExitKioskMode();
    return recorder.Calls();
}

QStringList recordedEnter(QWidget *window)
{
    KioskRecorder recorder;
    Kiosk::EnterKioskMode(window);
    return recorder.Calls();
}

} // namespace

class tst_SeriousError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void dialogShowsTheReport_data();
    void dialogShowsTheReport();
    void reportAndContinueMailsTheReport();
    void continueAnyway_data();
    void continueAnyway();
    void quitLeavesKioskModeFirst();
    void refusedQuit_data();
    void refusedQuit();
    void dialogLiesAboveTheKioskQuiz();
    void dialogFitsASmallScreen_data();
    void dialogFitsASmallScreen();
    void testWindowRefusesTheQuitAndIsLockedAgain();
    void aPanelBuilderStepThatRaisesShowsTheDialog();
};

void tst_SeriousError::cleanup()
{
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(KioskSystem::SystemUIMode(), 0u);
}

void tst_SeriousError::dialogShowsTheReport_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString unsupported = QStringLiteral("Quiz.OpenQuiz: Unsupported format.");
    QTest::newRow("an event's handler") << "send" << int(Kind::Runtime) << unsupported;
    QTest::newRow("a posted event") << "post" << int(Kind::Runtime) << unsupported;
    QTest::newRow("a standard exception") << "send" << int(Kind::Standard) << "vector too long";
    QTest::newRow("anything thrown") << "send" << int(Kind::Unknown) << "An unknown exception.";
    QTest::newRow("a timer's slot, through the entry point") << "timer" << int(Kind::Runtime) << unsupported;
    QTest::newRow("another thread, through the entry point") << "thread" << int(Kind::Standard) << "vector too long";
}

void tst_SeriousError::dialogShowsTheReport()
{
    QFETCH(QString, route);
    QFETCH(int, kind);
    QFETCH(QString, message);
    OpenedAddresses opened;
    QuitRecorder quits;

    QString report;
    WhenModalShows<SeriousErrorDialog> answer([&](SeriousErrorDialog *dialog) {
        QCOMPARE(dialog->parentWidget(), nullptr);
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->lblMessage->text(), QStringLiteral("A serious error has occurred. gladeOwl must quit."));
        QCOMPARE(dialog->lblExplanation->text(), QStringLiteral("Please report this error to ")
                                                     + ReaderSettings::ContactAddress()
                                                     + QStringLiteral(", including instructions for how to "
                                                                      "reproduce it."));
        QCOMPARE(dialog->btnQuit->text(), QStringLiteral("&Quit"));
        QCOMPARE(dialog->btnContinue->text(), QStringLiteral("Continue Anyway"));
        QCOMPARE(dialog->btnReport->text(), QStringLiteral("Report Error and Continue"));
        QVERIFY(dialog->btnQuit->isDefault());
        report = dialog->fldReport->toPlainText();
        QTest::mouseClick(dialog->btnContinue, Qt::LeftButton);
    });

    if (route == u"send") {
        raiseInAnEventHandler(Kind(kind));
    } else if (route == u"post") {
        Thrower thrower;
        thrower.kind = Kind(kind);
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&thrower, QEvent::User);
    } else if (route == u"timer") {
        bool handled = false;
        QTimer::singleShot(0, [&] {
            try {
                raise(Kind(kind));
            } catch (...) {
                handled = App::HandleUnhandledException(std::current_exception());
            }
        });
        QTRY_VERIFY(handled);
    } else {
        std::thread worker([&] {
            try {
                raise(Kind(kind));
            } catch (...) {
                App::HandleUnhandledException(std::current_exception());
            }
        });
        worker.join();
    }
    QTRY_COMPARE(answer.Answered(), 1);

    // The message, an empty line, then the call stack of where it was made.
    QVERIFY2(report.startsWith(message + QStringLiteral("\n\n")), qPrintable(report));
    QVERIFY(report.size() > message.size() + 2);
    QVERIFY(opened.urls.isEmpty());
    QCOMPARE(quits.requests, 0);
}

void tst_SeriousError::reportAndContinueMailsTheReport()
{
    OpenedAddresses opened;
    QuitRecorder quits;
    auto window = showQuizWindow(false);
    QuizWindowGone gone{window};
    QString report;
    WhenModalShows<SeriousErrorDialog> answer([&](SeriousErrorDialog *dialog) {
        report = dialog->fldReport->toPlainText();
        QTest::mouseClick(dialog->btnReport, Qt::LeftButton);
    });
    raiseInAnEventHandler();
    QCOMPARE(answer.Answered(), 1);

    QCOMPARE(opened.urls.size(), 1);
    const QUrl url = opened.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), ReaderSettings::SupportAddress());
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject")), QStringLiteral("UnhandledExceptionReport"));
    // The body is the report alone, quoted-printable: not the explanation.
    const QByteArray body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).toLatin1();
    QCOMPARE(body, QuotedPrintable::Encode(report.toUtf8()));
    QVERIFY(body.startsWith("Quiz.OpenQuiz: Unsupported format.\r\n\r\n"));
    QVERIFY(!body.contains("Please report"));
    // The program goes on.
    QVERIFY(window->isVisible());
    QCOMPARE(quits.requests, 0);
}

void tst_SeriousError::continueAnyway_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("the close box") << "close";
}

void tst_SeriousError::continueAnyway()
{
    QFETCH(QString, how);
    OpenedAddresses opened;
    QuitRecorder quits;
    KioskRecorder kiosk;
    auto window = showQuizWindow(false);
    QuizWindowGone gone{window};
    OpenStartWindow start;
    WhenModalShows<SeriousErrorDialog> answer([&](SeriousErrorDialog *dialog) {
        if (how == u"button")
            QTest::mouseClick(dialog->btnContinue, Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    raiseInAnEventHandler();
    QCOMPARE(answer.Answered(), 1);
    QVERIFY(window->isVisible());
    QVERIFY(start->isVisible());
    QVERIFY(opened.urls.isEmpty());
    QCOMPARE(quits.requests, 0);
    QVERIFY(kiosk.Calls().isEmpty());
}

void tst_SeriousError::quitLeavesKioskModeFirst()
{
    const QStringList exitCalls = recordedExit();
    KioskRecorder kiosk;
    QStringList callsWhenQuitAsked;
    int quitRequests = 0;
    ScopedReplacement<App::Quitter> quitter(App::QuitRequest(), [&] {
        ++quitRequests;
        callsWhenQuitAsked = kiosk.Calls();
    });
    auto window = showQuizWindow(false);
    QuizWindowGone gone{window};
    // Return presses the default button, Quit.
    WhenModalShows<SeriousErrorDialog> answer([](SeriousErrorDialog *dialog) {
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    raiseInAnEventHandler();
    QCOMPARE(answer.Answered(), 1);
    QCOMPARE(quitRequests, 1);
    // Kiosk mode is left before the quit is asked for, also when it was off.
    QCOMPARE(callsWhenQuitAsked, exitCalls);
    QCOMPARE(kiosk.Calls(), exitCalls);
}

void tst_SeriousError::refusedQuit_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("a full-screen quiz in kiosk mode") << true;
    QTest::newRow("a quiz in a window") << false;
}

void tst_SeriousError::refusedQuit()
{
    QFETCH(bool, fullScreen);
    auto window = showQuizWindow(fullScreen);
    QuizWindowGone gone{window};
    const QStringList exitCalls = recordedExit();
    // As the test window does it: its window group is lifted, not the window.
    const QStringList enterCalls = recordedEnter(nullptr);
    KioskRecorder kiosk;
    if (fullScreen)
        Kiosk::EnterKioskMode(nullptr);
    kiosk.Clear();
    QStringList callsWhenQuitAsked;
    ScopedReplacement<App::Quitter> quitter(App::QuitRequest(), [&] {
        callsWhenQuitAsked = kiosk.Calls();
        deliverQuit();
    });
    WhenModalShows<SeriousErrorDialog> answer([](SeriousErrorDialog *dialog) {
        QTest::mouseClick(dialog->btnQuit, Qt::LeftButton);
    });
    raiseInAnEventHandler();
    QCOMPARE(answer.Answered(), 1);

    // The quiz refused to close, so the program runs on.
    QVERIFY(window->isVisible());
    QCOMPARE(callsWhenQuitAsked, exitCalls);
    QCOMPARE(kiosk.Calls(), fullScreen ? exitCalls + enterCalls : exitCalls);

    // A later quit, not asked for by the dialog, changes nothing.
    kiosk.Clear();
    deliverQuit();
    QVERIFY(kiosk.Calls().isEmpty());
}

void tst_SeriousError::dialogLiesAboveTheKioskQuiz()
{
    // The real lock-down of the Linux layer this time.
    auto window = showQuizWindow(true);
    QuizWindowGone gone{window};
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Kiosk::EnterKioskMode(window.get());
    QCOMPARE(KioskSystem::QuizWindow(), window.get());

    ScopedReplacement<App::Quitter> quitter(App::QuitRequest(), [] { deliverQuit(); });
    bool above = false;
    bool keyboardFree = false;
    WhenModalShows<SeriousErrorDialog> answer([&](SeriousErrorDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        above = KioskSystem::WindowsAbove().value(KioskSystem::WindowsAbove().size() - 1) == dialog;
        // The dialog's keys go to the dialog, not to the quiz window.
        keyboardFree = KioskSystem::KeyboardHolder() != window->windowHandle();
        QTest::mouseClick(dialog->btnQuit, Qt::LeftButton);
    });
    raiseInAnEventHandler();
    QCOMPARE(answer.Answered(), 1);
    QVERIFY(above);
    QVERIFY(keyboardFree);

    // The quiz refused the quit: it is locked down again.
    QVERIFY(window->isVisible());
    QCOMPARE(KioskSystem::SystemUIMode(), 3u);
    QVERIFY(KioskSystem::DisplaysCaptured());
    QCOMPARE(KioskSystem::QuizWindow(), window.get());
}

void tst_SeriousError::dialogFitsASmallScreen_data()
{
    QTest::addColumn<QString>("report");
    QStringList stack;
    for (int level = 0; level < 300; ++level)
        stack << QStringLiteral("/usr/lib/gladeowl-reader/gladeowl-reader(_ZN13ResultsSaving12MergeAndSaveERKSt10"
                                "shared_ptrI4QuizERKS0_I13studentRecordE+0x%1) [0x55d0c1a2b3c4]")
                     .arg(level, 0, 16);
    QString sentence;
    for (int i = 0; i < 100; ++i)
        sentence += QStringLiteral("The results file could not be read. ");
    QTest::newRow("a deep call stack") << QStringLiteral("Quiz.OpenQuiz: Unsupported format.\n\n")
                                              + stack.join(QLatin1Char('\n'));
    QTest::newRow("a long message and a deep call stack") << sentence + QStringLiteral("\n\n")
                                                                + stack.join(QLatin1Char('\n'));
    QTest::newRow("one long word") << QString(5000, QLatin1Char('x'));
}

void tst_SeriousError::dialogFitsASmallScreen()
{
    QFETCH(QString, report);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(free, QRect(0, 0, 1024, 600));
    SeriousErrorDialog dialog(report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The dialog, its frame and its buttons lie on the screen; the report is
    // all there, in a field that scrolls.
    QVERIFY2(free.contains(dialog.frameGeometry()), qPrintable(QDebug::toString(dialog.frameGeometry())));
    for (QWidget *part : {static_cast<QWidget *>(dialog.btnQuit), static_cast<QWidget *>(dialog.btnContinue),
                          static_cast<QWidget *>(dialog.btnReport), static_cast<QWidget *>(dialog.fldReport)}) {
        QVERIFY(part->isVisible());
        QVERIFY2(dialog.rect().contains(QRect(part->mapTo(&dialog, QPoint()), part->size())),
                 qPrintable(part->objectName()));
    }
    QCOMPARE(dialog.fldReport->toPlainText(), report);
    // Return quits.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.Result(), SeriousErrorDialog::Choice::Quit);
    QVERIFY(!dialog.isVisible());
}

void tst_SeriousError::testWindowRefusesTheQuitAndIsLockedAgain()
{
    using namespace TestWindowFixture;
    Shell shell;
    KioskCalls kiosk;
    const QuizPtr quiz = makeQuiz(2);
    quiz->hideDesktop = true;
    winTest *window = winTest::Instance();
    window->ShowFor(quiz, addStudent(quiz), false, nullptr);
    struct Gone
    {
        ~Gone()
        {
            closeEverything();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } gone;
    QVERIFY(waitBuilt(window));
    QVERIFY(window->isFullScreen());

    ScopedReplacement<App::Quitter> quitter(App::QuitRequest(), [] { deliverQuit(); });
    WhenModalShows<SeriousErrorDialog> answer([](SeriousErrorDialog *dialog) {
        QTest::mouseClick(dialog->btnQuit, Qt::LeftButton);
    });
    raiseInAnEventHandler();
    QCOMPARE(answer.Answered(), 1);

    // The running quiz refused the quit and is locked down again, the way it
    // locked itself down; the program does not quit by itself.
    QCOMPARE(winTest::Existing(), window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isFullScreen());
    QCOMPARE(kiosk.Calls(), (QStringList{QStringLiteral("EnterKioskMode"), QStringLiteral("ExitKioskMode"),
                                         QStringLiteral("EnterKioskMode")}));
    QCOMPARE(kiosk.Recorder().Calls().last(), QStringLiteral("SetWindowGroupLevel(16, %1)").arg(KioskRecorder::ShieldLevel));
    QCOMPARE(shell.quits, 0);

    // Closing the quiz then lets everything go.
    window->CloseQuiz();
    QVERIFY(testWindowGone());
    QCOMPARE(kiosk.Calls().last(), QStringLiteral("ExitKioskMode"));
}

void tst_SeriousError::aPanelBuilderStepThatRaisesShowsTheDialog()
{
    using namespace TestWindowFixture;
    // The test window plugged in as the program does it; the hooks come
    // back afterwards.
    TestWindowHooks::ScopedHooks restore{TestWindowHooks::Hooks()};
    TestWindowPlug::Install();
    MessageRecorder messages;
    QuitRecorder quits;
    KioskCalls kiosk;
    const QuizPtr quiz = makeQuiz(2);
    quiz->hideDesktop = true;
    // An attachment that cannot be shown: its panel's step raises.
    quiz->Resources.append(nullptr);

    QString report;
    QStringList kioskWhenAsked;
    WhenModalShows<SeriousErrorDialog> answer([&](SeriousErrorDialog *dialog) {
        report = dialog->fldReport->toPlainText();
        kioskWhenAsked = kiosk.Calls();
        QTest::mouseClick(dialog->btnContinue, Qt::LeftButton);
    });
    winTest::Instance()->ShowFor(quiz, addStudent(quiz), false, nullptr);
    QTRY_COMPARE(answer.Answered(), 1);

    QVERIFY2(report.startsWith(QStringLiteral("ResourceContainer.Initialize: r is nil.\n\n")), qPrintable(report));
    // The quiz window had left the lock-down and gone before the dialog; the
    // student gets a start window and is told nothing else.
    QCOMPARE(kioskWhenAsked, (QStringList{QStringLiteral("EnterKioskMode"), QStringLiteral("ExitKioskMode")}));
    QVERIFY(testWindowGone());
    QTRY_VERIFY(winMainWindow::Existing() && winMainWindow::Existing()->isVisible());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(quits.requests, 0);
    winMainWindow::Existing()->amClosingMySelf = true;
    winMainWindow::Existing()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

READER_APPLICATION_TEST_MAIN_ON_A_SMALL_SCREEN(tst_SeriousError)

#include "tst_seriouserror.moc"
