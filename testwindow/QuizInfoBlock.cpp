/*
 * Builds the quiz header from a fixed pixel design, then trims it to the quiz: Initialize deletes
 * each empty row through removeRow, which lifts every control below by the gap and shrinks the
 * panel, while fitName lets a long name grow its row downward. m_locks carries the rows along with
 * width changes and is followed before anything is measured. The count-down stores a start reading
 * in TimerStartMS, and each one-second tick derives whole elapsed seconds from it.
 */
#include "testwindow/QuizInfoBlock.h"

#include "common/FormattedText.h"
#include "common/LangConstants.h"
#include "common/Localizable.h"
#include "common/RuntimeException.h"
#include "common/StyledTextDrawing.h"
#include "common/TextMeasurer.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/Ticks.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/QuestionLayout.h"
#include "scoring/ScoringTexts.h"
#include "testwindow/TestPageLayout.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

// Each text fills its placeholders through ScoringTexts::ReplaceFirst: in the score text,
// replacing %x with 80 leaves the trailing percent sign, giving 80% before the points.
READER_LOCALIZABLE_TEXT(QuizInfoBlock, kQuizInfoBlock_TimeRemaining, "Time Remaining: %x minutes, %y seconds")
READER_LOCALIZABLE_TEXT(QuizInfoBlock, kQuizInfoBlock_Score, "%x% (%y points earned out of %z possible)")
READER_LOCALIZABLE_TEXT(QuizInfoBlock, kQuizInfoBlock_QuestionsCorrect, "%x questions correct out of %y possible")
READER_LOCALIZABLE_TEXT(QuizInfoBlock, kQuizInfoBlock_UngradedEssays, "%x ungraded essays. Not final score.")

namespace {

// The evaluation box: a grey fill in a one-pixel darker border.
class RectangleControl : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.fillRect(rect(), QColor(0xCC, 0xCC, 0xCC));
        g.setPen(QColor(0x7F, 0x7F, 0x7F));
        g.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Plain text format makes a quiz name or author show any markup literally; vertical centring is
// always added to the given horizontal alignment.
void setLabel(QLabel *label, const QString &text, bool bold, Qt::Alignment alignment, int size = 0)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(ReaderFont(QStringLiteral("System"), size, bold));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setText(text);
}

// The name row of the design: 20 pixels in from either side of the panel,
// and 30 high for its one line.
constexpr int kNameMargin = 20;
constexpr int kNameHeight = 30;

// The count-down's clock in microseconds: the controls' monotonic tick
// counter, sixty ticks a second, which is more than whole seconds need.
qint64 microseconds()
{
    // Multiplying before dividing keeps the fraction of a second: 90 ticks give 90000000 / 60 =
    // 1500000 microseconds.
    return Ticks::Now() * 1000000 / 60;
}

} // namespace

QuizInfoBlock::QuizInfoBlock(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuizInfoBlock"));
    // The design's height ends at the time row's bottom (102 + 20); the score and evaluation rows
    // lie below it, hidden until InitializeScore grows the panel.
    resize(640, 122);
    setFocusPolicy(Qt::NoFocus);

    rectEvaluation = place(new RectangleControl(this), "rectEvaluation", {20, 182, 600, 40}, {});
    rectEvaluation->hide();

    lblEvaluation = place(new CPStaticTextBig(this), "lblEvaluation", {28, 192, 584, 20}, {});
    setLabel(lblEvaluation, QString(), true, Qt::AlignHCenter);
    lblEvaluation->hide();

    lblQuizName = place(new WrappingLabel(this), "lblQuizName", {kNameMargin, 14, 600, kNameHeight},
                        EdgeLocks::LeftRight);
    setLabel(lblQuizName, QStringLiteral("Quiz Name"), false, Qt::AlignLeft, 24);

    lblAuthor = place(new CPStaticTextBig(this), "lblAuthor", {20, 50, 600, 20}, EdgeLocks::LeftRight);
    setLabel(lblAuthor, QStringLiteral("Author"), false, Qt::AlignLeft);

    lblTimeRemaining = place(new QLabel(this), "lblTimeRemaining", {20, 102, 600, 20}, EdgeLocks::LeftRight);
    setLabel(lblTimeRemaining, QStringLiteral("Timed Quiz"), true, Qt::AlignHCenter);

    canInstructions = place(new BackdropCanvas(this), "canInstructions", {20, 74, 600, 20}, EdgeLocks::LeftRight);

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(1000);
    connect(timTimer, &QTimer::timeout, this, &QuizInfoBlock::timTimer_Action);

    lblScore = place(new CPStaticTextBig(this), "lblScore", {20, 130, 300, 20}, EdgeLocks::LeftRight);
    setLabel(lblScore, kQuizInfoBlock_Score(), false, Qt::AlignLeft);
    lblScore->hide();

    lblQuestionsCorrect = place(new CPStaticTextBig(this), "lblQuestionsCorrect", {320, 130, 300, 20}, EdgeLocks::Right);
    setLabel(lblQuestionsCorrect, kQuizInfoBlock_QuestionsCorrect(), false, Qt::AlignRight);
    lblQuestionsCorrect->hide();

    lblUngradedEssays = place(new CPStaticTextBig(this), "lblUngradedEssays", {20, 154, 600, 20}, EdgeLocks::LeftRight);
    setLabel(lblUngradedEssays, kQuizInfoBlock_UngradedEssays(), true, Qt::AlignHCenter);
    QPalette red = lblUngradedEssays->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    lblUngradedEssays->setPalette(red);
    lblUngradedEssays->hide();

    btnTopDone = place(new CPPushButton(this), "btnTopDone", {531, 18, 90, 20}, EdgeLocks::Right);
    btnTopDone->setText(LangConstants::kGeneral_Done());
    btnTopDone->setAutoDefault(false);
    btnTopDone->hide();
    connect(btnTopDone, &QPushButton::clicked, this, &QuizInfoBlock::btnTopDone_Action);
}

