// Ending a quiz: Done and the time-out, the save of the results, the text
// results line, and the score with the graded review of every answer.

#include "testwindow/winTest.h"

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/Localizable.h"
#include "controls/CPListboxSmall.h"
#include "controls/CPPushButton.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/QuizLog.h"
#include "testwindow/ResultsSaving.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/TextResultsFile.h"

#include <QPointer>
#include <QScrollBar>

#include <utility>

using namespace TestPageLayout;

READER_LOCALIZABLE_TEXT(winTest, kTestWindow_RecoveredExplain,
                        "Your results were saved in a new results file beside it instead: %1. Tell your "
                        "instructor about this file.")

void winTest::wireEnding()
{
    // What a handler raises goes to the application's serious-error dialog,
    // not through the event loop.
    connect(btnDone, &QPushButton::clicked, this, [this] { TestWindowHooks::RunGuarded([this] { btnDone_Action(); }); });
    connect(btnWaitDone, &QPushButton::clicked, this,
            [this] { TestWindowHooks::RunGuarded([this] { btnWaitDone_Action(); }); });
    connect(QuizInfoBlock1, &QuizInfoBlock::TimeExpired, this,
            [this] { TestWindowHooks::RunGuarded([this] { QuizInfoBlock1_TimeExpired(); }); });
    connect(QuizInfoBlock1, &QuizInfoBlock::DoneButton, this,
            [this] { TestWindowHooks::RunGuarded([this] { QuizInfoBlock1_DoneButton(); }); });
    connect(this, &winTest::BuildFinished, this, [] { qCInfo(lcQuiz, "the quiz is running"); });
}

winTest::Wait::Wait(winTest *window)
    : m_window(window)
{
    ++window->m_waits;
}

winTest::Wait::~Wait()
{
    if (!m_window)
        return;
    if (--m_window->m_waits == 0 && std::exchange(m_window->m_deleteAfterWaits, false))
        m_window->deleteLater();
}

void winTest::btnDone_Action()
{
    if (HasEndedQuiz) {
        CloseQuiz();
        return;
    }
    if (!IsPreview) {
        qsizetype unanswered = 0;
        for (QuestionContainer *panel : std::as_const(Containers)) {
            if (panel->IsUnanswered())
                ++unanswered;
        }
        if (unanswered > 0) {
            QPointer<winTest> self(this);
            QString explanation = kTestWindow_UnansweredQuestionsExplain();
            explanation.replace(QStringLiteral("%x"), QString::number(unanswered));
            bool endAnyway = false;
            {
                const Wait wait(this);
                // Above the full-screen window the question is modal to the
                // whole application.
                endAnyway = General::AskQuestion(kTestWindow_UnansweredQuestions(), explanation,
                                                 kTestWindow_UnansweredDone(), kTestWindow_UnansweredGoBack(), false,
                                                 isFullScreen() ? nullptr : this);
            }
            if (!self || HasEndedQuiz || m_closeQuizRun || takeInterruption() || !endAnyway)
                return;
        }
    }
    EndQuiz();
}

void winTest::QuizInfoBlock1_TimeExpired()
{
    if (HasEndedQuiz || m_closeQuizRun)
        return;
    if (m_waits > 0) {
        // A question is open (Done's warning, Stop's question): it closes
        // unanswered, and the time-out runs once it has returned.
        m_timeOutWaiting = true;
        General::CloseOpenDialogs();
        return;
    }
    timeOut();
}

void winTest::timeOut()
{
    // Saved before the message waits for the student: whatever happens
    // while it waits, the attempt is in the results file.
    if (!saveAttempt() || takeInterruption())
        return;
    QPointer<winTest> self(this);
    {
        const Wait wait(this);
        General::MessageBox(kTestWindow_TimeExpired(), kTestWindow_TimeExpiredExplain(), false, this);
    }
    if (!self || m_closeQuizRun || takeInterruption())
        return;
    showEnding();
}

void winTest::QuizInfoBlock1_DoneButton()
{
    if (HasEndedQuiz)
        CloseQuiz();
}

void winTest::btnWaitDone_Action()
{
    CloseQuiz();
}

void winTest::EndQuiz()
{
    if (!saveAttempt() || takeInterruption())
        return;
    showEnding();
}

bool winTest::saveAttempt()
{
    if (m_endQuizRun || m_closeQuizRun)
        return false;
    m_endQuizRun = true;
    HasEndedQuiz = true;
    m_timeOutWaiting = false;
    QuizInfoBlock1->StopTimer();
    qCInfo(lcQuiz, "the quiz ends");

    // The answers reach the student's record only here, in page order.
    for (QuestionContainer *panel : std::as_const(Containers)) {
        panel->StopMovies();
        if (!IsPreview)
            panel->SaveAnswer(TheStudent);
    }
    if (IsPreview) {
        CloseQuiz();
        return false;
    }

    QPointer<winTest> self(this);
    if (TheQuiz && !TheQuiz->QuizResultsFile.isEmpty()) {
        const Wait wait(this);
        ResultsSaving::MergeAndSave(TheQuiz, TheStudent);
    }
    if (!self || m_closeQuizRun)
        return false;
    writeTextResults();
    return true;
}

