/*
 * Qt Test cases for how the quiz window (winTest) locks the desktop, refuses or accepts closing,
 * stops a quiz, launches a follow-up file and recovers when a quiz cannot be shown. Each test
 * function gets fresh dialog, shell and kiosk recorders from init. It opens the single window
 * through winTest::Instance and ShowFor, usually waits for the page build, then acts through
 * buttons or CloseQuiz and checks what was recorded. cleanup closes everything and requires that
 * no window remains before dropping the recorders. Time runs on a scoped tick clock so elapsed
 * seconds are exact, and file launches go to scoped launchers that only record the path.
 */
#include "OtherUser.h"
#include "TestWindowFixture.h"

#include "controls/CPEditFieldBig.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/FileLauncher.h"
#include "controls/Ticks.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/winTest.h"
#include "testwindow/winTestProgress.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestWindowFixture;

// Test class; each private slot is one Qt Test function, and every `_data` slot feeds rows to the
// slot of the same name without the suffix.
class tst_TestWindowClosing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void kioskOnlyForAQuizThatHidesTheDesktop_data();
    void kioskOnlyForAQuizThatHidesTheDesktop();
    void everyOtherCloseIsRefused();
    void closingDuringTheBuildCancelsIt();

    void stopAsksFirst_data();
    void stopAsksFirst();
    void stopRecordsTheTimeUsed_data();
    void stopRecordsTheTimeUsed();
    void previewStopsAtOnce();
    void stopWaitsForTheBuild();

    void closingLaunchesThenQuitsOrShowsTheStartWindow_data();
    void closingLaunchesThenQuitsOrShowsTheStartWindow();
    void launchRules_data();
    void launchRules();

    void failureWhileShowingUnlocks_data();
    void failureWhileShowingUnlocks();

    void waitingTextInPlaceOfThePanels();

private:
    // Opens the quiz through the shared instance with no extra fourth argument; preview defaults
    // to false, so only tests that pass true see preview behaviour.
    static winTest *start(const QuizPtr &quiz, const studentRecordPtr &student, bool preview = false)
    {
        winTest *window = winTest::Instance();
        window->ShowFor(quiz, student, preview, nullptr);
        return window;
    }
    // True once the test window no longer exists, as reported by the fixture's testWindowGone.
    static bool closed() { return testWindowGone(); }

    // Records the dialogs shown, their modality, and which reply to give; it is recreated for
    // every test function so expectations such as `shown.isEmpty()` start from nothing.
    std::unique_ptr<Dialogs> m_dialogs;
    // Records start windows, quits and the post-quiz settings (executeOnComplete, autoTerminate)
    // for the current test function.
    std::unique_ptr<Shell> m_shell;
    // Records the kiosk enter and exit calls; tests compare its Calls() against exact lists, so
    // the order matters.
    std::unique_ptr<KioskCalls> m_kiosk;
};

void tst_TestWindowClosing::init()
{
    m_dialogs = std::make_unique<Dialogs>();
    m_shell = std::make_unique<Shell>();
    m_kiosk = std::make_unique<KioskCalls>();
    // Seeds the clipboard so a test can tell whether locking the desktop emptied it: locked runs
    // expect it empty, previews expect this exact text back.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before the quiz"));
}

void tst_TestWindowClosing::cleanup()
{
    // The window must be gone before the recorders are dropped; the QVERIFY makes a test that
    // leaves a window behind fail here rather than disturb the next one.
    closeEverything();
    QVERIFY(!winTest::Existing());
    m_shell.reset();
    m_dialogs.reset();
    m_kiosk.reset();
}

// --- Locking and closing

