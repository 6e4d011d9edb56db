// Ending a quiz in the test window: Done and its warning, the time-out (also
// while the warning is open), the save under the results file's lock, the
// merge with what the results file held, the recovered file when it cannot
// take the attempt, save errors, the text results line, and the score with
// the graded review of every answer.

#include "TestWindowFixture.h"
#include "ModalDialogs.h"
#include "ResultsFiles.h"
#include "AttachmentFakes.h"

#include "common/MacOSException.h"
#include "common/RuntimeException.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPListboxSmall.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPPushButton.h"
#include "controls/Ticks.h"
#include "files/ResultsFileLock.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/FileLauncher.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/ResultsSaving.h"
#include "testwindow/winTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QEventLoop>

#include <cerrno>
#include <stdexcept>

using namespace TestWindowFixture;
using namespace ResultsFiles;

namespace {

// A text file attached to the quiz itself.
void addNotes(const QuizPtr &quiz)
{
    // The attachment goes into quiz->Resources, so the window gives it a panel of its own; the
    // review tests use it to check that ResourceContainers are laid out above the question panels.
    auto attachment = std::make_shared<resource>();
    attachment->type = resource::TextFile;
    attachment->name = QStringLiteral("notes.txt");
    attachment->myTextFile = QStringLiteral("The map of the rivers.");
    quiz->Resources.append(attachment);
}

// Types into the answer field of the panel.
void answer(winTest *window, int panel, const QString &text)
{
    // editorOf reaches the editor inside the answer field, and keyClicks sends real key events, so
    // the answer arrives the way a student's typing would. The panel index is zero-based, while
    // TAAnswerGiven below takes question numbers from 1, so panel 1 is read back as answer 2.
    QTest::keyClicks(editorOf(window->Containers.at(panel)->fldAnswer), text);
}

} // namespace

// QtTest runs each _data slot to build rows, then runs the matching test once per row. Every test
// runs between init and cleanup, so each starts with a fresh temporary folder and fresh fakes.
class tst_TestWindowEnding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void doneAsksOnlyAboutUnansweredQuestions_data();
    void doneAsksOnlyAboutUnansweredQuestions();
    void timeOutEndsTheQuizOnce();
    void timeOutWhileAQuestionIsOpenEndsOnce_data();
    void timeOutWhileAQuestionIsOpenEndsOnce();
    void timeOutSavesBeforeItsMessageWaits();
    void sessionEndSavesTheAttemptAndCloses_data();
    void sessionEndSavesTheAttemptAndCloses();
    void aWindowClosedUnderItsQuestionGoesAfterIt();
    void previewSavesNothing();
    void noResultsFileStillWritesTheTextLine();
    void aSecondAttemptMergesTheFirst();
    void resultsFileThatCannotTakeTheAttempt_data();
    void resultsFileThatCannotTakeTheAttempt();
    void lockHeldFromTheExistsCheckToTheEndOfTheSave_data();
    void lockHeldFromTheExistsCheckToTheEndOfTheSave();
    void saveErrors_data();
    void saveErrors();

    void showStudentsResultsFalseCloses();
    void resultsDisplayStacksTheReview();
    void theHeadersDoneClosesTheResults();
    void onlyShowScoreRemovesThePanels();
    void reviewAttachesParkedPanelsWithinTheLimit();
    void headerDoneAndWaitDone();
    void closeQuizRunsOnce();
    void builderFailureReachesTheApplication();

private:
    // winTest::Instance hands back the window that ShowFor fills. This helper does not wait for
    // the page, so callers follow it with waitBuilt before touching Containers or pressing
    // buttons.
    winTest *start(const QuizPtr &quiz, const studentRecordPtr &student, bool preview = false)
    {
        winTest *window = winTest::Instance();
        window->ShowFor(quiz, student, preview, nullptr);
        return window;
    }
    // A quiz of three questions saving into Results.rlt of the test's folder.
    QuizPtr resultsQuiz(int questions = 3)
    {
        // Every test gets its own Results.rlt inside the temporary folder, so no results file is
        // shared between tests or between rows of one test.
        const QuizPtr quiz = makeQuiz(questions);
        quiz->QuizResultsFile = m_dir->filePath(QStringLiteral("Results.rlt"));
        return quiz;
    }
    // Joins a file name onto the temporary folder, as used for line.txt, the recovered files and
    // the results file.
    QString path(const char *name) const { return m_dir->filePath(QString::fromUtf8(name)); }
    // Takes the quiz of the window to its end with every question answered.
    void finish(winTest *window, const QString &text = QStringLiteral("Danube"))
    {
        // Answers every container, so pressing Done finds no unanswered question and shows no
        // warning; the first row of doneAsksOnlyAboutUnansweredQuestions shows that an empty
        // dialog list follows.
        for (int i = 0; i < window->Containers.size(); ++i)
            answer(window, i, text);
        // Done ends the quiz from here; whether the window then closes or shows the review depends
        // on showStudentsResults.
        QTest::mouseClick(window->btnDone, Qt::LeftButton);
    }

    // Answers every question of a quiz that does not show the results and
    // presses Done; true once the window has gone.
    bool takeToTheEnd(const QuizPtr &quiz, const studentRecordPtr &student,
                      const QString &text = QStringLiteral("Danube"))
    {
        // With the results not shown, ending the quiz closes the window, which is what
        // testWindowGone waits for at the end of this helper.
        quiz->showStudentsResults = false;
        winTest *window = start(quiz, student);
        // Returns false instead of failing here, because a QVERIFY in a helper would only return
        // from the helper; callers wrap the call in QVERIFY.
        if (!waitBuilt(window))
            return false;
        finish(window, text);
        return testWindowGone();
    }

    // m_dir owns the temporary folder. It is reset last in cleanup, so files stay in place until
    // every window and fake is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records each dialog's text, the reply it gives and whether it was modal to the window. Tests
    // set answer to choose that reply.
    std::unique_ptr<Dialogs> m_dialogs;
    // Counts the start windows and quits asked for, and carries textResultsPath and
    // executeOnComplete for the window to use.
    std::unique_ptr<Shell> m_shell;
    // Records the kiosk calls in order, so full-screen rows can expect exactly one EnterKioskMode
    // followed by one ExitKioskMode.
    std::unique_ptr<KioskCalls> m_kiosk;
    // Holds the changed lock wait. Resetting it puts back the previous ResultsSaving::LockWaitMs.
    std::unique_ptr<ScopedReplacement<int>> m_lockWait;
};

void tst_TestWindowEnding::init()
{
    // A new QTemporaryDir per test; it is removed when the unique_ptr is reset in cleanup.
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs>();
    m_shell = std::make_unique<Shell>();
    m_kiosk = std::make_unique<KioskCalls>();
    // Another reader's lock is waited for a moment only.
    m_lockWait = std::make_unique<ScopedReplacement<int>>(ResultsSaving::LockWaitMs(), 100);
}

void tst_TestWindowEnding::cleanup()
{
    // Closes whatever windows and dialogs are still open before the check below; without it a test
    // that stopped early would leave its window behind for the next test.
    closeEverything();
    // A QVERIFY in cleanup makes the current test fail if a test window survived closeEverything.
    QVERIFY(!winTest::Existing());
    // Teardown runs in the reverse order of init, so the lock wait is put back before the fakes go
    // and the temporary folder is deleted last.
    m_lockWait.reset();
    m_kiosk.reset();
    m_shell.reset();
    m_dialogs.reset();
    m_dir.reset();
}

// --- Done and the time-out