void winTest::showEnding()
{
    if (!TheQuiz || !TheQuiz->showStudentsResults) {
        CloseQuiz();
        return;
    }
    showResults();
}

bool winTest::takeInterruption()
{
    if (m_sessionEnding) {
        endForSession();
        return true;
    }
    if (std::exchange(m_timeOutWaiting, false) && !HasEndedQuiz) {
        timeOut();
        return true;
    }
    return false;
}

void winTest::EndSession(std::function<void()> ended)
{
    if (m_sessionEnding)
        return;
    m_sessionEnding = true;
    m_sessionEnded = std::move(ended);
    if (m_waits > 0) {
        // The dialog returns, and the code that waited for it ends the
        // session (a save under way runs to its end first).
        General::CloseOpenDialogs();
        return;
    }
    endForSession();
}

void winTest::endForSession()
{
    const std::function<void()> ended = std::exchange(m_sessionEnded, {});
    QPointer<winTest> self(this);
    if (!m_closeQuizRun) {
        // A running quiz ends as the time-out ends it, without the message.
        if (m_built && !HasEndedQuiz && !IsPreview)
            saveAttempt();
        // No fresh start window and no file to launch: the application
        // quits next.
        if (self && !m_closeQuizRun) {
            m_closeQuizRun = true;
            hide();
            AmClosingMyself = true;
            close();
        }
    }
    if (ended)
        ended();
}

void winTest::writeTextResults()
{
    const QString path = TestWindowHooks::TextResultsPath();
    if (path.isEmpty())
        return;
    TextResultsFile::Write(path, TextResultsFile::Line(TheQuiz, TheStudent));
}

void winTest::showResults()
{
    if (!lstWordBank->isHidden())
        lstWordBank->setEnabled(false);
    // The review opens at its top, and the window's focus goes there with
    // it: the scroll bar holds it, as when the quiz opened. Left where it
    // was, on Done (which the review moves to the page's end) or in an answer
    // field (which the review hides), it would bring the page back to itself
    // when the window gets the focus again after the message that ended the
    // quiz, which a window manager gives some time after this, or a click.
    ScrollBar1->setFocus(Qt::OtherFocusReason);
    ScrollBar1->setValue(0);
    QuizInfoBlock1->InitializeScore(TheStudent.get());
    qint32 y = Advance(PageTop(QuizInfoBlock1), QuizInfoBlock1->height());

    if (TheQuiz->onlyShowScore) {
        while (!ResourceContainers.isEmpty()) {
            QWidget *panel = ResourceContainers.takeLast();
            panel->hide();
            panel->deleteLater();
        }
        while (!Containers.isEmpty()) {
            QuestionContainer *panel = Containers.takeLast();
            panel->hide();
            panel->deleteLater();
        }
        update();
    } else {
        for (QWidget *panel : std::as_const(ResourceContainers)) {
            setPageTop(panel, y);
            y = Advance(y, panel->height());
        }
        bool parked = false;
        for (QuestionContainer *panel : std::as_const(Containers)) {
            if (y > LastPageTop)
                parked = true;
            if (parked) {
                // Scrolling attaches it where it belongs.
                if (panel->DestinationTop == -1) {
                    panel->setParent(centralWidget());
                    panel->move(ParkedLeft, ParkedTop);
                    panel->show();
                }
                panel->DestinationTop = y;
            } else {
                // On the page, also when the quiz had parked it: every answer
                // can be seen.
                if (panel->DestinationTop != -1) {
                    panel->setParent(Canvas1);
                    panel->move(mPageLeft - Canvas1->x(), 0);
                    panel->DestinationTop = -1;
                    panel->show();
                }
                setPageTop(panel, y);
            }
            panel->InitializeAnswer(TheStudent);
            y = Advance(y, panel->height());
        }
    }

    if (ParksButtons(y, btnDone->height())) {
        btnDone->move(ParkedLeft - Canvas1->x(), btnDone->y());
    } else {
        if (windowLeft(btnDone) == ParkedLeft)
            btnDone->move(mPageLeft + DoneLeft - Canvas1->x(), btnDone->y());
        setPageTop(btnDone, Advance(y, ButtonGap));
    }
    btnStop->hide();
    y = PageEnd(y, btnDone->height());
    ScrollBar1->setMaximum(ScrollMaximum(y, ScrollBar1->height(), fullScreenLayout()));
    attachParked();
}