void tst_TestWindowClosing::kioskOnlyForAQuizThatHidesTheDesktop_data()
{
    // Each row expects the kiosk calls while the quiz is open and after it closes; only a
    // non-preview quiz that hides the desktop locks.
    QTest::addColumn<bool>("hideDesktop");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("whileOpen");
    QTest::addColumn<QStringList>("afterClosing");

    const QString enter = QStringLiteral("EnterKioskMode");
    const QString exit = QStringLiteral("ExitKioskMode");
    // Locked case: one EnterKioskMode while open, then ExitKioskMode appended on closing, so the
    // full list has both in that order.
    QTest::newRow("hides the desktop") << true << false << QStringList{enter} << QStringList{enter, exit};
    QTest::newRow("its preview") << true << true << QStringList() << QStringList();
    QTest::newRow("keeps the desktop") << false << false << QStringList() << QStringList();
}

void tst_TestWindowClosing::kioskOnlyForAQuizThatHidesTheDesktop()
{
    QFETCH(bool, hideDesktop);
    QFETCH(bool, preview);
    QFETCH(QStringList, whileOpen);
    QFETCH(QStringList, afterClosing);

    const QuizPtr quiz = makeQuiz(3);
    quiz->hideDesktop = hideDesktop;
    winTest *window = start(quiz, addStudent(quiz), preview);
    QVERIFY(waitBuilt(window));
    QCOMPARE(m_kiosk->Calls(), whileOpen);
    // Worked cases: hideDesktop true and preview false gives locked; the preview row and the
    // keeps-the-desktop row both give false, so full screen and clipboard clearing are expected
    // only in the first row.
    const bool locked = hideDesktop && !preview;
    // Entered without a window: the test window is lifted with its group.
    QVERIFY(!m_kiosk->Recorder().Calls().join(QLatin1Char(' ')).contains(QLatin1String("objc_lookUpClass")));
    QCOMPARE(window->isFullScreen(), locked);
    // Locking empties the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text().isEmpty(), locked);

    // New text is put on the clipboard mid-quiz so the check after closing shows that unlocking
    // empties it again, while an unlocked quiz leaves it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied during the quiz"));
    // Sets the reply the stop question will receive, so the click on btnStop goes straight through
    // to closing.
    m_dialogs->answer = winTest::kTestWindow_StopQuizStop();
    QTest::mouseClick(window->btnStop, Qt::LeftButton);
    QVERIFY(closed());
    QCOMPARE(m_kiosk->Calls(), afterClosing);
    QCOMPARE(QGuiApplication::clipboard()->text().isEmpty(), locked);
    // Closing any of the three ways returns to the start window exactly once.
    QCOMPARE(m_shell->startWindows, 1);
}

void tst_TestWindowClosing::everyOtherCloseIsRefused()
{
    const QuizPtr quiz = makeQuiz(2);
    quiz->hideDesktop = true;
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));

    // close() returning false means the window ignored its close event; closeAllWindows is tried
    // too, and posted deferred deletes are flushed so a pending deleteLater would show up in the
    // Existing check.
    QVERIFY(!window->close());
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(winTest::Existing(), window);
    QVERIFY(window->isVisible());
    // The refused closes must not have touched the kiosk: still just the one enter call.
    QCOMPARE(m_kiosk->Calls(), QStringList{QStringLiteral("EnterKioskMode")});

    // CloseQuiz is the path that does close the window, and it is the one that unlocks.
    window->CloseQuiz();
    QVERIFY(closed());
    QCOMPARE(m_kiosk->Calls().last(), QStringLiteral("ExitKioskMode"));
}

void tst_TestWindowClosing::closingDuringTheBuildCancelsIt()
{
    // A large quiz so the build is still running when the test steps in.
    const QuizPtr quiz = makeQuiz(40, 20);
    quiz->hideDesktop = true;
    quiz->timeLimit = 1;
    winTest *window = start(quiz, addStudent(quiz));
    // Waiting for two panels ensures the build has started but, per the next check, not finished,
    // so CloseQuiz lands mid-build.
    QVERIFY(QTest::qWaitFor([&] { return window->Containers.size() >= 2; }, 5000));
    QVERIFY(!window->PageBuilt());
    window->CloseQuiz();
    QVERIFY(closed());
    // The progress window must go with the test window.
    QVERIFY(!winTestProgress::Existing());
    // Nothing of the build runs on.
    QTest::qWait(20);
    QVERIFY(!winTestProgress::Existing());
    // Even a cancelled build unlocks: exactly one enter and one exit.
    QCOMPARE(m_kiosk->Calls(), (QStringList{QStringLiteral("EnterKioskMode"), QStringLiteral("ExitKioskMode")}));
    QCOMPARE(m_shell->startWindows, 1);
}