// Gives each control its object name and design geometry and registers its locks, so later Follow
// calls move or stretch it with the panel's width.
template <class Control>
Control *QuizInfoBlock::place(Control *control, const char *name, const QRect &geometry, EdgeLocks::Edges locks)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    m_locks.Lock(control, locks);
    return control;
}

void QuizInfoBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rows take their new widths first; a height-only resize, such as fitName and the row removals
    // make, then skips refitting the name, so fitName is not entered from inside itself.
    m_locks.Follow();
    // The name's lines follow a new width.
    if (event->size().width() != event->oldSize().width())
        fitName();
}

void QuizInfoBlock::Initialize(const QuizPtr &quiz, const studentRecordPtr &student)
{
    if (!quiz)
        throw NilObjectException(QStringLiteral("QuizInfoBlock.Initialize: quiz is nil."));
    if (!student)
        throw NilObjectException(QStringLiteral("QuizInfoBlock.Initialize: student is nil."));
    // A hidden panel hears of a new width only when it shows: the rows
    // follow it before anything measures them.
    m_locks.Follow();

    if (!quiz->name.isEmpty()) {
        lblQuizName->setText(quiz->name);
        m_named = true;
        fitName();
    } else {
        // Removing the name lifts every control below y 14 by 50 - 14 = 36 pixels, bringing the
        // author row into the name's place.
        removeRow(lblQuizName, lblAuthor);
        // A quiz without a name never shows the top Done button.
        delete btnTopDone;
    }

    if (!quiz->author.isEmpty())
        lblAuthor->setText(quiz->author);
    else
        removeRow(lblAuthor, canInstructions);

    if (!quiz->moreInfo.isEmpty())
        showInstructions(quiz->moreInfo);
    else
        removeRow(canInstructions, lblTimeRemaining);

    if (quiz->timeLimit > 0) {
        // Period 1 counts the limit in minutes, anything else in seconds: 5 minutes give 300
        // seconds, and with 40 already used by the student 260 remain.
        const qint64 seconds = qint64(quiz->timeLimit) * (quiz->period == 1 ? 60 : 1);
        TimeLimitLength = TestPageLayout::Advance(TestPageLayout::Advance(0, seconds),
                                                  -qint64(student->TimeLimitAlreadyUsed));
    } else {
        // An untimed quiz drops the time row; TimeLimitLength 0 keeps StartTimer from ever running
        // the count-down.
        removeRow(lblTimeRemaining, lblScore);
        TimeLimitLength = 0;
    }
}

void QuizInfoBlock::showInstructions(const QString &text)
{
    const FormattedText instructions(text, FormattedText::PlainText);
    const int width = canInstructions->width();
    // Cut as a question text is: no taller than a picture can be.
    const int h = QuestionLayout::CutHeight(qint64(StyledTextDrawing::FormattedTextHeight(&instructions, width)) + 5);

    // A zero width or height yields a null image, which is left unpainted but still becomes the
    // backdrop.
    QImage picture(width, h, QImage::Format_RGB16);
    if (!picture.isNull()) {
        picture.fill(Qt::white);
        QPainter g(&picture);
        StyledTextDrawing::DrawFormattedText(&g, &instructions, 0, 2, width);
    }

    // d is what the canvas shrinks by; taller text makes it negative, so with h 45 the rows below
    // move down 25 and the panel grows 25.
    const int d = canInstructions->height() - h;
    MoveUpControls(canInstructions->y(), d);
    resize(this->width(), height() - d);
    canInstructions->SetBackdrop(picture);
    canInstructions->resize(width, h);
}

