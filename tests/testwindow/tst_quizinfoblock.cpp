/*
 * Tests the quiz header. Empty name, author, instructions or time rows are removed and everything
 * below moves up. Instructions are measured, drawn to a backdrop and capped at the tallest picture
 * height. A long quiz name wraps and follows width changes, and the count-down is checked against
 * a controlled clock. For the whole test case, initTestCase installs m_measurer for text
 * measurement and a clock read from m_now. Each timing test sets m_now and then calls tick, so the
 * timer's handler runs at a known moment without the event loop.
 */
#include "FakeMeasurers.h"
#include "QuizNameChecks.h"
#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "common/StyledTextDrawing.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/Ticks.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/QuestionLayout.h"
#include "testwindow/QuizInfoBlock.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

class tst_QuizInfoBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void rowsRemovedWhenEmpty_data();
    void rowsRemovedWhenEmpty();
    void instructionsOfSeveralLines();
    void tallInstructionsAreCut_data();
    void tallInstructionsAreCut();
    void textsShownAsPlainText();
    void nameReadsWhole_data();
    void nameReadsWhole();
    void nameFollowsANewWidth();
    void missingQuizOrStudentRaises();

    void countDownFromTwoMinutes();
    void countDownDoesNotDrift();
    void allowance_data();
    void allowance();
    void timeLeftBeforeAndAfterTheStart();
    void stoppedCountDownNeverExpires();

    void narrowedForTheWordBank();
    void moveUpControlsKeepsTheLimit();
    void topDoneRaisesDoneButton();

private:
    // Fires the count-down timer as the event loop would: only while it runs.
    static void tick(QuizInfoBlock &header)
    {
        // Emitting timeout over a direct connection runs the header's handler at once; the
        // isActive check is what lets a stopped count-down see no more ticks.
        if (header.timTimer->isActive())
            QMetaObject::invokeMethod(header.timTimer, "timeout", Qt::DirectConnection);
    }
    static QString timeText(const QuizInfoBlock &header) { return header.lblTimeRemaining->text(); }
    static QString remaining(int minutes, int seconds)
    {
        return QStringLiteral("Time Remaining: %1 minutes, %2 seconds").arg(minutes).arg(seconds);
    }

    // Installed as the current text measurer for every test here, so the heights the tests compute
    // and the heights the header computes come from the same measurer.
    FixedWidthMeasurer m_measurer;
    // The fake present in microseconds; the clock turns it into ticks at 60 per second, so
    // 5'000'000 reads as 300 ticks.
    qint64 m_now = 0;
    std::unique_ptr<Ticks::ScopedClock> m_clock;
};

namespace {

// A false flag leaves the name or author empty, which the header treats as a row to remove; a time
// limit of 0 makes the quiz untimed, and with period 1 the limit counts minutes, any other period
// seconds.
QuizPtr quizWith(bool name, bool author, const QString &instructions, int timeLimit, int period = 1)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = name ? QStringLiteral("Rivers of Europe") : QString();
    quiz->author = author ? QStringLiteral("Ms. Ortega") : QString();
    quiz->moreInfo = instructions;
    quiz->timeLimit = timeLimit;
    quiz->period = period;
    return quiz;
}

} // namespace

void tst_QuizInfoBlock::initTestCase()
{
    // Text measured from here on goes through m_measurer, until cleanupTestCase clears it.
    TextMeasurer::SetCurrent(&m_measurer);
    // The tick clock, driven in microseconds.
    m_clock = std::make_unique<Ticks::ScopedClock>([this] { return m_now * 60 / 1'000'000; });
}

void tst_QuizInfoBlock::cleanupTestCase()
{
    m_clock.reset();
    TextMeasurer::SetCurrent(nullptr);
}

// --- Rows