// --- Stop

void tst_TestWindowClosing::stopAsksFirst_data()
{
    // Four rows cover both replies to the stop question in a normal window and a locked
    // full-screen one.
    QTest::addColumn<bool>("hideDesktop");
    QTest::addColumn<bool>("stop");

    QTest::newRow("continue, in a window") << false << false;
    QTest::newRow("stop, in a window") << false << true;
    QTest::newRow("continue, full screen") << true << false;
    QTest::newRow("stop, full screen") << true << true;
}

void tst_TestWindowClosing::stopAsksFirst()
{
    QFETCH(bool, hideDesktop);
    QFETCH(bool, stop);
    // Elapsed time in microseconds, converted to 60 ticks per second by the clock below; setting
    // it to 30,000,000 later gives 1,800 ticks, which the stop row expects as 30 seconds used.
    qint64 now = 0;
    // The tick clock, driven in microseconds.
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });

    const QuizPtr quiz = makeQuiz(3);
    quiz->hideDesktop = hideDesktop;
    quiz->timeLimit = 10;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    // An answer is typed before stopping so the test can see whether stopping saves it.
    QTest::keyClicks(editorOf(window->Containers.at(1)->fldAnswer), QStringLiteral("Seine"));
    now = 30'000'000;

    // The two strings are the dialog buttons; the recorder replies with whichever matches the row.
    m_dialogs->answer = stop ? QStringLiteral("Stop Quiz") : QStringLiteral("Continue Taking Quiz");
    QTest::mouseClick(window->btnStop, Qt::LeftButton);
    // The question is shown exactly once, whatever the reply, with this title and text.
    QCOMPARE(m_dialogs->shown,
             QStringList{QStringLiteral("Stop Taking Quiz|Are you sure you want to stop taking the quiz? "
                                        "Your results will not be saved.")});
    // Above a locked window the question is modal to the whole application.
    QCOMPARE(m_dialogs->modalToWindow, QList<bool>{!hideDesktop});

    // The answer typed into Containers[1] is looked up under the index of Questions[2].
    const int number = quiz->Questions.at(2)->index;
    // Continuing must leave everything as it was: window still open, timer running, no answer
    // stored, no time used and no start window.
    if (!stop) {
        QCOMPARE(winTest::Existing(), window);
        QVERIFY(window->QuizInfoBlock1->TimerRunning());
        QCOMPARE(student->TAAnswerGiven(number), QString());
        QCOMPARE(student->TimeLimitAlreadyUsed, 0);
        QCOMPARE(m_shell->startWindows, 0);
        return;
    }
    // Stopping stores the typed answer and the 30 seconds from the clock, and returns to the start
    // window without quitting.
    QVERIFY(closed());
    QCOMPARE(student->TAAnswerGiven(number), QStringLiteral("Seine"));
    QCOMPARE(student->TimeLimitAlreadyUsed, 30);
    QCOMPARE(m_shell->startWindows, 1);
    QCOMPARE(m_shell->quits, 0);
    // Stopping writes no file and does not end the quiz.
    QVERIFY(quiz->QuizResultsFile.isEmpty());
}

