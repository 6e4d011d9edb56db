/*
 * Checks that the application's test-window plug takes QuizHandOff::StartQuiz to a winTest window,
 * and that finishing a quiz follows the Automation settings. init swaps in scoped replacements for
 * the quiz starter, the test-window hooks and the quit request, so whatever was plugged in returns
 * after each test. It then resets Automation and installs the plug. The quit replacement only
 * counts requests in m_quits, so a quit can be checked without ending the run. cleanup closes
 * every window, flushes deferred deletes and drops the replacements in the reverse order of init.
 */
#include "TestWindowFixture.h"

#include "app/App.h"
#include "app/Automation.h"
#include "app/QuizHandOff.h"
#include "app/TestWindowPlug.h"
#include "app/winMainWindow.h"
#include "testwindow/FileLauncher.h"
#include "testwindow/winTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestWindowFixture;

// The test window as the application plugs it in: Start Quiz reaches
// ShowFor, and the end of a quiz follows the automation settings.
class tst_TestWindowPlug : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startQuizReachesTheTestWindow();
    void closingFollowsTheAutomation_data();
    void closingFollowsTheAutomation();
    void aQuizThatCannotBeShownGivesAFreshStartWindow();

private:
    std::unique_ptr<KioskCalls> m_kiosk;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<ScopedReplacement<QuizHandOff::Starter>> m_starter;
    std::unique_ptr<TestWindowHooks::ScopedHooks> m_hooks;
    std::unique_ptr<ScopedReplacement<App::Quitter>> m_quitter;
    int m_quits = 0;
};

void tst_TestWindowPlug::init()
{
    m_kiosk = std::make_unique<KioskCalls>();
    m_dialogs = std::make_unique<Dialogs>();
    // Whatever is plugged in comes back after the test.
    m_starter = std::make_unique<ScopedReplacement<QuizHandOff::Starter>>(QuizHandOff::TestWindowStarter(),
                                                                         QuizHandOff::Starter());
    m_hooks = std::make_unique<TestWindowHooks::ScopedHooks>(TestWindowHooks::Hooks());
    m_quits = 0;
    // A quit only adds one to m_quits here. The "quit" row can then expect exactly one request
    // while the test process goes on.
    m_quitter = std::make_unique<ScopedReplacement<App::Quitter>>(App::QuitRequest(), [this] { ++m_quits; });
    Automation::ResetToDefaults();
    // Installed last, after the starter was emptied and Automation reset, so each test starts from
    // the plug alone.
    TestWindowPlug::Install();
}

void tst_TestWindowPlug::cleanup()
{
    closeEverything();
    if (winMainWindow *start = winMainWindow::Existing()) {
        // amClosingMySelf is set before close() in the same way the quiz test below closes its own
        // start window.
        start->amClosingMySelf = true;
        start->close();
    }
    // Closed windows may only be scheduled for deletion. Delivering DeferredDelete events here
    // removes them before the next init, so they cannot be found again through Existing().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Automation::ResetToDefaults();
    // Torn down in the reverse of init's order.
    m_quitter.reset();
    m_hooks.reset();
    m_starter.reset();
    m_dialogs.reset();
    m_kiosk.reset();
}

void tst_TestWindowPlug::startQuizReachesTheTestWindow()
{
    const QuizPtr quiz = makeQuiz(3);
    const studentRecordPtr student = addStudent(quiz);
    QVERIFY(QuizHandOff::StartQuiz(quiz, student));
    winTest *window = winTest::Existing();
    QVERIFY(window);
    QCOMPARE(window->TheQuiz, quiz);
    QCOMPARE(window->TheStudent, student);
    // A quiz started through StartQuiz is not a preview and carries no student entry.
    QVERIFY(!window->IsPreview);
    QVERIFY(!window->TheStudentEntry);
    QVERIFY(waitBuilt(window));
    // makeQuiz(3) gives three questions and the built window holds three containers.
    QCOMPARE(window->Containers.size(), 3);
}

void tst_TestWindowPlug::closingFollowsTheAutomation_data()
{
    QTest::addColumn<bool>("autoTerminate");
    QTest::newRow("a fresh start window") << false;
    QTest::newRow("quit") << true;
}

void tst_TestWindowPlug::closingFollowsTheAutomation()
{
    QFETCH(bool, autoTerminate);
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("thanks.html"));
    // The page only has to exist. Both launchers record what they were asked to open and report
    // success, so nothing is really launched.
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList opened;
    FileLauncher::ScopedLaunchers launchers(
        [&](const QString &program) {
            opened << program;
            return true;
        },
        [&](const QString &document) {
            opened << document;
            return true;
        });
    Automation::ExecuteOnComplete = page;
    Automation::AutoTerminate = autoTerminate;

    const QuizPtr quiz = makeQuiz(2);
    QVERIFY(QuizHandOff::StartQuiz(quiz, addStudent(quiz)));
    winTest *window = winTest::Existing();
    QVERIFY(waitBuilt(window));
    // While the quiz runs there is no start window. Any start window found after closing must
    // therefore have been made by the close.
    QVERIFY(!winMainWindow::Existing());
    window->CloseQuiz();
    QVERIFY(testWindowGone());

    QCOMPARE(opened, QStringList{page});
    // With AutoTerminate the close asks to quit exactly once. Without it there is no quit request,
    // and a visible start window is shown instead.
    QCOMPARE(m_quits, autoTerminate ? 1 : 0);
    QCOMPARE(winMainWindow::Existing() != nullptr, !autoTerminate);
    if (!autoTerminate)
        QVERIFY(winMainWindow::Existing()->isVisible());
}

void tst_TestWindowPlug::aQuizThatCannotBeShownGivesAFreshStartWindow()
{
    // Start Quiz's own window, which closes itself once ShowFor returns.
    winMainWindow *starting = winMainWindow::Instance();
    starting->show();
    const QPointer<winMainWindow> first(starting);

    const QuizPtr quiz = makeQuiz(2);
    // Hiding the desktop with a time limit and no student. With these settings the test expects
    // ShowFor to enter and then leave kiosk mode, and show one "Unable to Show Quiz" dialog.
    quiz->hideDesktop = true;
    quiz->timeLimit = 5;
    QVERIFY(QuizHandOff::StartQuiz(quiz, nullptr));
    starting->amClosingMySelf = true;
    starting->close();

    QVERIFY(testWindowGone());
    QCOMPARE(m_dialogs->shown.size(), 1);
    QVERIFY(m_dialogs->shown.first().startsWith(QStringLiteral("Unable to Show Quiz")));
    QCOMPARE(m_kiosk->Calls(), (QStringList{QStringLiteral("EnterKioskMode"), QStringLiteral("ExitKioskMode")}));
    // The start window found must differ from first, the one that closed itself, so a new start
    // window was made. It is waited for for up to five seconds.
    QVERIFY(QTest::qWaitFor([&] { return winMainWindow::Existing() && winMainWindow::Existing() != first; }, 5000));
    QVERIFY(winMainWindow::Existing()->isVisible());
    // A quiz that could not be shown never asks to quit.
    QCOMPARE(m_quits, 0);
}

QTEST_MAIN(tst_TestWindowPlug)
#include "tst_testwindowplug.moc"