void tst_TestWindowEnding::doneAsksOnlyAboutUnansweredQuestions_data()
{
    // How many panels are answered, counting from the first. The remaining columns are the reply
    // chosen for the warning, the full-screen setting, the dialogs expected and whether the quiz
    // ends.
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("hideDesktop");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("ends");

    // %1 is filled with the count of unanswered questions out of three. For example, 2 answered
    // gives warning.arg(1), and 1 answered gives warning.arg(2).
    const QString warning = QStringLiteral("Unanswered Questions Warning|There are %1 questions in this quiz that "
                                           "have not yet been answered.");
    const QString endAnyway = QStringLiteral("End Quiz Anyway");
    const QString goBack = QStringLiteral("Go Back");
    // With all three answered nothing is asked, so the reply is never used and the quiz ends
    // straight away.
    QTest::newRow("every question answered") << 3 << endAnyway << false << QStringList() << true;
    QTest::newRow("one unanswered, end anyway") << 2 << endAnyway << false << QStringList{warning.arg(1)} << true;
    QTest::newRow("three unanswered, go back") << 0 << goBack << false << QStringList{warning.arg(3)} << false;
    // In full screen the same warning is shown, but it must be modal to the whole application, as
    // checked after the click.
    QTest::newRow("full screen, end anyway") << 1 << endAnyway << true << QStringList{warning.arg(2)} << true;
    QTest::newRow("full screen, go back") << 1 << goBack << true << QStringList{warning.arg(2)} << false;
}

void tst_TestWindowEnding::doneAsksOnlyAboutUnansweredQuestions()
{
    QFETCH(int, answered);
    QFETCH(QString, reply);
    QFETCH(bool, hideDesktop);
    QFETCH(QStringList, asked);
    QFETCH(bool, ends);

    // The shared results quiz, with a time limit of 10 so the count-down is running and its state
    // can be checked after Go Back.
    const QuizPtr quiz = resultsQuiz();
    quiz->hideDesktop = hideDesktop;
    quiz->timeLimit = 10;
    // The window closes on ending, so testWindowGone is the sign that the quiz ended.
    quiz->showStudentsResults = false;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    // Answers panels 0 to answered-1; the rest stay empty and are what the warning counts.
    for (int i = 0; i < answered; ++i)
        answer(window, i, QStringLiteral("Rhine"));

    // The fake dialog presses this button. With Go Back the quiz must resume untouched.
    m_dialogs->answer = reply;
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    // Exact list comparison: the warning must appear once with the right count, or not at all when
    // everything is answered.
    QCOMPARE(m_dialogs->shown, asked);
    if (!asked.isEmpty()) {
        // Above the locked full-screen window the question is modal to the
        // whole application.
        QCOMPARE(m_dialogs->modalToWindow, QList<bool>{!hideDesktop});
    }

    // Go Back rows return here after checking that no part of the ending ran.
    if (!ends) {
        // Everything as it was: the count-down runs, nothing is saved.
        QCOMPARE(winTest::Existing(), window);
        QVERIFY(!window->HasEndedQuiz);
        QVERIFY(window->QuizInfoBlock1->TimerRunning());
        // Question at index 1 is never answered in these rows, and Go Back must not have copied
        // any answers into the student record.
        QCOMPARE(student->TAAnswerGiven(quiz->Questions.at(1)->index), QString());
        // Nothing is written when the student goes back: the results file does not exist at all.
        QVERIFY(!QFileInfo::exists(quiz->QuizResultsFile));
        // Going back opens no start window; ending opens one.
        QCOMPARE(m_shell->startWindows, 0);
        return;
    }
    // With showStudentsResults false, ending closes the window and then asks the shell for one
    // start window.
    QVERIFY(testWindowGone());
    QCOMPARE(m_shell->startWindows, 1);
    // The file on disk is read back, so the check covers the real save and not just the in-memory
    // quiz.
    const QuizPtr saved = readResults(quiz->QuizResultsFile);
    // Only the added student was saved; the file did not exist before, so nothing was merged in.
    QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Ada Example")});
    // The answers in page order, the first ones answered.
    for (int i = 0; i < 3; ++i) {
        // Question numbers run from 1. With answered 2, questions 1 and 2 read "Rhine" and
        // question 3 reads empty.
        QCOMPARE(saved->Students.at(1)->TAAnswerGiven(i + 1), i < answered ? QStringLiteral("Rhine") : QString());
    }
}

void tst_TestWindowEnding::timeOutEndsTheQuizOnce()
{
    // The test drives time by hand. The clock turns microseconds into ticks at 60 per second, so
    // 61'000'000 µs becomes 3660 ticks.
    qint64 now = 0;
    // The tick clock, driven in microseconds.
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });

    const QuizPtr quiz = resultsQuiz();
    quiz->timeLimit = 1;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    answer(window, 1, QStringLiteral("Elbe"));

    now = 61'000'000;
    // Calling UpdateTimeRemaining directly runs the same check the count-down timer would, without
    // waiting for the timer to fire.
    window->QuizInfoBlock1->UpdateTimeRemaining();
    // No warning about the unanswered questions: the time is up.
    QCOMPARE(m_dialogs->shown, QStringList{QStringLiteral("Time Limit Expired|The time limit for this assessment "
                                                          "has expired. The assessment will now close.")});
    // Not full screen, so the message is modal to the window only.
    QCOMPARE(m_dialogs->modalToWindow, QList<bool>{true});
    QVERIFY(window->HasEndedQuiz);
    QVERIFY(!window->QuizInfoBlock1->TimerRunning());
    // The answer typed into panel 1 reaches the student record as question 2 when the time runs
    // out.
    QCOMPARE(student->TAAnswerGiven(2), QStringLiteral("Elbe"));

    // A later time-out changes nothing.
    emit window->QuizInfoBlock1->TimeExpired();
    // TimeExpired raised again after the end must not show a second message.
    QCOMPARE(m_dialogs->shown.size(), 1);
    // A second save would merge the student into the file a second time; one name shows the save
    // ran once.
    QCOMPARE(studentNames(readResults(quiz->QuizResultsFile)), QStringList{QStringLiteral("Ada Example")});
    // The window stays open after the time-out in this test; only Done or the header's Done closes
    // it.
    QCOMPARE(winTest::Existing(), window);
}

void tst_TestWindowEnding::timeOutWhileAQuestionIsOpenEndsOnce_data()
{
    // button names the push button whose dialog is open when the time runs out, and question is
    // that dialog's text.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("hideDesktop");
    QTest::addColumn<bool>("showResults");

    const QString warning = QStringLiteral("Unanswered Questions Warning");
    const QString stop = QStringLiteral("Stop Taking Quiz");
    // 2 layouts × 2 results settings × 2 buttons gives eight rows.
    for (const bool hideDesktop : {false, true}) {
        for (const bool showResults : {false, true}) {
            const char *layout = hideDesktop ? "full screen" : "normal";
            const char *results = showResults ? "results shown" : "results not shown";
            QTest::addRow("Done's warning, %s, %s", layout, results) << "btnDone" << warning << hideDesktop
                                                                     << showResults;
            QTest::addRow("Stop's question, %s, %s", layout, results) << "btnStop" << stop << hideDesktop
                                                                      << showResults;
        }
    }
}