void tst_TestWindowClosing::stopRecordsTheTimeUsed_data()
{
    // Rows give the limit, the period, the time already used, the seconds that pass and the value
    // expected afterwards.
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("usedBefore");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("recorded");

    QTest::newRow("7:30 left of 10:00") << 10 << 1 << 0 << 150 << 150;
    // Time used before is added: 100 + 50 = 150.
    QTest::newRow("time used before counts") << 10 << 1 << 100 << 50 << 150;
    // With period 0 the rows expect the limit to be counted in seconds; 10 used before plus 30
    // elapsed gives 40.
    QTest::newRow("a limit in seconds") << 90 << 0 << 10 << 30 << 40;
    // A zero limit leaves the stored value untouched: 7 stays 7 though 500 seconds pass.
    QTest::newRow("untimed leaves it") << 0 << 1 << 7 << 500 << 7;
    // Only the extra 999,999 µs pass here: 59 ticks, under one second, so 0 is recorded.
    QTest::newRow("fractions of a second are dropped") << 1 << 1 << 0 << 0 << 0;
}

void tst_TestWindowClosing::stopRecordsTheTimeUsed()
{
    QFETCH(int, timeLimit);
    QFETCH(int, period);
    QFETCH(int, usedBefore);
    QFETCH(int, seconds);
    QFETCH(int, recorded);
    // Starting at 1,000,000,000 µs (60,000 ticks) shows that only the difference counts, not the
    // clock's absolute value.
    qint64 now = 1'000'000'000;
    // The tick clock, driven in microseconds.
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });

    const QuizPtr quiz = makeQuiz(2);
    quiz->timeLimit = timeLimit;
    quiz->period = period;
    const studentRecordPtr student = addStudent(quiz);
    student->TimeLimitAlreadyUsed = usedBefore;
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    // The extra 999,999 µs makes truncation visible: for 150 s, now becomes 1,150,999,999, i.e.
    // 69,059 ticks, 9,059 after the start, which is 150.98 s and must be recorded as 150.
    now += qint64(seconds) * 1'000'000 + 999'999;

    m_dialogs->answer = QStringLiteral("Stop Quiz");
    QTest::mouseClick(window->btnStop, Qt::LeftButton);
    QVERIFY(closed());
    QCOMPARE(student->TimeLimitAlreadyUsed, recorded);
}

void tst_TestWindowClosing::previewStopsAtOnce()
{
    const QuizPtr quiz = makeQuiz(2);
    quiz->hideDesktop = true;
    quiz->timeLimit = 5;
    const studentRecordPtr student = addStudent(quiz);
    // A preview of a locked, timed quiz: none of the lock, the time limit or the saving may take
    // effect.
    winTest *window = start(quiz, student, true);
    QVERIFY(waitBuilt(window));
    QTest::keyClicks(editorOf(window->Containers.first()->fldAnswer), QStringLiteral("Loire"));
    QTest::mouseClick(window->btnStop, Qt::LeftButton);
    QVERIFY(closed());
    // No question, nothing saved, no time recorded, no lock-down touched.
    QVERIFY(m_dialogs->shown.isEmpty());
    // The answer typed into the first panel is looked up under Questions[1]'s index and must not
    // have been stored.
    QCOMPARE(student->TAAnswerGiven(quiz->Questions.at(1)->index), QString());
    QCOMPARE(student->TimeLimitAlreadyUsed, 0);
    QVERIFY(m_kiosk->Calls().isEmpty());
    // The clipboard keeps the text from init, so the preview neither cleared it nor locked.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied before the quiz"));
}

void tst_TestWindowClosing::stopWaitsForTheBuild()
{
    const QuizPtr quiz = makeQuiz(6);
    winTest *window = start(quiz, addStudent(quiz));
    // Checked straight after ShowFor, before any waiting, so the build is still in progress.
    QVERIFY(!window->PageBuilt());
    // Clicking the disabled button during the build does nothing.
    window->btnStop->show();
    QTest::mouseClick(window->btnStop, Qt::LeftButton);
    window->btnStop->click();
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(winTest::Existing(), window);
    QVERIFY(waitBuilt(window));
    QVERIFY(window->btnStop->isEnabled());
    // After the ignored clicks the build still completes with all six panels.
    QCOMPARE(window->Containers.size(), 6);
}

// --- Closing

void tst_TestWindowClosing::closingLaunchesThenQuitsOrShowsTheStartWindow_data()
{
    // The only variation is whether the app quits after the quiz or shows the start window again.
    QTest::addColumn<bool>("autoTerminate");
    QTest::newRow("back to the start window") << false;
    QTest::newRow("quit") << true;
}

