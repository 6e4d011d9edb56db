// Stopping a quiz and closing the test window.

#include "testwindow/winTest.h"

#include "common/General.h"
#include "common/RuntimeException.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/FileLauncher.h"
#include "testwindow/Kiosk.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/winTestProgress.h"

#include <QCloseEvent>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

void winTest::btnStop_Action()
{
    if (IsPreview) {
        StopQuiz();
        return;
    }
    // In full screen the question is modal to the whole application, so that
    // it stands above the locked window.
    QPointer<winTest> self(this);
    bool carryOn = true;
    {
        const Wait wait(this);
        carryOn = General::AskQuestion(kTestWindow_StopQuiz(), kTestWindow_StopQuizExplain(),
                                       kTestWindow_StopQuizContinue(), kTestWindow_StopQuizStop(), false,
                                       isFullScreen() ? nullptr : this);
    }
    // The count-down ran on meanwhile, or the session ends: the question was
    // closed unanswered and that end takes over.
    if (!self || HasEndedQuiz || m_closeQuizRun || takeInterruption())
        return;
    if (!carryOn)
        StopQuiz();
}

void winTest::StopQuiz()
{
    QuizInfoBlock1->StopTimer();
    if (IsPreview) {
        CloseQuiz();
        return;
    }
    for (QuestionContainer *panel : std::as_const(Containers))
        panel->SaveAnswer(TheStudent);
    if (TheQuiz && TheStudent && TheQuiz->timeLimit > 0) {
        // The time used before this attempt plus the seconds counted since
        // the count-down started.
        const qint64 allowed = qint64(TheQuiz->timeLimit) * (TheQuiz->period == 1 ? 60 : 1);
        TheStudent->TimeLimitAlreadyUsed =
            TestPageLayout::Advance(TestPageLayout::Advance(0, allowed), -qint64(QuizInfoBlock1->TimeLimitLeft()));
    }
    CloseQuiz();
}

void winTest::CloseQuiz()
{
    // Once per quiz: the automation's launch and the quit must not repeat.
    if (m_closeQuizRun)
        return;
    m_closeQuizRun = true;
    QPointer<winTest> self(this);
    hide();

    const QString launch = TestWindowHooks::ExecuteOnComplete();
    if (!launch.isEmpty()) {
        // Written to standard error rather than shown: nothing may hold up
        // the end of the quiz, least of all a quit that follows.
        const QString failure = FileLauncher::Launch(launch);
        if (!failure.isEmpty())
            qWarning().noquote() << "gladeOwl Reader: the file to launch after the quiz was not launched:"
                                 << failure;
    }

    if (TestWindowHooks::AutoTerminate()) {
        AmClosingMyself = true;
        TestWindowHooks::Quit();
    } else {
        TestWindowHooks::ShowStartWindow();
    }
    // A quit may have closed the window already.
    if (!self || m_closed)
        return;
    AmClosingMyself = true;
    close();
}

void winTest::SetDoShowResults(bool show)
{
    if (!TheQuiz || !TheQuiz->showStudentsResults || TheQuiz->onlyShowScore)
        return;
    lblWait->setVisible(!show);
    btnWaitDone->setVisible(!show);
    for (QuestionContainer *panel : std::as_const(Containers))
        panel->setVisible(show);
    ScrollBar1->setEnabled(show);
}

void winTest::EndPreview()
{
    btnDone->click();
}

void winTest::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    Event_Close();
    // Never destroyed while it waits: a dialog of the window lives on the
    // stack of the code that waits for it. It goes once the wait is over.
    if (m_waits > 0 && testAttribute(Qt::WA_DeleteOnClose)) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteAfterWaits = true;
    }
    QMainWindow::closeEvent(event);
}

bool winTest::Event_CancelClose()
{
    // Refused, whatever asks (the close command or a quit), until CloseQuiz
    // closes the window itself.
    return !AmClosingMyself;
}

void winTest::Event_Close()
{
    if (m_closed)
        return;
    m_closed = true;
    forgetInstance();
    m_building = false;
    TestLoadThread1->stop();
    QuizInfoBlock1->StopTimer();
    if (winTestProgress *loading = winTestProgress::Existing())
        loading->CloseWindow();
    qApp->removeEventFilter(this);

    if ((!TheQuiz || TheQuiz->hideDesktop) && !IsPreview) {
        try {
            Kiosk::ExitKioskMode();
        } catch (const RuntimeException &e) {
            qWarning().noquote() << "gladeOwl Reader: leaving kiosk mode failed:" << e.Message();
        }
        Kiosk::EmptyClipboard();
    }
}
