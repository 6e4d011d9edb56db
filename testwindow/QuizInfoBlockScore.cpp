// The header's score display: what QuizInfoBlock shows once a quiz has ended.

#include "testwindow/QuizInfoBlock.h"

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "model/EvaluationEntry.h"
#include "model/studentRecord.h"
#include "questionview/BackdropCanvas.h"
#include "scoring/ScoringTexts.h"
#include "testwindow/TestPageLayout.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>

using ScoringTexts::ReplaceFirst;

namespace {

// What a shown score row adds to the header, and the gaps of the design.
constexpr int kRowGrowth = 28;
constexpr int kRowGap = 8;
constexpr int kLineGap = 4;
// The evaluation label sits this far inside its box, at the top and bottom.
constexpr int kBoxMargin = 10;

} // namespace

void QuizInfoBlock::InitializeScore(studentRecord *student)
{
    if (!student)
        throw NilObjectException(QStringLiteral("QuizInfoBlock.InitializeScore: student is nil."));
    if (!student->parent)
        throw NilObjectException(QStringLiteral("QuizInfoBlock.InitializeScore: the student has no quiz."));
    Quiz &quiz = *student->parent;

    // Everything is read first: a failing read leaves the header as it was.
    const double possible = quiz.PointsPossible(false);
    const bool scoreRow = possible > 0;
    QString scoreText;
    QString correctText;
    if (scoreRow) {
        scoreText = ReplaceFirst(kQuizInfoBlock_Score(), u"%x", General::MyCStr(student->Percentage()));
        scoreText = ReplaceFirst(scoreText, u"%y", General::MyCStr(student->PointsEarned()));
        scoreText = ReplaceFirst(scoreText, u"%z", General::MyCStr(possible));
        // Essays and surveys are not judged right or wrong.
        const qint64 questions = std::max<qint64>(quiz.Questions.size() - 1, 0);
        const qint64 judged = questions - quiz.NumberOfTG() - quiz.NumberOfSurvey();
        correctText = ReplaceFirst(kQuizInfoBlock_QuestionsCorrect(), u"%x",
                                   General::MyCStr(student->QuestionsCorrect()));
        correctText = ReplaceFirst(correctText, u"%y", General::MyCStr(double(judged)));
    }
    const qint32 ungraded = student->UngradedTG();
    const bool essaysRow = ungraded > 0;
    const QString message = GetEvaluation(quiz, *student);

    timTimer->stop();
    closeScoreGap(canInstructions);
    closeScoreGap(lblTimeRemaining);

    if (scoreRow) {
        lblScore->setText(scoreText);
        lblQuestionsCorrect->setText(correctText);
    }
    if (essaysRow)
        lblUngradedEssays->setText(ReplaceFirst(kQuizInfoBlock_UngradedEssays(), u"%x", General::MyCStr(ungraded)));

    int evaluationTop = 0;
    if (m_linear) {
        evaluationTop = stackRows(scoreRow, essaysRow);
    } else {
        showRowsAsDesigned(scoreRow, essaysRow);
        evaluationTop = rectEvaluation->y();
    }
    if (!message.isEmpty())
        showEvaluation(message, evaluationTop);

    if (btnTopDone) {
        btnTopDone->show();
        // The name makes room for the button beside it.
        fitName();
    }
}

void QuizInfoBlock::closeScoreGap(QWidget *row)
{
    if (!row)
        return;
    const int d = TestPageLayout::Advance(row->height(), kRowGap);
    MoveUpControls(row->y(), d);
    resize(width(), TestPageLayout::Advance(height(), -qint64(d)));
    delete row;
}

void QuizInfoBlock::showRowsAsDesigned(bool scoreRow, bool essaysRow)
{
    // Score and questions correct share one row; the ungraded-essays warning
    // is the next. A row not shown hands its place to the rows below.
    if (scoreRow) {
        lblScore->show();
        lblQuestionsCorrect->show();
        resize(width(), height() + kRowGrowth);
    } else {
        MoveUpControls(lblScore->y(), lblScore->height() + kLineGap);
    }
    if (essaysRow) {
        lblUngradedEssays->show();
        resize(width(), height() + kRowGrowth);
    } else {
        MoveUpControls(lblUngradedEssays->y(), lblUngradedEssays->height() + kRowGap);
    }
}

int QuizInfoBlock::stackRows(bool scoreRow, bool essaysRow)
{
    // One row under the other from the score row's place, each 4 pixels below
    // the one before; the header reaches down to the last row shown.
    int top = lblScore->y();
    const auto stack = [&](QWidget *row) {
        row->move(row->x(), top);
        row->show();
        const int bottom = row->y() + row->height();
        if (bottom > height())
            resize(width(), bottom);
        top = bottom + kLineGap;
    };
    if (scoreRow) {
        stack(lblScore);
        stack(lblQuestionsCorrect);
    }
    if (essaysRow)
        stack(lblUngradedEssays);
    return top;
}

void QuizInfoBlock::showEvaluation(const QString &message, int top)
{
    // The box keeps its design width and left edge, unless the header is too
    // narrow for it (beside the word bank): then it keeps the same margins.
    const int inset = lblEvaluation->x() - rectEvaluation->x();
    const int fit = width() - 2 * rectEvaluation->x();
    if (fit < rectEvaluation->width() && fit > 2 * inset) {
        rectEvaluation->resize(fit, rectEvaluation->height());
        lblEvaluation->resize(fit - 2 * inset, lblEvaluation->height());
    }

    // A long message wraps inside the box, which grows to hold it.
    lblEvaluation->setWordWrap(true);
    lblEvaluation->setText(message);
    const int boxHeight = TestPageLayout::Advance(General::IdealHeight(lblEvaluation), 2 * kBoxMargin);
    rectEvaluation->setGeometry(rectEvaluation->x(), top, rectEvaluation->width(), boxHeight);
    const int labelHeight = boxHeight - 2 * kBoxMargin;
    lblEvaluation->setGeometry(lblEvaluation->x(), top + (boxHeight - labelHeight) / 2, lblEvaluation->width(),
                               labelHeight);
    rectEvaluation->show();
    lblEvaluation->show();

    const int grown = TestPageLayout::Advance(height(), qint64(boxHeight) + kRowGap);
    resize(width(), std::max(grown, TestPageLayout::Advance(top, boxHeight)));
}

QString QuizInfoBlock::GetEvaluation(Quiz &quiz, studentRecord &student)
{
    double score = 0.0;
    if (quiz.EvaluateOption == 0)
        score = student.PointsEarned();
    else if (quiz.EvaluateOption == 1)
        score = student.Percentage();
    // No points possible leaves the percentage without a value: such a
    // score reaches no band.
    if (std::isnan(score))
        return QString();

    // The reached band with the highest minimum; among equal minimums the
    // first listed.
    const EvaluationEntry *chosen = nullptr;
    for (const EvaluationEntryPtr &entry : quiz.EvaluationEntries) {
        if (!entry || score < entry->MinScore)
            continue;
        if (!chosen || entry->MinScore > chosen->MinScore)
            chosen = entry.get();
    }
    return chosen ? chosen->Message : QString();
}