void tst_TestWindowEnding::timeOutWhileAQuestionIsOpenEndsOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(bool, hideDesktop);
    QFETCH(bool, showResults);
    // The real dialogs, each in its own exec().
    General::SetDialogRunner(nullptr);
    // Real QMessageBox dialogs are used here, so the nested exec() of the open question really is
    // on the stack when the time runs out.
    qint64 now = 0;
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });

    const QuizPtr quiz = resultsQuiz();
    quiz->timeLimit = 1;
    quiz->hideDesktop = hideDesktop;
    quiz->showStudentsResults = showResults;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    answer(window, 0, QStringLiteral("Oder"));

    // The student leaves the question open; the count-down runs out
    // meanwhile. Only "Time Limit Expired" is answered.
    QStringList shown;
    // A QPointer to the open question becomes null once its box is destroyed. This is how the
    // second callback tells that the time-out closed the question.
    QPointer<QMessageBox> openQuestion;
    bool questionSeen = false;
    bool questionGoneAtTimeOut = false;
    QStringList savedAtTimeOut;
    // Runs for each message box shown, up to 3 times. The question is left open with the clock
    // moved on, and the time-limit message is answered with OK.
    WhenModalShows<QMessageBox> answering([&](QMessageBox *box) {
        shown << box->text();
        // For the question, the callback records the box and moves time past the limit. It returns
        // without answering, so the count-down's next tick must end the quiz while the box is
        // still up.
        if (box->text() == question) {
            questionSeen = true;
            openQuestion = box;
            // 61 seconds in microseconds, past the limit of 1, as in timeOutEndsTheQuizOnce.
            now = 61'000'000;
            return;
        }
        // The question's exec() has returned: its box, on that stack, is gone.
        questionGoneAtTimeOut = questionSeen && !openQuestion;
        // Reads the results file while the time-limit message is still waiting. A name here proves
        // the save happened before the message blocked.
        savedAtTimeOut = savedStudents(quiz->QuizResultsFile);
        // Only this message is answered; the question box was never answered by hand.
        clickButton(box, QStringLiteral("OK"));
    }, 3);
    // DialogRescue is checked after the click, and its report explains any failure it records.
    const DialogRescue rescue;

    // The click returns only after every nested dialog loop has finished, because the dialogs run
    // inside this click's handler.
    QTest::mouseClick(button == QLatin1String("btnDone") ? window->btnDone : window->btnStop, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());
    // Fails unless the question was seen first and its box was already destroyed when the
    // time-limit message appeared.
    QVERIFY2(questionGoneAtTimeOut, "the time must run out while the question is open, and close it");
    // Exactly these two boxes. The Done warning never shows again, and Stop's question never leads
    // to a second end.
    QCOMPARE(shown, (QStringList{question, QStringLiteral("Time Limit Expired")}));
    // Saved before the message waited for the student.
    QCOMPARE(savedAtTimeOut, QStringList{QStringLiteral("Ada Example")});

    // With the results shown, the window stays for the review with Stop hidden and no start window
    // yet; its Done then closes it.
    if (showResults) {
        QCOMPARE(winTest::Existing(), window);
        QVERIFY(window->HasEndedQuiz);
        QVERIFY(window->isVisible());
        QVERIFY(window->btnStop->isHidden());
        QCOMPARE(m_shell->startWindows, 0);
        QTest::mouseClick(window->btnDone, Qt::LeftButton);
    }
    // In both settings the window is gone by now, either closed by the ending or closed by Done.
    QVERIFY(testWindowGone());
    // One save (a second would have merged the student with herself), one
    // close, and no stop after the end.
    const QuizPtr saved = readResults(quiz->QuizResultsFile);
    QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Ada Example")});
    // The answer typed before the time ran out is what was saved for question 1.
    QCOMPARE(saved->Students.at(1)->TAAnswerGiven(1), QStringLiteral("Oder"));
    // One start window: Stop's question did not end the quiz a second time.
    QCOMPARE(m_shell->startWindows, 1);
    // TimeLimitAlreadyUsed stays 0 after a quiz ended by a time-out.
    QCOMPARE(student->TimeLimitAlreadyUsed, 0);
    // Full screen enters kiosk mode once and leaves it once; the normal layout makes no kiosk
    // calls.
    QCOMPARE(m_kiosk->Calls(), hideDesktop ? (QStringList{QStringLiteral("EnterKioskMode"),
                                                          QStringLiteral("ExitKioskMode")})
                                           : QStringList());
}

void tst_TestWindowEnding::timeOutSavesBeforeItsMessageWaits()
{
    // Real message boxes, so the modality checked in the callback belongs to a real QMessageBox.
    General::SetDialogRunner(nullptr);
    m_shell->textResultsPath = path("line.txt");
    qint64 now = 0;
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });
    const QuizPtr quiz = resultsQuiz();
    quiz->timeLimit = 1;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    answer(window, 2, QStringLiteral("Tagus"));

    // What the files hold while "Time Limit Expired" waits for the student.
    QString shown;
    bool modalToWindow = false;
    QStringList savedAtMessage;
    QByteArray lineAtMessage;
    bool endedAtMessage = false;
    // The callback captures the state at the moment the message is shown: its text, its modality,
    // the saved students, the text line and whether the quiz had already ended with the timer
    // stopped.
    WhenModalShows<QMessageBox> answering([&](QMessageBox *box) {
        shown = box->text();
        // WindowModal here, as the quiz is not full screen.
        modalToWindow = box->windowModality() == Qt::WindowModal;
        savedAtMessage = savedStudents(quiz->QuizResultsFile);
        lineAtMessage = readAll(m_shell->textResultsPath);
        endedAtMessage = window->HasEndedQuiz && !window->QuizInfoBlock1->TimerRunning();
        clickButton(box, QStringLiteral("OK"));
    });
    const DialogRescue rescue;
    // Only the clock is moved; nothing is called. The window's own timer must notice the expiry,
    // which QTRY waits up to 10000 ms for.
    now = 61'000'000;
    QTRY_COMPARE_WITH_TIMEOUT(answering.Answered(), 1, 10000);
    QVERIFY2(!rescue.Fired(), rescue.Report());

    QCOMPARE(shown, QStringLiteral("Time Limit Expired"));
    QVERIFY(modalToWindow);
    QVERIFY(endedAtMessage);
    QCOMPARE(savedAtMessage, QStringList{QStringLiteral("Ada Example")});
    // Panel 2's answer is saved as question 3 in the file.
    QCOMPARE(readResults(quiz->QuizResultsFile)->Students.at(1)->TAAnswerGiven(3), QStringLiteral("Tagus"));
    // The text line begins with the quiz name and then the student's name, separated by tabs, and
    // it is already written while the message waits.
    QVERIFY(lineAtMessage.startsWith("Rivers of Europe\tAda Example\t"));
    // The results display follows the message.
    QCOMPARE(winTest::Existing(), window);
    QVERIFY(window->btnStop->isHidden());
    // After the message the review is laid out, so the first question panel sits directly under
    // the header: the header's top plus its height.
    QCOMPARE(window->PageTop(window->Containers.first()),
             window->PageTop(window->QuizInfoBlock1) + window->QuizInfoBlock1->height());
}

void tst_TestWindowEnding::sessionEndSavesTheAttemptAndCloses_data()
{
    // moment says what is open when the session ends: a running quiz, a dialog, the review, a
    // preview or the page still being built.
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("hideDesktop");
    // The first line of every dialog shown; the session closes each.
    QTest::addColumn<QStringList>("dialogs");
    // Where the attempt is saved; empty for nowhere.
    QTest::addColumn<QString>("savedInto");

    const QString results = QStringLiteral("Results.rlt");
    const QStringList warning{QStringLiteral("Unanswered Questions Warning")};
    const QStringList stop{QStringLiteral("Stop Taking Quiz")};
    QTest::newRow("running") << "running" << false << QStringList() << results;
    QTest::newRow("running, full screen") << "running" << true << QStringList() << results;
    QTest::newRow("Done's warning open") << "btnDone" << false << warning << results;
    QTest::newRow("Done's warning open, full screen") << "btnDone" << true << warning << results;
    QTest::newRow("Stop's question open") << "btnStop" << false << stop << results;
    QTest::newRow("Stop's question open, full screen") << "btnStop" << true << stop << results;
    // The time-limit message is open when the session ends; the quiz is already saved at this
    // point.
    QTest::newRow("Time Limit Expired open") << "time-out" << false << QStringList{QStringLiteral("Time Limit Expired")}
                                             << results;
    // A foreign results file sends the save to "Results (recovered 1).rlt", and the session ends
    // while the message about it is open.
    QTest::newRow("the save's message open") << "save message" << false
                                             << QStringList{QStringLiteral("Error Appending to Results File")}
                                             << QStringLiteral("Results (recovered 1).rlt");
    // With the review on screen, the attempt was saved before the session ends.
    QTest::newRow("results on screen") << "results" << true << QStringList() << results;
    // Preview saves nothing, and ending while the page is still being built saves nothing either;
    // an empty savedInto expects an untouched results file.
    QTest::newRow("preview") << "preview" << false << QStringList() << QString();
    QTest::newRow("page being built, full screen") << "loading" << true << QStringList() << QString();
}