void tst_TestWindowClosing::closingLaunchesThenQuitsOrShowsTheStartWindow()
{
    QFETCH(bool, autoTerminate);
    QTemporaryDir folder;
    // An existing file with the owner's execute bit added, which the test expects to be launched
    // as a program.
    const QString program = folder.filePath(QStringLiteral("after-quiz"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

    QStringList events;
    // The first launcher takes programs and the second documents; both record the path and report
    // success.
    FileLauncher::ScopedLaunchers launchers(
        [&](const QString &path) {
            events << QStringLiteral("program ") + path;
            return true;
        },
        [&](const QString &path) {
            events << QStringLiteral("document ") + path;
            return true;
        });
    // The hooks supply the program path and the autoTerminate flag and record the start window and
    // the quit.
    TestWindowHooks::ScopedHooks hooks({[&] { return program; }, [&] { return autoTerminate; },
                                        [&] { events << QStringLiteral("start window"); },
                                        [&] {
                                            events << QStringLiteral("quit");
                                            // Quitting closes every window at once.
                                            QApplication::closeAllWindows();
                                        }});

    const QuizPtr quiz = makeQuiz(2);
    quiz->hideDesktop = true;
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    // Records destruction so the expected order can show the launch and the quit or start window
    // happen before the window is destroyed.
    QObject::connect(window, &QWidget::destroyed, [&] { events << QStringLiteral("closed"); });
    window->CloseQuiz();
    QVERIFY(closed());
    QCOMPARE(events, (QStringList{QStringLiteral("program ") + program,
                                  autoTerminate ? QStringLiteral("quit") : QStringLiteral("start window"),
                                  QStringLiteral("closed")}));
    // The launch and the quit do not disturb unlocking: one enter, one exit.
    QCOMPARE(m_kiosk->Calls(), (QStringList{QStringLiteral("EnterKioskMode"), QStringLiteral("ExitKioskMode")}));
}

void tst_TestWindowClosing::launchRules_data()
{
    // Each row names a kind of path built below, the expected launcher (or none) and the pattern
    // for the warning when nothing is launched.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("launched"); // "program", "document" or empty
    QTest::addColumn<QString>("why");      // what standard error says when nothing is launched

    const QString otherUsers = QStringLiteral("may be changed by other users");
    QTest::newRow("a program") << QStringLiteral("program") << QStringLiteral("program") << QString();
    QTest::newRow("a document") << QStringLiteral("document") << QStringLiteral("document") << QString();
    QTest::newRow("a link to a program") << QStringLiteral("link") << QStringLiteral("program") << QString();
    // The sticky bit (01777) on the folder lets the program through, while the plain 0777 folders
    // in later rows are refused.
    QTest::newRow("a program in a shared folder with the sticky bit")
        << QStringLiteral("sticky folder") << QStringLiteral("program") << QString();
    QTest::newRow("a relative path") << QStringLiteral("relative") << QString() << QStringLiteral("absolute");
    QTest::newRow("a file that is not there") << QStringLiteral("missing") << QString()
                                              << QStringLiteral("does not exist");
    QTest::newRow("a folder") << QStringLiteral("folder") << QString() << QStringLiteral("not a regular file");
    QTest::newRow("a program that does not start") << QStringLiteral("fails") << QString()
                                                   << QStringLiteral("could not be started");
    // A path that carries shell words is expected to be treated as a file name that does not
    // exist, not run.
    QTest::newRow("a path with shell words") << QStringLiteral("shell") << QString()
                                             << QStringLiteral("does not exist");
    QTest::newRow("a program its group may change") << QStringLiteral("group-writable") << QString() << otherUsers;
    QTest::newRow("a program everybody may change") << QStringLiteral("world-writable") << QString() << otherUsers;
    QTest::newRow("a document everybody may change") << QStringLiteral("world-writable document") << QString()
                                                     << otherUsers;
    // The folder rows use a regular expression, so ".* " stands for whatever the warning says
    // between "its folder" and the reason.
    QTest::newRow("a program in a folder everybody may change")
        << QStringLiteral("open folder") << QString() << QStringLiteral("its folder .* ") + otherUsers;
    QTest::newRow("a program below a folder everybody may change")
        << QStringLiteral("open folder above") << QString() << QStringLiteral("its folder .* ") + otherUsers;
    QTest::newRow("a link in a folder everybody may change")
        << QStringLiteral("link in open folder") << QString() << QStringLiteral("its folder .* ") + otherUsers;
    QTest::newRow("a link to a program in a folder everybody may change")
        << QStringLiteral("link to open folder") << QString() << QStringLiteral("its folder .* ") + otherUsers;
    QTest::newRow("another user's program") << QStringLiteral("other user's") << QString()
                                            << QStringLiteral("belongs to another user");
    QTest::newRow("a program in another user's folder")
        << QStringLiteral("other user's folder") << QString() << QStringLiteral("its folder .* ") + otherUsers;
}

void tst_TestWindowClosing::launchRules()
{
    QFETCH(QString, kind);
    QFETCH(QString, launched);
    QFETCH(QString, why);

    OtherUser::Ids nobody;
    // `nobody` is filled in by Available; the two other-user rows are skipped when no other user
    // can be given the file.
    if (kind.startsWith(QLatin1String("other user's")) && !OtherUser::Available(&nobody))
        QSKIP("only root can give a file to another user");

    QTemporaryDir folder;
    // mkpath alone leaves the mode to the umask, so chmod sets the exact bits, sticky bit
    // included; any failure yields an empty path.
    const auto makeFolder = [&](const QString &name, mode_t mode) {
        const QString path = folder.filePath(name);
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0 ? path : QString();
    };
    // Writes a shell script header and then sets the exact mode; an empty path signals failure,
    // caught by the check after the branches.
    const auto makeFile = [&](const QString &name, mode_t mode) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("#!/bin/sh\n");
        file.close();
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0 ? path : QString();
    };
    QString path;
    // target is the real file a successful launch must name; path is what the quiz is told to
    // open, and differs from target for links.
    QString target;
    if (kind == QLatin1String("program") || kind == QLatin1String("fails")) {
        path = target = makeFile(QStringLiteral("after-quiz.sh"), 0755);
    } else if (kind == QLatin1String("document")) {
        path = target = makeFile(QStringLiteral("thank you.html"), 0644);
    } else if (kind == QLatin1String("link")) {
        target = makeFile(QStringLiteral("real-program"), 0755);
        path = folder.filePath(QStringLiteral("shortcut"));
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("sticky folder")) {
        QVERIFY(!makeFolder(QStringLiteral("class"), 01777).isEmpty());
        path = target = makeFile(QStringLiteral("class/after-quiz.sh"), 0755);
    } else if (kind == QLatin1String("relative")) {
        // The file exists in the temporary folder, but only its bare name is passed, so refusal
        // comes from the path not being absolute.
        makeFile(QStringLiteral("after-quiz.sh"), 0755);
        path = QStringLiteral("after-quiz.sh");
    } else if (kind == QLatin1String("missing")) {
        path = folder.filePath(QStringLiteral("gone.sh"));
    } else if (kind == QLatin1String("folder")) {
        path = folder.path();
    } else if (kind == QLatin1String("shell")) {
        const QString program = makeFile(QStringLiteral("after-quiz.sh"), 0755);
        // The program exists, but the whole string is the path; the check at the end confirms
        // "owned" was never created.
        path = program + QStringLiteral("; touch ") + folder.filePath(QStringLiteral("owned"));
    } else if (kind == QLatin1String("group-writable")) {
        // 0775 adds group write, 0757 world write, 0646 world write on a document; each of these
        // rows expects refusal.
        path = makeFile(QStringLiteral("after-quiz.sh"), 0775);
    } else if (kind == QLatin1String("world-writable")) {
        path = makeFile(QStringLiteral("after-quiz.sh"), 0757);
    } else if (kind == QLatin1String("world-writable document")) {
        path = makeFile(QStringLiteral("thank you.html"), 0646);
    } else if (kind == QLatin1String("open folder")) {
        QVERIFY(!makeFolder(QStringLiteral("class"), 0777).isEmpty());
        path = makeFile(QStringLiteral("class/after-quiz.sh"), 0755);
    } else if (kind == QLatin1String("open folder above")) {
        // The nested folder is made first, then class is reopened to 0777, so only a folder above
        // the program's own is open to everybody.
        QVERIFY(!makeFolder(QStringLiteral("class/scripts"), 0755).isEmpty());
        QVERIFY(!makeFolder(QStringLiteral("class"), 0777).isEmpty());
        path = makeFile(QStringLiteral("class/scripts/after-quiz.sh"), 0755);
    } else if (kind == QLatin1String("link in open folder")) {
        const QString program = makeFile(QStringLiteral("after-quiz.sh"), 0755);
        // The link sits in a folder open to everybody while its target is not.
        path = makeFolder(QStringLiteral("class"), 0777) + QStringLiteral("/shortcut");
        QVERIFY(QFile::link(program, path));
    } else if (kind == QLatin1String("link to open folder")) {
        QVERIFY(!makeFolder(QStringLiteral("class"), 0777).isEmpty());
        const QString program = makeFile(QStringLiteral("class/after-quiz.sh"), 0755);
        // The reverse case: the link lives in the private temporary folder but points into an open
        // one.
        path = folder.filePath(QStringLiteral("shortcut"));
        QVERIFY(QFile::link(program, path));
    } else if (kind == QLatin1String("other user's")) {
        path = makeFile(QStringLiteral("after-quiz.sh"), 0755);
        QVERIFY(OtherUser::Give(path, nobody));
    } else if (kind == QLatin1String("other user's folder")) {
        const QString theirs = makeFolder(QStringLiteral("class"), 0755);
        path = makeFile(QStringLiteral("class/after-quiz.sh"), 0755);
        QVERIFY(OtherUser::Give(theirs, nobody));
    }
    QVERIFY(!path.isEmpty());

    QStringList calls;
    FileLauncher::ScopedLaunchers launchers(
        [&](const QString &program) {
            calls << QStringLiteral("program ") + program;
            // The "fails" row makes the program launcher report failure, which is expected to
            // produce the "could not be started" warning.
            return kind != QLatin1String("fails");
        },
        [&](const QString &document) {
            calls << QStringLiteral("document ") + document;
            return true;
        });
    m_shell->executeOnComplete = path;

    const QuizPtr quiz = makeQuiz(1);
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    // When no launch is expected, the warning must be emitted and match; an unmatched
    // ignoreMessage fails the test.
    if (launched.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not launched.*") + why));
    window->CloseQuiz();
    QVERIFY(closed());

    if (kind == QLatin1String("fails")) {
        // A failed start is still attempted once with the real path.
        QCOMPARE(calls, QStringList{QStringLiteral("program ") + target});
    } else if (launched.isEmpty()) {
        QVERIFY(calls.isEmpty());
    } else {
        // The real file, started or opened as it is.
        QCOMPARE(calls, QStringList{launched + QLatin1Char(' ') + QFileInfo(target).canonicalFilePath()});
    }
    // Covers the shell row: nothing in the path was run.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("owned"))));
    // Whatever the launch did, the closing went on, without a dialog.
    QCOMPARE(m_shell->startWindows, 1);
    QVERIFY(m_dialogs->shown.isEmpty());
}

// --- A quiz that cannot be shown

void tst_TestWindowClosing::failureWhileShowingUnlocks_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("kiosk");

    const QString enter = QStringLiteral("EnterKioskMode");
    const QString exit = QStringLiteral("ExitKioskMode");
    // The header and panel rows expect an enter then an exit; with no quiz at all only an exit is
    // expected.
    QTest::newRow("no student for the header") << QStringLiteral("header") << QStringList{enter, exit};
    QTest::newRow("an attachment panel that cannot be made") << QStringLiteral("panel") << QStringList{enter, exit};
    QTest::newRow("no quiz") << QStringLiteral("quiz") << QStringList{exit};
}

void tst_TestWindowClosing::failureWhileShowingUnlocks()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, kiosk);

    QStringList launched;
    FileLauncher::ScopedLaunchers launchers(
        [&](const QString &program) {
            launched << program;
            return true;
        },
        [&](const QString &document) {
            launched << document;
            return true;
        });
    // Neither the launch nor the quit that follow a quiz happen here.
    m_shell->executeOnComplete = QDir::rootPath();
    m_shell->autoTerminate = true;

    QuizPtr quiz = makeQuiz(4);
    quiz->hideDesktop = true;
    quiz->timeLimit = 3;
    studentRecordPtr student = addStudent(quiz);
    // Each row breaks one input: no student, a null attachment in Resources, or no quiz.
    if (failure == QLatin1String("header"))
        student = nullptr;
    else if (failure == QLatin1String("panel"))
        quiz->Resources.append(nullptr);
    else
        quiz = nullptr;

    winTest *window = winTest::Instance();
    // The QPointer shows the failed window was deleted, not just hidden.
    QPointer<winTest> watched(window);
    window->ShowFor(quiz, student, false, nullptr);
    QVERIFY(closed());
    QVERIFY(!watched);

    QCOMPARE(m_dialogs->shown.size(), 1);
    // QVERIFY2 prints the actual message if it does not start with this error text.
    QVERIFY2(m_dialogs->shown.first().startsWith(QStringLiteral("Unable to Show Quiz\n\nAn error occurred while "
                                                                "the quiz was being prepared.")),
             qPrintable(m_dialogs->shown.first()));
    // The error dialog is not modal to the window, which has already gone.
    QCOMPARE(m_dialogs->modalToWindow, QList<bool>{false});
    QCOMPARE(m_kiosk->Calls(), kiosk);
    // The start window may appear only after later events, so QTRY_COMPARE keeps processing them
    // until the count reaches one.
    QTRY_COMPARE(m_shell->startWindows, 1);
    QCOMPARE(m_shell->quits, 0);
    QVERIFY(launched.isEmpty());
    QVERIFY(!winTestProgress::Existing());
}

