#pragma once

#include "controls/EdgeLocks.h"
#include "controls/WrappingLabel.h"
#include "model/Quiz.h"

#include <QPointer>
#include <QWidget>

class CPPushButton;
class CPStaticTextBig;
class BackdropCanvas;
class QLabel;
class QTimer;

// The header at the top of the test window's page: the quiz's name, its
// author, its instructions and, for a timed quiz, the count-down. It lays
// itself out: it starts from a fixed design of rows (name 14, author 50,
// instructions 74, time 102, score 130, ungraded essays 154, evaluation 182)
// and removes every row the quiz has nothing for, closing the gap, so that
// its height fits its content. The quiz's name reads whole: a name wider
// than its row's one line wraps onto the lines it needs, and the rows below
// move down by what it takes; where the top Done button shows, the name ends
// left of it. The owner sets its left, top and width, calls Initialize and
// reads its height.
//
// The count-down measures time from its start reading of the controls'
// monotonic clock (Ticks::Now), never by counting timer ticks: late or
// skipped ticks do not make it drift.
class QuizInfoBlock : public QWidget
{
    Q_OBJECT

public:
    explicit QuizInfoBlock(QWidget *parent = nullptr);

    // Fills and lays out the header for one attempt and sets
    // TimeLimitLength. A missing quiz or student raises NilObjectException.
    void Initialize(const QuizPtr &quiz, const studentRecordPtr &student);
    // One tick of the count-down: shows the time left, or, once more than
    // TimeLimitLength seconds have passed, stops the timer and raises
    // TimeExpired (once).
    void UpdateTimeRemaining();
    // Turns the header into the score display once the quiz has ended: stops
    // the count-down, removes the instructions and time rows and shows the
    // score lines, the ungraded-essays warning and the evaluation message
    // that apply; the header's height changes by what they take. The scores
    // are read before anything changes, so a failing read leaves the header
    // as it was. A missing student or quiz raises NilObjectException.
    void InitializeScore(studentRecord *student);
    // The message of the best score band the student reached (points or
    // percentage, as the quiz's EvaluateOption says), or the empty text. A
    // score that is not a number reaches no band.
    static QString GetEvaluation(Quiz &quiz, studentRecord &student);
    // Moves up by distance every control whose top is greater than limit (a
    // negative distance moves them down).
    void MoveUpControls(int limit, int distance);
    // The narrow arrangement of the score lines used beside the word bank:
    // one under the other, centred. Called before Initialize.
    void DisplayLinear();
    // Starts the count-down when TimeLimitLength is positive.
    void StartTimer();
    // Seconds still allowed, negative once the time is over; before the
    // count-down has started, the whole allowance.
    qint32 TimeLimitLeft() const;
    void StopTimer();
    bool TimerRunning() const;

    static QString kQuizInfoBlock_TimeRemaining();
    static QString kQuizInfoBlock_Score();
    static QString kQuizInfoBlock_QuestionsCorrect();
    static QString kQuizInfoBlock_UngradedEssays();

    // Seconds allowed for this attempt.
    qint32 TimeLimitLength = 0;
    // The clock reading taken by StartTimer, in microseconds.
    qint64 TimerStartMS = 0;

    // The controls, in creation order; a row that Initialize removed is
    // closed and reads nullptr from then on.
    QPointer<QWidget> rectEvaluation;
    QPointer<CPStaticTextBig> lblEvaluation;
    QPointer<WrappingLabel> lblQuizName;
    QPointer<CPStaticTextBig> lblAuthor;
    QPointer<QLabel> lblTimeRemaining;
    QPointer<BackdropCanvas> canInstructions;
    QTimer *timTimer = nullptr;
    QPointer<CPStaticTextBig> lblScore;
    QPointer<CPStaticTextBig> lblQuestionsCorrect;
    QPointer<CPStaticTextBig> lblUngradedEssays;
    QPointer<CPPushButton> btnTopDone;

signals:
    // The allowed time has run out.
    void TimeExpired();
    // The top Done button was pressed.
    void DoneButton();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:

    void timTimer_Action();
    void btnTopDone_Action();
    // Removes row, whose next row down is next, and closes the gap.
    void removeRow(QWidget *row, QWidget *next);
    // Removes a row that lies 8 pixels above the next one, closing its gap.
    void closeScoreGap(QWidget *row);
    // The score rows where the design has them (scoreRow and essaysRow say
    // which show), and the narrow arrangement's column of rows.
    void showRowsAsDesigned(bool scoreRow, bool essaysRow);
    // stackRows answers the top for the evaluation box below its rows.
    int stackRows(bool scoreRow, bool essaysRow);
    void showEvaluation(const QString &message, int top);
    void showInstructions(const QString &text);
    // Sizes the name's label to its lines at the room its row leaves (left
    // of the top Done button where that shows) and moves the rows below by
    // what the label's height changed.
    void fitName();
    qint64 elapsedSeconds() const;
    template <class Control>
    Control *place(Control *control, const char *name, const QRect &geometry, EdgeLocks::Edges locks);

    EdgeLocks m_locks{this};
    bool m_started = false;
    bool m_expired = false;
    // DisplayLinear has arranged the score rows one under the other.
    bool m_linear = false;
    // Initialize has put the quiz's name in its row.
    bool m_named = false;
};