void tst_TestWindowEnding::sessionEndSavesTheAttemptAndCloses()
{
    QFETCH(QString, moment);
    QFETCH(bool, hideDesktop);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, savedInto);
    General::SetDialogRunner(nullptr);
    // executeOnComplete is set so the test can show that ending the session launches nothing, even
    // though a completion action is configured.
    m_shell->textResultsPath = path("line.txt");
    m_shell->executeOnComplete = path("after-quiz");
    QStringList launched;
    // Both launchers record whatever they are handed and report success. The test expects neither
    // to be called.
    FileLauncher::ScopedLaunchers launchers(
        [&](const QString &file) {
            launched << file;
            return true;
        },
        [&](const QString &file) {
            launched << file;
            return true;
        });
    qint64 now = 0;
    Ticks::ScopedClock clock([&] { return now * 60 / 1'000'000; });

    const QuizPtr quiz = resultsQuiz();
    quiz->timeLimit = 1;
    quiz->hideDesktop = hideDesktop;
    // The review is only shown in the "results" row; every other row would close on ending.
    quiz->showStudentsResults = moment == QLatin1String("results");
    // Only this row writes another quiz's results, so the save cannot merge and must go to the
    // recovered file.
    if (moment == QLatin1String("save message"))
        saveForeignResults(quiz->QuizResultsFile);
    // Kept so that rows which save nothing can compare the file byte for byte; it is empty when no
    // file exists.
    const QByteArray before = readAll(quiz->QuizResultsFile);
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student, moment == QLatin1String("preview"));
    // In these two rows the test itself takes the quiz to its end before the session ends.
    const bool finishes = moment == QLatin1String("save message") || moment == QLatin1String("results");
    if (moment == QLatin1String("loading")) {
        // The loading window is up and the panels are still to come.
        QVERIFY(!window->PageBuilt());
        QVERIFY(winTestProgress::Existing());
    } else {
        QVERIFY(waitBuilt(window));
        // One answer, so the saved attempt has something to check. The finishing rows answer every
        // panel with the same text instead.
        if (!finishes)
            answer(window, 0, QStringLiteral("Oder"));
    }

    int ended = 0;
    int closedBySession = 0;
    QStringList shown;
    // EndSession takes a completion callback; ended counts its calls and must reach exactly 1.
    const auto endSession = [&] { window->EndSession([&] { ++ended; }); };
    // The session ends while a dialog waits for the student.
    WhenModalShows<QMessageBox> answering([&](QMessageBox *box) {
        shown << box->text().section(QLatin1Char('\n'), 0, 0);
        const bool open = box->isVisible();
        endSession();
        if (open && !box->isVisible())
            ++closedBySession;
    }, 3);
    const DialogRescue rescue;

    if (moment == QLatin1String("btnDone"))
        QTest::mouseClick(window->btnDone, Qt::LeftButton);
    else if (moment == QLatin1String("btnStop"))
        QTest::mouseClick(window->btnStop, Qt::LeftButton);
    else if (moment == QLatin1String("time-out"))
        now = 61'000'000;
    else if (finishes)
        finish(window, QStringLiteral("Oder"));
    // Rows with no dialog end the session directly, either while the quiz runs or while the review
    // or the loading window is up.
    if (dialogs.isEmpty())
        endSession();
    // The completion may come after event processing, so the test waits up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 10000);
    QVERIFY2(!rescue.Fired(), rescue.Report());

    QCOMPARE(shown, dialogs);
    // Each dialog was open when the session ended, and the session closed it.
    QCOMPARE(closedBySession, dialogs.size());
    QVERIFY(testWindowGone());
    QVERIFY(!winTestProgress::Existing());
    // No fresh start window, nothing launched, no quit of the window's own:
    // the application quits next.
    QCOMPARE(m_shell->startWindows, 0);
    QCOMPARE(m_shell->quits, 0);
    QCOMPARE(launched, QStringList());
    QCOMPARE(m_kiosk->Calls(), hideDesktop ? (QStringList{QStringLiteral("EnterKioskMode"),
                                                          QStringLiteral("ExitKioskMode")})
                                           : QStringList());
    // Nothing saved: the results file is as before, and no text line was written.
    if (savedInto.isEmpty()) {
        QCOMPARE(readAll(quiz->QuizResultsFile), before);
        QVERIFY(!QFileInfo::exists(m_shell->textResultsPath));
    } else {
        // Either Results.rlt or the recovered file named by the row.
        const QuizPtr saved = readResults(path(savedInto.toUtf8().constData()));
        QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Ada Example")});
        QCOMPARE(saved->Students.at(1)->TAAnswerGiven(1), QStringLiteral("Oder"));
        QVERIFY(readAll(m_shell->textResultsPath).startsWith("Rivers of Europe\tAda Example\t"));
    }
    // The time-out row and the session end leave TimeLimitAlreadyUsed at 0.
    QCOMPARE(student->TimeLimitAlreadyUsed, 0);
}

void tst_TestWindowEnding::aWindowClosedUnderItsQuestionGoesAfterIt()
{
    General::SetDialogRunner(nullptr);
    const QuizPtr quiz = resultsQuiz();
    quiz->showStudentsResults = false;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    // QPointer turns null once the window is deleted, which shows when it actually goes.
    const QPointer<winTest> watched(window);

    // The window closes while its question (a dialog of the window, on the
    // stack of the code that waits for it) is open; later the student
    // answers the question.
    bool closedButThereWhileOpen = false;
    // While Done's warning is open, the callback closes the quiz. Then, 200 ms later, it checks
    // that the window still exists but is hidden and no longer the current window, and answers Go
    // Back.
    WhenModalShows<QMessageBox> answering([&](QMessageBox *box) {
        watched->CloseQuiz();
        // The box is the timer's context, so the single-shot is dropped if the box is destroyed
        // first.
        QTimer::singleShot(200, box, [&, box] {
            closedButThereWhileOpen = watched && !winTest::Existing() && !watched->isVisible();
            clickButton(box, QStringLiteral("Go Back"));
        });
    });
    const DialogRescue rescue;
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    QVERIFY2(!rescue.Fired(), rescue.Report());

    // Only the warning was shown; no second dialog followed the close.
    QCOMPARE(answering.Answered(), 1);
    QVERIFY(closedButThereWhileOpen);
    // It goes once the question has returned.
    QTRY_VERIFY(watched.isNull());
    // Going back after a close saves nothing, and the close asks for one start window.
    QVERIFY(!QFileInfo::exists(quiz->QuizResultsFile));
    QCOMPARE(m_shell->startWindows, 1);
}

void tst_TestWindowEnding::previewSavesNothing()
{
    m_shell->textResultsPath = path("line.txt");
    const QuizPtr quiz = resultsQuiz();
    // Full screen is asked for, but a preview makes no kiosk calls at all.
    quiz->hideDesktop = true;
    const studentRecordPtr student = addStudent(quiz);
    winTest *window = start(quiz, student, true);
    QVERIFY(waitBuilt(window));
    answer(window, 0, QStringLiteral("Seine"));
    QTest::mouseClick(window->btnDone, Qt::LeftButton);

    QVERIFY(testWindowGone());
    QVERIFY(m_dialogs->shown.isEmpty());
    // Preview leaves the student record without the typed answer.
    QCOMPARE(student->TAAnswerGiven(1), QString());
    QVERIFY(!QFileInfo::exists(quiz->QuizResultsFile));
    QVERIFY(!QFileInfo::exists(m_shell->textResultsPath));
    QVERIFY(m_kiosk->Calls().isEmpty());
}