void tst_QuizInfoBlock::rowsRemovedWhenEmpty_data()
{
    QTest::addColumn<bool>("name");
    QTest::addColumn<bool>("author");
    QTest::addColumn<bool>("instructions");
    QTest::addColumn<bool>("timed");
    // Tops of the rows that stay (-1: removed) and of the score row, and the
    // height, as they are with an instructions row 20 high.
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("height");

    // Each removed row pulls everything under it up by its step: without the name (36) the author
    // goes from 50 to 14 and the score from 130 to 94. In every row the height is 8 less than the
    // score's top, as 122 against 130.
    QTest::newRow("everything") << true << true << true << true << QList<int>{14, 50, 74, 102, 130} << 122;
    QTest::newRow("nothing") << false << false << false << false << QList<int>{-1, -1, -1, -1, 14} << 6;
    QTest::newRow("name only") << true << false << false << false << QList<int>{14, -1, -1, -1, 50} << 42;
    QTest::newRow("no name") << false << true << true << true << QList<int>{-1, 14, 38, 66, 94} << 86;
    QTest::newRow("no author") << true << false << true << true << QList<int>{14, -1, 50, 78, 106} << 98;
    QTest::newRow("no instructions") << true << true << false << true << QList<int>{14, 50, -1, 74, 102} << 94;
    QTest::newRow("untimed") << true << true << true << false << QList<int>{14, 50, 74, -1, 102} << 94;
    QTest::newRow("time only") << false << false << false << true << QList<int>{-1, -1, -1, 14, 42} << 34;
}

void tst_QuizInfoBlock::rowsRemovedWhenEmpty()
{
    QFETCH(bool, name);
    QFETCH(bool, author);
    QFETCH(bool, instructions);
    QFETCH(bool, timed);
    QFETCH(QList<int>, tops);
    QFETCH(int, height);

    const QString text = instructions ? QStringLiteral("Read carefully.") : QString();
    QuizInfoBlock header;
    // A limit of 0 makes the quiz untimed, which removes the time row.
    header.Initialize(quizWith(name, author, text, timed ? 10 : 0), std::make_shared<studentRecord>());

    // A one-line text is the measured height plus 5: everything below it
    // moves by that less the design's 20.
    int grown = 0;
    if (instructions) {
        const FormattedText measured(text, FormattedText::PlainText);
        // The instructions row grows by its measured height plus 5, less the design's 20; a
        // 16-high line gives a growth of 1.
        grown = StyledTextDrawing::FormattedTextHeight(&measured, 600) + 5 - 20;
        QCOMPARE(header.canInstructions->height(), 20 + grown);
    }
    const auto top = [&](QWidget *row, int index) {
        // Only the time and score rows, index 3 and 4, sit under the instructions and move with
        // its growth.
        const int expected = tops.at(index) < 0 ? -1 : tops.at(index) + (index > 2 ? grown : 0);
        // A removed row is a null pointer, read as top -1 to match the table's -1.
        return std::pair(row ? row->y() : -1, expected);
    };
    const auto [nameTop, nameExpected] = top(header.lblQuizName, 0);
    QCOMPARE(nameTop, nameExpected);
    const auto [authorTop, authorExpected] = top(header.lblAuthor, 1);
    QCOMPARE(authorTop, authorExpected);
    const auto [instructionsTop, instructionsExpected] = top(header.canInstructions, 2);
    QCOMPARE(instructionsTop, instructionsExpected);
    const auto [timeTop, timeExpected] = top(header.lblTimeRemaining, 3);
    QCOMPARE(timeTop, timeExpected);
    const auto [scoreTop, scoreExpected] = top(header.lblScore, 4);
    QCOMPARE(scoreTop, scoreExpected);
    QCOMPARE(header.height(), height + grown);
    // The rows below keep their design gaps to each other.
    QCOMPARE(header.lblUngradedEssays->y() - header.lblScore->y(), 24);
    // The evaluation rectangle sits 28 under the ungraded-essays line.
    QCOMPARE(header.rectEvaluation->y() - header.lblUngradedEssays->y(), 28);
    // Only a quiz with a name has the top Done button, and it stays hidden.
    QCOMPARE(header.btnTopDone != nullptr, name);
    if (header.btnTopDone)
        QVERIFY(header.btnTopDone->isHidden());
    // The time row waits for the count-down with its design text.
    if (timed)
        QCOMPARE(timeText(header), QStringLiteral("Timed Quiz"));
}