// --- The waiting text

void tst_TestWindowClosing::waitingTextInPlaceOfThePanels()
{
    const QuizPtr quiz = makeQuiz(3);
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));

    // With results held back, the waiting text and its button replace the panels, and scrolling is
    // disabled.
    window->SetDoShowResults(false);
    QVERIFY(window->lblWait->isVisible());
    QVERIFY(window->btnWaitDone->isVisible());
    QVERIFY(!window->ScrollBar1->isEnabled());
    for (QuestionContainer *panel : std::as_const(window->Containers))
        QVERIFY(panel->isHidden());
    // Showing results reverses every change: text hidden, scrolling back, all panels visible.
    window->SetDoShowResults(true);
    QVERIFY(window->lblWait->isHidden());
    QVERIFY(window->ScrollBar1->isEnabled());
    for (QuestionContainer *panel : std::as_const(window->Containers))
        QVERIFY(panel->isVisible());

    // Only a quiz that shows the results in full has the waiting text.
    quiz->onlyShowScore = true;
    window->SetDoShowResults(false);
    QVERIFY(window->lblWait->isHidden());

    quiz->onlyShowScore = false;
    window->SetDoShowResults(false);
    // The wait button closes the quiz and returns to the start window once.
    QTest::mouseClick(window->btnWaitDone, Qt::LeftButton);
    QVERIFY(closed());
    QCOMPARE(m_shell->startWindows, 1);
}

// Supplies main(), creating the QApplication that the clipboard, window and event calls need.
QTEST_MAIN(tst_TestWindowClosing)
#include "tst_testwindowclosing.moc"