void tst_TestWindowEnding::noResultsFileStillWritesTheTextLine()
{
    m_shell->textResultsPath = path("line.txt");
    // A line from an earlier student is there before the quiz. Afterwards the file must hold only
    // this quiz's line.
    QVERIFY(writeAll(m_shell->textResultsPath, "the line of the student before\n"));
    // makeQuiz without resultsQuiz sets no QuizResultsFile, so there is no results file to save
    // into.
    const QuizPtr quiz = makeQuiz(2);
    const studentRecordPtr student = addStudent(quiz);
    student->Email = QStringLiteral("ada@example.org");
    student->TimeTaken = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
    winTest *window = start(quiz, student);
    QVERIFY(waitBuilt(window));
    // "River 1" and "Danube" give one answer that the review counts as right and one it counts as
    // wrong. Fields 4 and 5 are then compared with "1.0" and "2.0".
    answer(window, 0, QStringLiteral("River 1"));
    answer(window, 1, QStringLiteral("Danube"));
    QTest::mouseClick(window->btnDone, Qt::LeftButton);

    // Having no results file is not an error: no dialog is shown.
    QVERIFY(m_dialogs->shown.isEmpty());
    const QByteArray text = readAll(m_shell->textResultsPath);
    // Exactly one line, ending in a newline; the earlier student's line was replaced rather than
    // added to.
    QVERIFY2(text.endsWith('\n') && text.count('\n') == 1, text.constData());
    // chopped(1) drops the newline before the line is split into its six tab-separated fields.
    const QStringList fields = QString::fromUtf8(text.chopped(1)).split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields.at(0), QStringLiteral("Rivers of Europe"));
    QCOMPARE(fields.at(1), QStringLiteral("Ada Example"));
    QCOMPARE(fields.at(2), QStringLiteral("ada@example.org"));
    QCOMPARE(fields.at(4), QStringLiteral("1.0"));
    QCOMPARE(fields.at(5), QStringLiteral("2.0"));
    // The results are shown all the same.
    QCOMPARE(winTest::Existing(), window);
    QVERIFY(window->HasEndedQuiz);
}

void tst_TestWindowEnding::aSecondAttemptMergesTheFirst()
{
    m_shell->textResultsPath = path("line.txt");
    // Two attempts, one after the other, into the same Results.rlt. Each answers with the first
    // three letters of its name, so the answers show whose they are.
    const QStringList names{QStringLiteral("Ada Example"), QStringLiteral("Ben Example")};
    for (const QString &name : names) {
        const QuizPtr quiz = resultsQuiz();
        const studentRecordPtr student = addStudent(quiz);
        student->Name = name;
        QVERIFY(takeToTheEnd(quiz, student, name.left(3)));
    }
    QVERIFY(m_dialogs->shown.isEmpty());
    // The student who finished comes first, then those of the file.
    const QuizPtr saved = readResults(path("Results.rlt"));
    // The later attempt comes first, and the earlier one, merged from the file, follows it.
    QCOMPARE(studentNames(saved), (QStringList{QStringLiteral("Ben Example"), QStringLiteral("Ada Example")}));
    QCOMPARE(saved->Students.at(1)->TAAnswerGiven(1), QStringLiteral("Ben"));
    // The earlier attempt's answer to question 3 survived the merge unchanged.
    QCOMPARE(saved->Students.at(2)->TAAnswerGiven(3), QStringLiteral("Ada"));
    // The text file holds the last student's line only.
    const QByteArray text = readAll(m_shell->textResultsPath);
    // One newline: the text file keeps only the last student's line.
    QCOMPARE(text.count('\n'), 1);
    QVERIFY(text.contains("\tBen Example\t"));
    // Nothing is left beside the results file but the lock's own file.
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files);
    // At most three files: Results.rlt, the lock's file and line.txt, so no temporary save files
    // are left behind.
    QVERIFY2(left.size() <= 3, qPrintable(left.join(QLatin1Char(' '))));
}

void tst_TestWindowEnding::resultsFileThatCannotTakeTheAttempt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("recovered");

    // Every row but the last expects "recovered 1". When that name already exists the next free
    // number, 2, is used.
    QTest::newRow("another quiz") << QStringLiteral("foreign") << QStringLiteral("Results (recovered 1).rlt");
    QTest::newRow("damaged") << QStringLiteral("damaged") << QStringLiteral("Results (recovered 1).rlt");
    QTest::newRow("not readable: a folder") << QStringLiteral("folder") << QStringLiteral("Results (recovered 1).rlt");
    QTest::newRow("locked by another reader") << QStringLiteral("locked") << QStringLiteral("Results (recovered 1).rlt");
    QTest::newRow("locked, not there yet") << QStringLiteral("locked, new") << QStringLiteral("Results (recovered 1).rlt");
    QTest::newRow("first recovered name taken") << QStringLiteral("foreign, 1 taken")
                                                << QStringLiteral("Results (recovered 2).rlt");
}

void tst_TestWindowEnding::resultsFileThatCannotTakeTheAttempt()
{
    QFETCH(QString, kind);
    QFETCH(QString, recovered);

    const QString resultsFile = path("Results.rlt");
    // What lies at the results file's place before the quiz ends.
    if (kind.startsWith(QLatin1String("foreign"))) {
        // Another quiz's results at the results file's place, so the attempt cannot be merged into
        // it.
        saveForeignResults(resultsFile);
        if (kind.endsWith(QLatin1String("taken")))
            QVERIFY(writeAll(path("Results (recovered 1).rlt"), "kept"));
    } else if (kind == QLatin1String("damaged") || kind == QLatin1String("locked")) {
        // Two students of this very quiz; damaged: cut off inside the last.
        const QuizPtr same = resultsQuiz();
        // Two students of the same quiz, saved by SaveResults into the same path resultsQuiz
        // gives.
        same->AddStudent()->Name = QStringLiteral("Cy");
        same->AddStudent()->Name = QStringLiteral("Di");
        // The long answer makes the last 20 bytes fall inside this student's data, so cutting them
        // leaves a file that cannot be read whole.
        same->Students.at(2)->SetTAAnswerGiven(1, QStringLiteral("a rather long answer that the cut goes through"));
        same->SaveResults(nullptr);
        if (kind == QLatin1String("damaged")) {
            const QByteArray whole = readAll(resultsFile);
            // Drops the last 20 bytes of the file.
            QVERIFY(writeAll(resultsFile, whole.left(whole.size() - 20)));
        }
    } else if (kind == QLatin1String("folder")) {
        // A directory stands where the results file should be, with a child inside so it cannot be
        // replaced by a file.
        QVERIFY(QDir().mkpath(resultsFile + QStringLiteral("/inside")));
    }
    // Nothing to compare when no plain file is there, as for the folder or a file not yet there.
    const QByteArray before = QFileInfo(resultsFile).isFile() ? readAll(resultsFile) : QByteArray();
    // This lock object plays the other reader. It only takes the lock in the locked rows; in the
    // others the check at the end expects the lock to be free.
    ResultsFileLock otherReader(resultsFile);
    if (kind.startsWith(QLatin1String("locked")))
        QVERIFY(otherReader.Lock(0));

    const QuizPtr quiz = resultsQuiz();
    m_shell->textResultsPath = path("line.txt");
    const studentRecordPtr student = addStudent(quiz);
    // The ending goes on despite the save problem, and the window still closes.
    QVERIFY(takeToTheEnd(quiz, student));

    // What was there is left exactly as it was.
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(resultsFile + QStringLiteral("/inside")).isDir());
    else if (kind == QLatin1String("locked, new"))
        QVERIFY(!QFileInfo::exists(resultsFile));
    else
        QCOMPARE(readAll(resultsFile), before);
    if (kind.endsWith(QLatin1String("taken")))
        QCOMPARE(readAll(path("Results (recovered 1).rlt")), QByteArray("kept"));

    // The attempt alone, in the recovered file.
    const QString recoveredFile = path(recovered.toUtf8().constData());
    const QuizPtr saved = readResults(recoveredFile);
    QCOMPARE(studentNames(saved), QStringList{QStringLiteral("Ada Example")});
    QCOMPARE(saved->Students.at(1)->TAAnswerGiven(2), QStringLiteral("Danube"));
    QCOMPARE(saved->name, quiz->name);
    // Half-merged students of a damaged file are not kept.
    QCOMPARE(quiz->Students.size(), 2);
    // The recovered file serves this save only; the quiz keeps pointing at Results.rlt.
    QCOMPARE(quiz->QuizResultsFile, resultsFile);

    // The student is told, once, with the name of that file, and why.
    QCOMPARE(m_dialogs->shown.size(), 1);
    const QString told = m_dialogs->shown.last();
    // The recovered file's path is shown in native separators, then a blank line and the reason
    // for the row.
    const QString message =
        QStringLiteral("Error Appending to Results File\n\nAn error occurred while appending to the existing "
                       "results file. The results from this quiz may not have been saved.\n\nYour results were "
                       "saved in a new results file beside it instead: %1. Tell your instructor about this "
                       "file.")
            .arg(QDir::toNativeSeparators(recoveredFile));
    // Each kind of failure adds its own reason after the common text.
    if (kind == QLatin1String("folder")) {
        QVERIFY2(told.startsWith(message + QStringLiteral("\n\n")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("is not a plain file")), qPrintable(told));
    } else if (kind.startsWith(QLatin1String("locked"))) {
        QVERIFY2(told.startsWith(message + QStringLiteral("\n\n")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("another reader"), Qt::CaseInsensitive), qPrintable(told));
    } else {
        QVERIFY2(told.startsWith(message + QStringLiteral("\n\n")), qPrintable(told));
        QVERIFY2(told.contains(kind == QLatin1String("damaged") ? QStringLiteral("it is damaged")
                                                                : QStringLiteral("it holds another quiz")),
                 qPrintable(told));
    }
    // The ending goes on: the text line is written and the window closes.
    QVERIFY(readAll(m_shell->textResultsPath).contains("\tAda Example\t"));
    // One start window, as takeToTheEnd's quiz does not show its results.
    QCOMPARE(m_shell->startWindows, 1);

    // The lock is ours no more; another reader's is still its own.
    if (kind.startsWith(QLatin1String("locked")))
        QVERIFY(otherReader.IsLocked());
    else
        QVERIFY(otherReader.Lock(0));
}