void tst_QuizInfoBlock::instructionsOfSeveralLines()
{
    const QString text = QStringLiteral("Read every question twice.\nWrite in full sentences.\n"
                                        "Check your spelling before you press Done.");
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, text, 5), std::make_shared<studentRecord>());

    const FormattedText measured(text, FormattedText::PlainText);
    const int h = StyledTextDrawing::FormattedTextHeight(&measured, 600) + 5;
    // Makes sure the three lines measure well past the 20-high design row, so the shifts checked
    // below are not trivially small.
    QVERIFY(h > 40);
    QCOMPARE(header.canInstructions->height(), h);
    // Every row under the instructions keeps its design top moved by h - 20.
    QCOMPARE(header.lblTimeRemaining->y(), 102 + h - 20);
    QCOMPARE(header.lblScore->y(), 130 + h - 20);
    QCOMPARE(header.height(), 122 + h - 20);

    // The canvas shows the drawn text as its backdrop, as wide as the canvas.
    const QImage picture = header.canInstructions->Backdrop();
    QCOMPARE(picture.size(), QSize(600, h));
    // The background is white, so one non-white pixel is enough to show that text was drawn.
    QVERIFY(picture.pixelColor(0, 0) == Qt::white);
    bool inked = false;
    for (int y = 0; y < picture.height() && !inked; ++y) {
        for (int x = 0; x < picture.width() && !inked; ++x)
            inked = picture.pixelColor(x, y) != Qt::white;
    }
    QVERIFY(inked);
}

void tst_QuizInfoBlock::tallInstructionsAreCut_data()
{
    QTest::addColumn<int>("extraLines");
    QTest::addColumn<bool>("cut");
    // Lines past the last one whose row still fits under the tallest
    // picture.
    QTest::newRow("just fits") << 0 << false;
    QTest::newRow("one line more") << 1 << true;
    // Far past the maximum, the height is still cut to it.
    QTest::newRow("twenty thousand lines") << 20000 << true;
}

void tst_QuizInfoBlock::tallInstructionsAreCut()
{
    QFETCH(int, extraLines);
    QFETCH(bool, cut);
    const FormattedText oneLine(QStringLiteral("Read."), FormattedText::PlainText);
    const int lineHeight = StyledTextDrawing::FormattedTextHeight(&oneLine, 600);
    QVERIFY(lineHeight > 0);
    // The most lines whose height plus the 5 margin stays within the maximum: with a 16-high line
    // and a maximum of 400, 24 lines fit, giving 389.
    const int fitting = (QuestionLayout::kMaxPictureHeight - 5) / lineHeight;
    QStringList lines;
    for (int i = 0; i < fitting + extraLines; ++i)
        lines << QStringLiteral("Read.");
    const QString text = lines.join(QLatin1Char('\n'));

    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, text, 5), std::make_shared<studentRecord>());
    // A cut row is exactly the maximum height; one that fits is its lines plus the 5 margin, the
    // same formula the header applies.
    const int h = cut ? QuestionLayout::kMaxPictureHeight : fitting * lineHeight + 5;
    QCOMPARE(header.canInstructions->height(), h);
    QCOMPARE(header.canInstructions->Backdrop().size(), QSize(600, h));
    // The rows below follow the cut row.
    QCOMPARE(header.lblTimeRemaining->y(), 102 + h - 20);
    QCOMPARE(header.height(), 122 + h - 20);
}

void tst_QuizInfoBlock::textsShownAsPlainText()
{
    auto quiz = quizWith(true, true, QString(), 0);
    quiz->name = QStringLiteral("<b>Rivers</b> & <i>lakes</i>");
    quiz->author = QStringLiteral("<a href=\"http://example.com\">me</a>");
    QuizInfoBlock header;
    header.Initialize(quiz, std::make_shared<studentRecord>());
    // The text comes back unchanged and in plain format, so tags and entities show as written and
    // are not rendered.
    QCOMPARE(header.lblQuizName->text(), quiz->name);
    QCOMPARE(header.lblQuizName->textFormat(), Qt::PlainText);
    QCOMPARE(header.lblAuthor->textFormat(), Qt::PlainText);
}

void tst_QuizInfoBlock::nameReadsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");

    // Each name is checked at the full width and at the width left beside a word bank, 180 less.
    for (const auto &[row, name] : QuizNameChecks::Names()) {
        QTest::addRow("%s", row) << name << 640;
        QTest::addRow("%s, beside the word bank", row) << name << 460;
    }
}