void QuizInfoBlock::fitName()
{
    // Before Initialize has named the quiz, or once the name row is gone, there is nothing to fit.
    if (!m_named || !lblQuizName)
        return;
    // The rows first follow the panel's width, the top Done button with them.
    m_locks.Follow();
    const QRect before = lblQuizName->geometry();
    std::optional<int> buttonLeft;
    // A hidden button leaves the name the full row; InitializeScore shows the button and then
    // refits.
    if (btnTopDone && !btnTopDone->isHidden())
        buttonLeft = btnTopDone->x();
    const int w = TestPageLayout::HeaderNameWidth(before.x(), width() - kNameMargin, buttonLeft);
    const WrappingLabel::Lines lines = lblQuizName->LinesAt(w);
    const int h = TestPageLayout::HeaderNameHeight(kNameHeight, lines.firstHeight, lines.height);
    const int grown = h - before.height();
    // Every row below the name moves by what it grew; the top Done button
    // stays beside its first line.
    MoveUpControls(before.bottom(), -grown);
    // The limit is the name's old bottom, so the top Done button, whose top lies above it, is not
    // moved.
    lblQuizName->setGeometry(before.x(), before.y(), w, h);
    if (grown != 0)
        resize(width(), TestPageLayout::Advance(height(), grown));
}

void QuizInfoBlock::removeRow(QWidget *row, QWidget *next)
{
    // The gap is measured from the next row's current top, so earlier removals are already
    // counted: author at 50 and instructions at 74 give 24.
    const int d = next->y() - row->y();
    MoveUpControls(row->y(), d);
    resize(width(), height() - d);
    // Deleting the row makes its QPointer member read null, which later code checks.
    delete row;
}

void QuizInfoBlock::MoveUpControls(int limit, int distance)
{
    // Closing a control changes the list; walk a copy and skip the gone.
    const QObjectList controls = children();
    for (QObject *child : controls) {
        auto *control = qobject_cast<QWidget *>(child);
        // Only child widgets strictly below the limit move; the control at the limit itself,
        // top-level children and the timer, which is no widget, stay.
        if (control && !control->isWindow() && control->y() > limit)
            control->move(control->x(), TestPageLayout::Advance(control->y(), -qint64(distance)));
    }
}

void QuizInfoBlock::DisplayLinear()
{
    m_linear = true;
    m_locks.Follow();
    // The 40 pixels keep the 20-pixel margin on either side; each score line then sits 4 pixels
    // under the one above.
    const int w = width() - 40;
    lblScore->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblScore->resize(w, lblScore->height());
    lblQuestionsCorrect->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblQuestionsCorrect->setGeometry(20, lblScore->y() + lblScore->height() + 4, w, lblQuestionsCorrect->height());
    lblUngradedEssays->move(lblUngradedEssays->x(),
                            lblQuestionsCorrect->y() + lblQuestionsCorrect->height() + 4);
}

void QuizInfoBlock::StartTimer()
{
    // An untimed quiz leaves m_started false, so TimeLimitLeft keeps answering the whole
    // allowance.
    if (TimeLimitLength <= 0)
        return;
    TimerStartMS = microseconds();
    m_started = true;
    timTimer->start();
    UpdateTimeRemaining();
}

qint64 QuizInfoBlock::elapsedSeconds() const
{
    // Integer division drops part-seconds: 2.9 seconds count as 2.
    return (microseconds() - TimerStartMS) / 1000000;
}

void QuizInfoBlock::UpdateTimeRemaining()
{
    if (m_expired)
        return;
    const qint64 elapsed = elapsedSeconds();
    // Expiry needs strictly more than the allowance: with 260 seconds the label reaches 0 minutes,
    // 0 seconds, and the signal comes once 261 whole seconds have passed.
    if (elapsed > TimeLimitLength) {
        timTimer->stop();
        m_expired = true;
        emit TimeExpired();
        return;
    }
    const qint64 remaining = TimeLimitLength - elapsed;
    // 125 seconds left read as 2 minutes, 5 seconds.
    QString text = ScoringTexts::ReplaceFirst(kQuizInfoBlock_TimeRemaining(), u"%x", QString::number(remaining / 60));
    text = ScoringTexts::ReplaceFirst(text, u"%y", QString::number(remaining % 60));
    if (lblTimeRemaining)
        lblTimeRemaining->setText(text);
}

qint32 QuizInfoBlock::TimeLimitLeft() const
{
    if (!m_started)
        return TimeLimitLength;
    return TestPageLayout::Advance(TimeLimitLength, -elapsedSeconds());
}

void QuizInfoBlock::StopTimer()
{
    timTimer->stop();
}

bool QuizInfoBlock::TimerRunning() const
{
    return timTimer->isActive();
}

// Each tick recomputes from the clock, so a late or skipped tick only delays the display.
void QuizInfoBlock::timTimer_Action()
{
    UpdateTimeRemaining();
}

void QuizInfoBlock::btnTopDone_Action()
{
    emit DoneButton();
}