void tst_TestWindowEnding::lockHeldFromTheExistsCheckToTheEndOfTheSave_data()
{
    // Whether a results file of this quiz, holding one student, exists before the attempt.
    QTest::addColumn<bool>("existing");
    QTest::newRow("a new results file") << false;
    QTest::newRow("a results file to merge") << true;
}

void tst_TestWindowEnding::lockHeldFromTheExistsCheckToTheEndOfTheSave()
{
    QFETCH(bool, existing);
    const QString resultsFile = path("Results.rlt");
    if (existing) {
        const QuizPtr same = resultsQuiz();
        same->AddStudent()->Name = QStringLiteral("Cy");
        same->SaveResults(nullptr);
    }

    // The saver below counts calls and, inside the real save, checks that a second lock attempt
    // fails while the lock's file exists.
    int saves = 0;
    bool heldDuringTheSave = false;
    // The real saver is taken before it is replaced, so the wrapper calls it rather than itself.
    const ResultsSaving::Saver realSave = ResultsSaving::SaveRunner();
    ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [&](const QuizPtr &quiz) {
        ++saves;
        ResultsFileLock otherReader(resultsFile);
        // Lock(0) does not wait. It fails only if the window already holds the lock when the save
        // runs, that is, from the exists check through to the save.
        heldDuringTheSave = !otherReader.Lock(0) && QFileInfo::exists(ResultsFileLock::LockFileFor(resultsFile));
        realSave(quiz);
    });

    const QuizPtr quiz = resultsQuiz();
    QVERIFY(takeToTheEnd(quiz, addStudent(quiz)));

    QCOMPARE(saves, 1);
    QVERIFY(heldDuringTheSave);
    // After the ending the quiz no longer holds the lock, and a fresh lock can be taken at once.
    QVERIFY(!quiz->ResultsFileLocked());
    ResultsFileLock after(resultsFile);
    QVERIFY(after.Lock(0));
    // 2 names with the earlier student merged in, 1 for a new file.
    QCOMPARE(studentNames(readResults(resultsFile)).size(), existing ? 2 : 1);
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_TestWindowEnding::saveErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("told");

    // Each row names the exception raised by the save, and told lists the parts the dialog must
    // contain.
    QTest::newRow("a failed call") << QStringLiteral("call")
                                   << QStringList{QStringLiteral("Quiz.SaveResults: the new file was not put in place."),
                                                  QStringLiteral("rename failed"), QStringLiteral("(error 13)")};
    QTest::newRow("a failed call without a message")
        << QStringLiteral("bare") << QStringList{QStringLiteral("fsync failed"), QStringLiteral("(error 5)")};
    QTest::newRow("another error") << QStringLiteral("runtime")
                                   << QStringList{QStringLiteral("Quiz.SaveResults: b is nil.")};
    // A plain std::runtime_error must still reach the dialog, with its what() text.
    QTest::newRow("not one of ours") << QStringLiteral("std") << QStringList{QStringLiteral("disk on fire")};
    // A failed folder sync after a good save shows no dialog at all.
    QTest::newRow("saved, folder not synced") << QStringLiteral("sync") << QStringList();
}

void tst_TestWindowEnding::saveErrors()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, told);

    int saves = 0;
    QStringList stack;
    // Stands in for the save: it throws the exception of the row and never writes anything.
    ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [&](const QuizPtr &) {
        ++saves;
        if (kind == QLatin1String("call")) {
            // The call name, errno EACCES and a message. The stack is taken before the throw so
            // that the dialog's details can be compared with it.
            MacOSException e(QStringLiteral("rename"), EACCES,
                             QStringLiteral("Quiz.SaveResults: the new file was not put in place."));
            stack = e.Stack();
            throw e;
        }
        if (kind == QLatin1String("bare"))
            throw MacOSException(QStringLiteral("fsync"), EIO);
        if (kind == QLatin1String("runtime")) {
            NilObjectException e(QStringLiteral("Quiz.SaveResults: b is nil."));
            stack = e.Stack();
            throw e;
        }
        if (kind == QLatin1String("std"))
            throw std::runtime_error("disk on fire");
        // Every other kind, here only "sync", throws FolderSyncException.
        throw FolderSyncException(QStringLiteral("fsync"), EIO);
    });
    m_shell->textResultsPath = path("line.txt");

    const QuizPtr quiz = resultsQuiz();
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    finish(window);

    // Never repeated: a second save would merge the student twice.
    QCOMPARE(saves, 1);
    if (told.isEmpty()) {
        QVERIFY(m_dialogs->shown.isEmpty());
    } else {
        QCOMPARE(m_dialogs->shown.size(), 1);
        const QString shown = m_dialogs->shown.first();
        // The common text comes first, then the error's own parts after a blank line.
        QVERIFY2(shown.startsWith(QStringLiteral("Error Saving Results\n\nAn error occurred while saving the results "
                                                 "of this quiz. Check with your instructor for directions to "
                                                 "proceed.\n\n")),
                 qPrintable(shown));
        for (const QString &part : std::as_const(told))
            QVERIFY2(shown.contains(part), qPrintable(shown));
        // Where it was raised, on request: not in the text, which stays short.
        if (!stack.isEmpty()) {
            // The stack goes into the dialog's details, one frame per line, and is kept out of the
            // main text.
            QCOMPARE(m_dialogs->details.first(), stack.join(QLatin1Char('\n')));
            QVERIFY2(!shown.contains(stack.first()), qPrintable(shown));
        }
    }
    // The ending goes on: the text line, then the results.
    QVERIFY(readAll(m_shell->textResultsPath).contains("\tAda Example\t"));
    QCOMPARE(winTest::Existing(), window);
    QVERIFY(window->HasEndedQuiz);
    QVERIFY(window->btnStop->isHidden());
}