void tst_QuizInfoBlock::nameReadsWhole()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    // Makes sure the name texts are still 200 characters long, which the wrapping check below
    // relies on.
    QCOMPARE(QuizNameChecks::kWords.size(), 200);
    QCOMPARE(QuizNameChecks::kLongWord.size(), 200);

    auto quiz = quizWith(true, true, QString(), 10);
    quiz->name = name;
    QuizInfoBlock header;
    header.resize(width, header.height());
    header.Initialize(quiz, std::make_shared<studentRecord>());

    const QString problems = QuizNameChecks::Problems(header);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));

    // The name keeps its place and width; a name of one line keeps the
    // design's height, a longer one is as high as its lines need, no higher.
    QLabel *label = header.lblQuizName;
    QCOMPARE(label->geometry().topLeft(), QPoint(20, 14));
    // The label leaves a 20 margin on each side: 640 gives 600 and 460 gives 420.
    QCOMPARE(label->width(), width - 40);
    const QList<QuizNameChecks::Line> lines = QuizNameChecks::LaidOut(*label);
    qreal needed = 0;
    for (const QuizNameChecks::Line &line : lines)
        needed += line.height;
    if (lines.size() == 1)
        QCOMPARE(label->height(), 30);
    else
        QVERIFY2(label->height() - needed <= 30 - lines.first().height + 1,
                 qPrintable(QStringLiteral("%1 high for %2 lines of %3 pixels")
                                .arg(label->height())
                                .arg(lines.size())
                                .arg(needed)));
    // A 200-character name cannot fit on one line at either width.
    if (name.size() == 200)
        QVERIFY(lines.size() > 1);

    // Every row below moves down by what the name grew; the top Done button
    // stays beside its first line.
    const int grown = label->height() - 30;
    // With no instructions row, the design tops are author 50, time 74, score 102, essays 126 and
    // evaluation 154, all shifted by the name's growth.
    QCOMPARE(header.lblAuthor->y(), 50 + grown);
    QCOMPARE(header.lblTimeRemaining->y(), 74 + grown);
    QCOMPARE(header.lblScore->y(), 102 + grown);
    QCOMPARE(header.lblUngradedEssays->y(), 126 + grown);
    QCOMPARE(header.rectEvaluation->y(), 154 + grown);
    QCOMPARE(header.height(), 94 + grown);
    // The button stays 109 from the right edge and at 18 from the top however tall the name gets:
    // at 640 wide that is x 531.
    QCOMPARE(header.btnTopDone->geometry(), QRect(width - 109, 18, 90, 20));
}

void tst_QuizInfoBlock::nameFollowsANewWidth()
{
    auto quiz = quizWith(true, true, QString(), 10);
    quiz->name = QuizNameChecks::kWords;
    QuizInfoBlock header;
    header.Initialize(quiz, std::make_shared<studentRecord>());
    header.show();
    // The name's height at the default width, which has to come back exactly after the round trip.
    const int wide = header.lblQuizName->height();

    // Narrower, as beside a word bank: more lines, and the rows below follow.
    header.resize(460, header.height());
    QString problems = QuizNameChecks::Problems(header);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    // 460 less the two 20 margins.
    QCOMPARE(header.lblQuizName->width(), 420);
    QVERIFY(header.lblQuizName->height() > wide);
    QCOMPARE(header.lblAuthor->y(), 50 + header.lblQuizName->height() - 30);
    QCOMPARE(header.height(), 94 + header.lblQuizName->height() - 30);

    // And back.
    header.resize(640, header.height());
    problems = QuizNameChecks::Problems(header);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    QCOMPARE(header.lblQuizName->geometry(), QRect(20, 14, 600, wide));
    QCOMPARE(header.lblAuthor->y(), 50 + wide - 30);
    QCOMPARE(header.height(), 94 + wide - 30);
}

void tst_QuizInfoBlock::missingQuizOrStudentRaises()
{
    QuizInfoBlock header;
    // Either a null quiz or a null student throws.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, header.Initialize(nullptr, std::make_shared<studentRecord>()));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, header.Initialize(quizWith(true, true, QString(), 2), nullptr));
}

// --- The count-down

