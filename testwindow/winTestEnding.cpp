// Ending a quiz: Done and the time-out, the save of the results, the text
// results line, and the score with the graded review of every answer.

#include "testwindow/winTest.h"

#include "common/General.h"
#include "common/Localizable.h"
#include "controls/CPListboxSmall.h"
#include "controls/CPPushButton.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/QuizInfoBlock.h"
#include "testwindow/ResultsSaving.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/TextResultsFile.h"

#include <QPointer>
#include <QScrollBar>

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
            // Above the full-screen window the question is modal to the
            // whole application.
            const bool endAnyway = General::AskQuestion(kTestWindow_UnansweredQuestions(), explanation,
                                                        kTestWindow_UnansweredDone(), kTestWindow_UnansweredGoBack(),
                                                        false, isFullScreen() ? nullptr : this);
            // The count-down ran on meanwhile: a time-out has ended the quiz
            // already, or the window is going.
            if (!self || HasEndedQuiz || m_closeQuizRun)
                return;
            if (!endAnyway)
                return;
        }
    }
    EndQuiz();
}

void winTest::QuizInfoBlock1_TimeExpired()
{
    if (HasEndedQuiz || m_closeQuizRun)
        return;
    QPointer<winTest> self(this);
    General::MessageBox(kTestWindow_TimeExpired(), kTestWindow_TimeExpiredExplain(), false, this);
    if (!self || HasEndedQuiz || m_closeQuizRun)
        return;
    EndQuiz();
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
    if (m_endQuizRun || m_closeQuizRun)
        return;
    m_endQuizRun = true;
    HasEndedQuiz = true;
    QuizInfoBlock1->StopTimer();

    // The answers reach the student's record only here, in page order.
    for (QuestionContainer *panel : std::as_const(Containers)) {
        panel->StopMovies();
        if (!IsPreview)
            panel->SaveAnswer(TheStudent);
    }
    if (IsPreview) {
        CloseQuiz();
        return;
    }

    QPointer<winTest> self(this);
    if (TheQuiz && !TheQuiz->QuizResultsFile.isEmpty())
        ResultsSaving::MergeAndSave(TheQuiz, TheStudent);
    if (!self || m_closeQuizRun)
        return;

    writeTextResults();
    if (!TheQuiz || !TheQuiz->showStudentsResults) {
        CloseQuiz();
        return;
    }
    showResults();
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