// --- After the save

void tst_TestWindowEnding::showStudentsResultsFalseCloses()
{
    // Whatever the save did.
    ScopedReplacement<ResultsSaving::Saver> saver(ResultsSaving::SaveRunner(), [](const QuizPtr &) {
        // Every save fails, yet the ending still writes the text line and closes the window.
        throw MacOSException(QStringLiteral("rename"), EACCES);
    });
    m_shell->textResultsPath = path("line.txt");
    const QuizPtr quiz = resultsQuiz();
    QVERIFY(takeToTheEnd(quiz, addStudent(quiz)));
    // One dialog, for the failed save.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QVERIFY(QFileInfo::exists(m_shell->textResultsPath));
    QCOMPARE(m_shell->startWindows, 1);
}

void tst_TestWindowEnding::resultsDisplayStacksTheReview()
{
    // Three questions, the attachment and an explanation for a wrong answer, with a time limit so
    // the timer must be stopped at the end.
    const QuizPtr quiz = resultsQuiz(3);
    addNotes(quiz);
    quiz->Questions.at(2)->wrongAnswerExplanation = QStringLiteral("Look at the map again.");
    quiz->timeLimit = 5;
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    // Taken before the end, to show that the header changes size once it shows the score.
    const int headerDuringTheQuiz = window->QuizInfoBlock1->height();
    // "River 1" in every panel, so the review holds both a right and a wrong answer.
    finish(window, QStringLiteral("River 1"));
    // Scrolling to the end first means the layout checks below also cover scrolling back to the
    // top.
    window->ScrollBar1->setValue(window->ScrollBar1->maximum());

    QVERIFY(window->HasEndedQuiz);
    QVERIFY(m_dialogs->shown.isEmpty());
    QVERIFY(!window->QuizInfoBlock1->TimerRunning());
    // The header shows the score, with its own Done.
    QVERIFY(window->QuizInfoBlock1->lblScore && window->QuizInfoBlock1->lblScore->isVisible());
    QVERIFY(window->QuizInfoBlock1->height() != headerDuringTheQuiz);
    QVERIFY(window->QuizInfoBlock1->btnTopDone && window->QuizInfoBlock1->btnTopDone->isVisible());
    // The page from its top: the attachment, then every graded answer, one
    // under the other from the header's bottom, then Done alone.
    window->ScrollBar1->setValue(0);
    // y walks down the page from the header's bottom, adding each panel's height in turn.
    qint32 y = window->PageTop(window->QuizInfoBlock1) + window->QuizInfoBlock1->height();
    for (QWidget *panel : std::as_const(window->ResourceContainers)) {
        QCOMPARE(window->PageTop(panel), y);
        y += panel->height();
    }
    for (QuestionContainer *panel : std::as_const(window->Containers)) {
        // DestinationTop -1 means the panel is attached where it is laid out, not parked, as
        // reviewAttachesParkedPanelsWithinTheLimit relies on.
        QCOMPARE(panel->DestinationTop, -1);
        QCOMPARE(window->PageTop(panel), y);
        y += panel->height();
    }
    // Graded: the wrong answer shows its explanation.
    QVERIFY(window->Containers.at(1)->lblWrongAnswerExplanation->isVisible());
    QVERIFY(!window->Containers.at(0)->lblWrongAnswerExplanation->isVisible());
    // Done sits 10 pixels under the last panel.
    QCOMPARE(window->PageTop(window->btnDone), y + 10);
    QVERIFY(window->btnStop->isHidden());
    QVERIFY(window->btnDone->isEnabled());
    // The page ends 20 pixels under Done. The scroll range is that bottom minus the visible
    // height, but never below 0; with bottom 960 and a height of 600 the maximum is 360.
    const qint32 bottom = y + 10 + window->btnDone->height() + 20;
    QCOMPARE(window->ScrollBar1->maximum(), std::max(0, bottom - window->ScrollBar1->height()));

    // Closing is still refused; Done closes.
    window->close();
    // Closing the window does not end anything while the review is up; only Done closes it.
    QCOMPARE(winTest::Existing(), window);
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    QVERIFY(testWindowGone());
    QCOMPARE(m_shell->startWindows, 1);
}

void tst_TestWindowEnding::theHeadersDoneClosesTheResults()
{
    const QuizPtr quiz = resultsQuiz(2);
    // The word bank is only shown when useWordBank is set.
    quiz->useWordBank = true;
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    QVERIFY(!window->lstWordBank->isHidden());
    // The window must be active and an answer field focused before the word bank takes words.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    editorOf(window->Containers.at(0)->fldAnswer)->setFocus(Qt::TabFocusReason);
    QVERIFY(window->lstWordBank->isEnabled());
    finish(window);
    // The word bank takes no more words.
    QVERIFY(!window->lstWordBank->isEnabled());
    // The header's own Done closes the review in the same way as the Done under the page.
    QTest::mouseClick(window->QuizInfoBlock1->btnTopDone, Qt::LeftButton);
    QVERIFY(testWindowGone());
    QCOMPARE(m_shell->startWindows, 1);
}

void tst_TestWindowEnding::onlyShowScoreRemovesThePanels()
{
    const QuizPtr quiz = resultsQuiz(3);
    addNotes(quiz);
    // With onlyShowScore set, the review shows only the score, with no panels.
    quiz->onlyShowScore = true;
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    finish(window);

    QVERIFY(window->HasEndedQuiz);
    // Both lists are emptied, for the questions and for the attachment.
    QVERIFY(window->Containers.isEmpty());
    QVERIFY(window->ResourceContainers.isEmpty());
    // Runs pending deleteLater calls, so findChildren sees that the panels have really been
    // deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window->findChildren<QuestionContainer *>().isEmpty());
    const qint32 headerBottom = window->PageTop(window->QuizInfoBlock1) + window->QuizInfoBlock1->height();
    // With no panels, Done sits 10 under the header, and the page is short enough that it does not
    // scroll.
    QCOMPARE(window->PageTop(window->btnDone), headerBottom + 10);
    QVERIFY(window->btnStop->isHidden());
    QCOMPARE(window->ScrollBar1->maximum(), 0);
    // The answers were saved before the panels went.
    QCOMPARE(studentNames(readResults(quiz->QuizResultsFile)), QStringList{QStringLiteral("Ada Example")});
    // Panel 2's answer is saved as question 3, so the panels were read before they were removed.
    QCOMPARE(readResults(quiz->QuizResultsFile)->Students.at(1)->TAAnswerGiven(3), QStringLiteral("Danube"));
}