void tst_QuizInfoBlock::countDownFromTwoMinutes()
{
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, QString(), 2, 1), std::make_shared<studentRecord>());
    // 2 with period 1 counts minutes: 120 seconds.
    QCOMPARE(header.TimeLimitLength, 120);
    QSignalSpy expired(&header, &QuizInfoBlock::TimeExpired);

    m_now = 5'000'000;
    // Starts at 5 seconds on the fake clock, so every step below is measured from there.
    header.StartTimer();
    QVERIFY(header.TimerRunning());
    QCOMPARE(header.timTimer->interval(), 1000);
    // Shown at once, without waiting for the first tick.
    QCOMPARE(timeText(header), remaining(2, 0));

    // Microseconds after the start, with the line they should show. Elapsed time counts in whole
    // seconds rounded down, so 1'999'999 still reads 1:59, and 0:00 lasts through the whole second
    // after 120 s without expiring.
    const struct
    {
        qint64 after;
        int minutes;
        int seconds;
    } steps[] = {{1'000'000, 1, 59}, {1'999'999, 1, 59}, {61'000'000, 0, 59}, {120'000'000, 0, 0},
                 {120'999'999, 0, 0}};
    for (const auto &step : steps) {
        m_now = 5'000'000 + step.after;
        tick(header);
        QCOMPARE(timeText(header), remaining(step.minutes, step.seconds));
    }
    QCOMPARE(expired.count(), 0);

    // The first tick after 121 seconds ends the count-down, once.
    m_now = 5'000'000 + 121'000'000;
    tick(header);
    QCOMPARE(expired.count(), 1);
    QVERIFY(!header.TimerRunning());
    QCOMPARE(timeText(header), remaining(0, 0));
    // These ticks find the timer stopped and do nothing.
    for (int i = 0; i < 3; ++i) {
        m_now += 1'000'000;
        tick(header);
    }
    // Even a tick that was already queued raises nothing more.
    header.UpdateTimeRemaining();
    QCOMPARE(expired.count(), 1);
    // By now 124 seconds have passed since the start, so 120 less that is below zero.
    QVERIFY(header.TimeLimitLeft() < 0);
}

void tst_QuizInfoBlock::countDownDoesNotDrift()
{
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, QString(), 2, 1), std::make_shared<studentRecord>());
    m_now = 0;
    header.StartTimer();
    // Ticks that came late or not at all: the line follows the clock.
    m_now = 100'500'000;
    tick(header);
    // 100.5 s counts as 100 whole seconds, and 120 - 100 leaves 0:20, however many ticks were
    // missed.
    QCOMPARE(timeText(header), remaining(0, 20));
}

void tst_QuizInfoBlock::allowance_data()
{
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");

    constexpr int most = std::numeric_limits<qint32>::max();
    constexpr int least = std::numeric_limits<qint32>::min();
    // 10 minutes make 600 seconds.
    QTest::newRow("minutes") << 10 << 1 << 0 << 600 << remaining(10, 0);
    // Period 0 counts seconds: 90 reads as 1 minute 30.
    QTest::newRow("seconds keep the plural") << 90 << 0 << 0 << 90 << remaining(1, 30);
    QTest::newRow("any other period is seconds") << 45 << 7 << 0 << 45 << remaining(0, 45);
    // Time used is in seconds and comes off the allowance: 600 - 30 = 570, shown as 9:30.
    QTest::newRow("time used before") << 10 << 1 << 30 << 570 << remaining(9, 30);
    // Products and differences of the quiz's numbers saturate.
    QTest::newRow("the longest limit in minutes") << most << 1 << 0 << most << remaining(most / 60, most % 60);
    // most - least would overflow; the length saturates to most.
    QTest::newRow("a negative time used") << most << 0 << least << most << remaining(most / 60, most % 60);
    // 60 - 60 leaves 0: the time row keeps its design text and no count-down runs.
    QTest::newRow("everything used") << 1 << 1 << 60 << 0 << QStringLiteral("Timed Quiz");
    // The length goes negative, 60 - most, and counts as nothing left.
    QTest::newRow("more than everything used") << 1 << 1 << most << 60 - most << QStringLiteral("Timed Quiz");
}

void tst_QuizInfoBlock::allowance()
{
    QFETCH(int, timeLimit);
    QFETCH(int, period);
    QFETCH(int, used);
    QFETCH(int, length);
    QFETCH(QString, shown);

    auto student = std::make_shared<studentRecord>();
    student->TimeLimitAlreadyUsed = used;
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, QString(), timeLimit, period), student);
    QCOMPARE(header.TimeLimitLength, length);
    m_now = 0;
    header.StartTimer();
    QCOMPARE(timeText(header), shown);
    // Nothing left to count: no count-down starts.
    QCOMPARE(header.TimerRunning(), length > 0);
}

void tst_QuizInfoBlock::timeLeftBeforeAndAfterTheStart()
{
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, QString(), 10, 1), std::make_shared<studentRecord>());
    // 7000 seconds on the fake clock; before StartTimer the clock does not matter.
    m_now = 7'000'000'000;
    // Before the count-down starts, the whole allowance is left.
    QCOMPARE(header.TimeLimitLeft(), 600);
    header.StartTimer();
    m_now += 150'900'000;
    // 150.9 seconds count as 150, and 600 - 150 = 450.
    QCOMPARE(header.TimeLimitLeft(), 450);
}