void tst_TestWindowEnding::reviewAttachesParkedPanelsWithinTheLimit()
{
    // Tall panels under a movie that is tall while the page is built, so
    // that panels are parked beyond 30000. Then the movie learns a smaller
    // size: the first parked panel moves up to a page y within 30000 and,
    // being taller than the 2000 pixels scrolling leaves, stays parked.
    FakeMovieEngines engines(QSize(200, 3000));
    // Sixteen questions, so the page grows past 30000 pixels under the 3000 pixel movie.
    const QuizPtr quiz = makeQuiz(16, 170);
    auto movie = std::make_shared<resource>();
    movie->type = resource::SoundMovie;
    movie->originalName = QStringLiteral("river.avi");
    movie->mySoundMovieDAT = QByteArray("RIFF\0\0\0\0AVI LIST", 16) + QByteArray(64, '\0');
    quiz->Resources.append(movie);
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    // The first panel whose DestinationTop is set, meaning parked, during the quiz.
    QuestionContainer *firstParked = nullptr;
    for (QuestionContainer *panel : std::as_const(window->Containers)) {
        if (panel->DestinationTop != -1) {
            firstParked = panel;
            break;
        }
    }
    QVERIFY2(firstParked, "the quiz's page must pass 30000");
    QVERIFY2(firstParked->height() > 2100, "the panels must be taller than scrolling attaches");
    // The movie shrinks by exactly enough to bring that panel to page y 29950. For example,
    // DestinationTop 31000 gives a shrink of 1050 and a reported movie height of 1950.
    const qint32 within = 29950;
    const int shrink = firstParked->DestinationTop - within;
    // The shrink must be positive and smaller than the movie, or the reported size would make no
    // sense.
    QVERIFY(shrink > 0 && shrink < 2900);
    engines.made.first()->ReportSize(QSize(200, 3000 - shrink));
    QCOMPARE(firstParked->DestinationTop, within);
    // Records which panels were parked during the quiz, so the review can show that some came
    // back.
    QList<bool> parkedInTheQuiz;
    for (QuestionContainer *panel : std::as_const(window->Containers))
        parkedInTheQuiz << (panel->DestinationTop != -1);

    // Not every question is answered, so the warning appears and this reply ends the quiz.
    m_dialogs->answer = QStringLiteral("End Quiz Anyway");
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    QVERIFY(window->HasEndedQuiz);

    // The review starts under the header and after every attachment panel, as in
    // resultsDisplayStacksTheReview.
    qint32 y = window->PageTop(window->QuizInfoBlock1) + window->QuizInfoBlock1->height();
    for (QWidget *panel : std::as_const(window->ResourceContainers))
        y += panel->height();
    int broughtBack = 0;
    for (int i = 0; i < window->Containers.size(); ++i) {
        QuestionContainer *panel = window->Containers.at(i);
        const bool parked = panel->DestinationTop != -1;
        // Beyond 30000 parked, unless the page at its top attaches it at once.
        QCOMPARE(parked, y > 30000 && !TestPageLayout::Attaches(y, 0, panel->height()));
        QCOMPARE(window->PageTop(panel), y);
        if (parked) {
            // Parked panels hang off the central widget at x 10000, outside the canvas.
            QCOMPARE(panel->parentWidget(), window->centralWidget());
            QCOMPARE(panel->x(), 10000);
        } else {
            // Attached panels sit on Canvas1 at the page's left edge and are visible.
            QCOMPARE(panel->parentWidget(), window->Canvas1);
            QCOMPARE(panel->x() + window->Canvas1->x(), window->mPageLeft);
            QVERIFY(panel->isVisible());
            // Counts panels that were parked during the quiz but are attached in the review
            // because their top is now within 30000.
            if (parkedInTheQuiz.at(i) && y <= 30000)
                ++broughtBack;
        }
        y += panel->height();
    }
    QVERIFY2(broughtBack > 0, "a panel parked in the quiz must come back within 30000");
    // Scrolling attaches the rest where they belong.
    window->ScrollBar1->setValue(window->ScrollBar1->maximum());
    // Scrolling to the end attaches even the last panel.
    QCOMPARE(window->Containers.last()->DestinationTop, -1);
}

void tst_TestWindowEnding::headerDoneAndWaitDone()
{
    const QuizPtr quiz = resultsQuiz(2);
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    // Before the end the header's Done does nothing.
    emit window->QuizInfoBlock1->DoneButton();
    // Before the end, the header's Done signal leaves the window open.
    QCOMPARE(winTest::Existing(), window);
    finish(window);
    QVERIFY(window->HasEndedQuiz);
    // After the end, the same signal closes the window.
    emit window->QuizInfoBlock1->DoneButton();
    QVERIFY(testWindowGone());
    QCOMPARE(m_shell->startWindows, 1);

    // The Done under the waiting text closes at once, ending nothing.
    const QuizPtr second = resultsQuiz(2);
    // Removes the first quiz's file, so the second part can show that nothing is saved.
    QFile::remove(second->QuizResultsFile);
    window = start(second, addStudent(second));
    QVERIFY(waitBuilt(window));
    // With the results display switched off, the Done under the waiting text closes the window
    // without ending the quiz.
    window->SetDoShowResults(false);
    QTest::mouseClick(window->btnWaitDone, Qt::LeftButton);
    QVERIFY(testWindowGone());
    QVERIFY(!QFileInfo::exists(second->QuizResultsFile));
    // The count includes the first part: one start window for each window closed.
    QCOMPARE(m_shell->startWindows, 2);
}

void tst_TestWindowEnding::closeQuizRunsOnce()
{
    QStringList launched;
    // Both launchers record the file or document handed to them.
    FileLauncher::ScopedLaunchers launchers(
        [&](const QString &program) {
            launched << program;
            return true;
        },
        [&](const QString &document) {
            launched << document;
            return true;
        });
    const QString page = path("thanks.html");
    QVERIFY(writeAll(page, "<p>Thanks</p>"));
    // A page to open after the quiz, and autoTerminate, so closing should launch the page once and
    // quit instead of opening a start window.
    m_shell->executeOnComplete = page;
    m_shell->autoTerminate = true;

    const QuizPtr quiz = resultsQuiz(2);
    winTest *window = start(quiz, addStudent(quiz));
    QVERIFY(waitBuilt(window));
    finish(window);
    QVERIFY(window->HasEndedQuiz);
    // Done, and the header's Done in the same moment.
    QPointer<winTest> watched(window);
    // The window may already be deleted after the first close, so each further attempt is guarded
    // by the QPointer.
    QTest::mouseClick(window->btnDone, Qt::LeftButton);
    if (watched)
        emit window->QuizInfoBlock1->DoneButton();
    if (watched)
        window->CloseQuiz();
    QVERIFY(testWindowGone());
    // One launch, one quit and no start window, so the closing ran once.
    QCOMPARE(launched, QStringList{page});
    QCOMPARE(m_shell->quits, 1);
    QCOMPARE(m_shell->startWindows, 0);
}

void tst_TestWindowEnding::builderFailureReachesTheApplication()
{
    QList<std::exception_ptr> reported;
    int startWindows = 0;
    // The third hook counts start windows, and the last receives the exception the window hands
    // on.
    TestWindowHooks::ScopedHooks hooks({{}, {}, [&] { ++startWindows; }, {}, {},
                                        [&](std::exception_ptr error) { reported << error; }});
    const QuizPtr quiz = resultsQuiz(2);
    quiz->hideDesktop = true;
    // An attachment that cannot be shown: its panel's step raises.
    quiz->Resources.append(nullptr);
    // A null resource makes building its panel raise, so the window goes without being built.
    winTest *window = start(quiz, addStudent(quiz));
    Q_UNUSED(window)
    QVERIFY(testWindowGone());

    QCOMPARE(reported.size(), 1);
    try {
        // Rethrowing the stored exception_ptr lets its type and class name be checked.
        std::rethrow_exception(reported.first());
    } catch (const RuntimeException &e) {
        QCOMPARE(e.ClassName(), QStringLiteral("NilObjectException"));
    } catch (...) {
        QFAIL("not the builder's exception");
    }
    // The application's dialog tells the student; the window does not add
    // its own, and it leaves the lock-down before.
    QVERIFY(m_dialogs->shown.isEmpty());
    // Even on this failure the window leaves kiosk mode after entering it.
    QCOMPARE(m_kiosk->Calls(), (QStringList{QStringLiteral("EnterKioskMode"), QStringLiteral("ExitKioskMode")}));
    // The start window may come after event processing, so the test waits for it.
    QTRY_COMPARE(startWindows, 1);
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because Q_OBJECT
// is declared in this .cpp.
QTEST_MAIN(tst_TestWindowEnding)
#include "tst_testwindowending.moc"