void tst_QuizInfoBlock::stoppedCountDownNeverExpires()
{
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, QString(), 1, 1), std::make_shared<studentRecord>());
    QSignalSpy expired(&header, &QuizInfoBlock::TimeExpired);
    m_now = 0;
    header.StartTimer();
    header.StopTimer();
    QVERIFY(!header.TimerRunning());
    // 1000 seconds later, far past the 60-second limit, but the tick finds the timer stopped.
    m_now = 1'000'000'000;
    tick(header);
    QCOMPARE(expired.count(), 0);

    // An untimed quiz starts nothing.
    QuizInfoBlock untimed;
    untimed.Initialize(quizWith(true, true, QString(), 0), std::make_shared<studentRecord>());
    // A limit of 0 leaves nothing to count.
    untimed.StartTimer();
    QVERIFY(!untimed.TimerRunning());
}

// --- Arrangement

void tst_QuizInfoBlock::narrowedForTheWordBank()
{
    // The window narrows the header, calls DisplayLinear and then Initialize,
    // all before the header is shown.
    QuizInfoBlock header;
    // The default width is 640, so the header becomes 460 wide and rows locked to both edges
    // become 420.
    header.resize(header.width() - 180, header.height());
    header.DisplayLinear();

    // Rows locked to both edges narrow; those locked right move left.
    QCOMPARE(header.lblQuizName->geometry(), QRect(20, 14, 420, 30));
    QCOMPARE(header.canInstructions->width(), 420);
    // Locked to the right edge: 460 - 109 = 351, the same distance from the right as at full
    // width.
    QCOMPARE(header.btnTopDone->geometry(), QRect(351, 18, 90, 20));
    // The evaluation rectangle keeps its full 600 width.
    QCOMPARE(header.rectEvaluation->geometry(), QRect(20, 182, 600, 40));
    // The score lines one under the other, centred.
    QCOMPARE(header.lblScore->geometry(), QRect(20, 130, 420, 20));
    QCOMPARE(header.lblScore->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(header.lblQuestionsCorrect->geometry(), QRect(20, 154, 420, 20));
    QCOMPARE(header.lblQuestionsCorrect->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(header.lblUngradedEssays->y(), 178);
    QCOMPARE(header.height(), 122);

    // Instructions are drawn at the narrower width.
    header.Initialize(quizWith(true, true, QStringLiteral("Read carefully."), 0), std::make_shared<studentRecord>());
    // Because the narrowing came first, the instructions are drawn at the canvas's 420 and not at
    // 600.
    QCOMPARE(header.canInstructions->Backdrop().width(), 420);

    // A shown header follows a new width at once.
    QuizInfoBlock shown;
    shown.show();
    shown.resize(shown.width() - 180, shown.height());
    // Without DisplayLinear the score lines stay side by side: questions correct keeps the score's
    // row at 130, and its right edge at 440 follows the 180-pixel narrowing.
    QCOMPARE(shown.lblQuestionsCorrect->geometry(), QRect(140, 130, 300, 20));
    QCOMPARE(shown.lblAuthor->width(), 420);
}

void tst_QuizInfoBlock::moveUpControlsKeepsTheLimit()
{
    QuizInfoBlock header;
    // Rows below y 50 move up by 10: instructions go from 74 to 64, while the author at exactly 50
    // and the name at 14 stay, so a row on the limit is not moved.
    header.MoveUpControls(50, 10);
    QCOMPARE(header.lblAuthor->y(), 50);
    QCOMPARE(header.canInstructions->y(), 64);
    QCOMPARE(header.lblQuizName->y(), 14);
    // A negative amount moves rows down: with the limit at 60 the instructions return from 64 to
    // 74, and the author at 50 is above the limit.
    header.MoveUpControls(60, -10);
    QCOMPARE(header.canInstructions->y(), 74);
    QCOMPARE(header.lblAuthor->y(), 50);
}

void tst_QuizInfoBlock::topDoneRaisesDoneButton()
{
    QuizInfoBlock header;
    header.Initialize(quizWith(true, true, QString(), 0), std::make_shared<studentRecord>());
    QSignalSpy done(&header, &QuizInfoBlock::DoneButton);
    header.show();
    // Initialize leaves the button hidden, and it must be shown before the click can reach it.
    header.btnTopDone->show();
    QTest::mouseClick(header.btnTopDone, Qt::LeftButton);
    // One click gives exactly one DoneButton signal.
    QCOMPARE(done.count(), 1);
}

QTEST_MAIN(tst_QuizInfoBlock)
#include "tst_quizinfoblock.moc"
