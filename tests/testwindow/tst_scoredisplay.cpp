/*
 * Qt Test suite for how QuizInfoBlock turns its in-progress header into a score display. Most
 * tests build a quiz and one answering student with attempt(), call Initialize, sometimes
 * StartTimer or DisplayLinear, and then InitializeScore. They check which rows remain, what text
 * they show, where they sit, and how tall the header becomes. InitializeScore must stop the timer,
 * delete the instructions and time rows, and show the score lines, the ungraded-essay warning, the
 * evaluation box and the top Done button. The static GetEvaluation, which picks the evaluation
 * band, is tested on its own. initTestCase installs a fixed-width text measurer, a 12-pixel font
 * and a clock fixed at zero for the whole run, and cleanupTestCase undoes them.
 */
#include "FakeMeasurers.h"
#include "QuizNameChecks.h"
#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "controls/CPPushButton.h"
#include "controls/CPStaticTextBig.h"
#include "controls/Ticks.h"
#include "model/EvaluationEntry.h"
#include "model/questionRecord.h"
#include "model/studentRecord.h"
#include "questionview/BackdropCanvas.h"
#include "testwindow/QuizInfoBlock.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

// Every slot with a _data partner runs once for each row that partner adds, reading the row's
// columns with QFETCH.
class tst_ScoreDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void scoreLines_data();
    void scoreLines();
    void headerGrowth_data();
    void headerGrowth();
    void longMessageWrapsInsideItsBox();
    void topDoneOnlyWithAName_data();
    void topDoneOnlyWithAName();
    void nameEndsLeftOfTopDone_data();
    void nameEndsLeftOfTopDone();
    void failuresLeaveTheHeaderAsItWas();

    void narrowRowsStackInsideTheHeader_data();
    void narrowRowsStackInsideTheHeader();

    void evaluation_data();
    void evaluation();

private:
    // Installed as the current TextMeasurer for the whole run, so widths in every layout follow a
    // predictable rule; longMessageWrapsInsideItsBox also calls it directly.
    FixedWidthMeasurer m_measurer;
    // The application font from before the suite, kept so cleanupTestCase can put it back.
    QFont m_font;
    // Lives until cleanupTestCase; while it exists the clock it was given returns 0 on every call.
    std::unique_ptr<Ticks::ScopedClock> m_clock;
};

namespace {

// Fits on one line of the evaluation label.
const QString kShort = QStringLiteral("Well done");
// Wider than the evaluation label, which forces the label to wrap over several lines.
const QString kLong = QStringLiteral("You reached the highest band of this quiz: read the notes on the essays "
                                     "before the next lesson and bring your questions along.");

// A quiz and the only student added to it.
struct Attempt
{
    QuizPtr quiz;
    studentRecordPtr student;
};

// A timed quiz with name (unless nameless), author and instructions, and one
// student who answered it. Its questions by letter: R a one-point multiple
// choice answered right, W one answered wrong, Z one answered right that is
// worth nothing, E an essay worth five that waits for grading, S a survey
// worth nothing. With a message, the quiz has one band that every points
// total reaches (minimum 0), with that message.
Attempt attempt(const QString &questions, const QString &message = QString(), bool named = true)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = named ? QStringLiteral("Rivers of Europe") : QString();
    quiz->author = QStringLiteral("Ms. Ortega");
    quiz->moreInfo = QStringLiteral("Read every question twice.");
    quiz->timeLimit = 10;
    quiz->period = 1;
    // The student exists before the questions, so each answer below can be recorded against the
    // new question's index.
    studentRecordPtr student = quiz->AddStudent();
    for (const QChar kind : questions) {
        questionRecordPtr q = quiz->AddQuestion();
        switch (kind.unicode()) {
        case 'R':
        case 'W':
        case 'Z':
            q->questionType = questionRecord::MultipleChoice;
            // The right answer is choice 1, so R and Z record 1 and W records 2, which is marked
            // wrong.
            q->MCCorrectAnswer = 1;
            q->pointValue = kind == u'Z' ? 0 : 1;
            student->SetMCAnswerGiven(q->index, kind == u'W' ? 2 : 1);
            break;
        case 'E':
            q->questionType = questionRecord::Essay;
            q->pointValue = 5;
            // An essay gets an answer but no grade, so it counts as ungraded.
            student->SetTGAnswerGiven(q->index, QStringLiteral("It flows east."));
            break;
        case 'S':
            q->questionType = questionRecord::Survey;
            q->pointValue = 0;
            q->SurveyChoices = QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
            student->SetSVAnswerGiven(q->index, 0);
            break;
        }
    }
    // EvaluateOption 0 compares points, and every total is at least 0, so the single band is
    // always reached.
    if (!message.isEmpty()) {
        quiz->EvaluateOption = 0;
        quiz->EvaluationEntries = {std::make_shared<EvaluationEntry>(0, message)};
    }
    return {quiz, student};
}

int bottom(const QWidget *w)
{
    // First pixel row below the widget, in its parent's coordinates.
    return w->y() + w->height();
}

bool shown(const QWidget *w)
{
    // A null pointer counts as not shown, so rows that InitializeScore may have deleted can still
    // be checked.
    return w && !w->isHidden();
}

// The design's removals of the instructions and time rows, as the score
// display makes them: each row's height and its 8-pixel gap.
int removedRows(const QuizInfoBlock &header)
{
    // Subtracting this from a position read before InitializeScore gives where that position lands
    // after it.
    return header.canInstructions->height() + 8 + header.lblTimeRemaining->height() + 8;
}

} // namespace

void tst_ScoreDisplay::initTestCase()
{
    // Installed before any widget is built, so every layout uses this measurer.
    TextMeasurer::SetCurrent(&m_measurer);
    // Sizes in pixels, so the fixed-width measurer sees a size.
    m_font = QApplication::font();
    QFont font = m_font;
    font.setPixelSize(12);
    QApplication::setFont(font);
    // Keeps any time shown by the header fixed for the whole run.
    m_clock = std::make_unique<Ticks::ScopedClock>([] { return qint64(0); });
}

void tst_ScoreDisplay::cleanupTestCase()
{
    // Undone in reverse order of initTestCase.
    m_clock.reset();
    QApplication::setFont(m_font);
    TextMeasurer::SetCurrent(nullptr);
}

// --- The score lines

void tst_ScoreDisplay::scoreLines_data()
{
    QTest::addColumn<QString>("questions");
    // Empty: the line is not shown.
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("essays");

    // RRW: 2 of 3 one-point questions right, 2/3 = 66.7%.
    QTest::newRow("2 of 3 points") << "RRW" << "66.7% (2 points earned out of 3 possible)"
                                   << "2 questions correct out of 3 possible" << QString();
    // R and W give 1 of 2 points, 50%. The two essays and the survey add nothing possible, and
    // each ungraded essay is counted in the warning.
    QTest::newRow("essays and surveys are not judged")
        << "RWEES" << "50% (1 points earned out of 2 possible)" << "1 questions correct out of 2 possible"
        << "2 ungraded essays. Not final score.";
    // Z questions are worth 0, so nothing is possible and no line is shown.
    QTest::newRow("no points possible") << "ZZ" << QString() << QString() << QString();
    QTest::newRow("no points possible, an ungraded essay")
        << "ZE" << QString() << QString() << "1 ungraded essays. Not final score.";
}

void tst_ScoreDisplay::scoreLines()
{
    QFETCH(QString, questions);
    QFETCH(QString, score);
    QFETCH(QString, correct);
    QFETCH(QString, essays);

    const Attempt a = attempt(questions);
    QuizInfoBlock header;
    header.Initialize(a.quiz, a.student);
    // Taken before InitializeScore: the score row should move up by exactly the removed rows.
    const int scoreTop = header.lblScore->y() - removedRows(header);
    // Started so the test can see InitializeScore stop it.
    header.StartTimer();
    QVERIFY(header.TimerRunning());

    header.InitializeScore(a.student.get());

    // The count-down and the instructions are gone for good.
    QVERIFY(!header.TimerRunning());
    QVERIFY(!header.canInstructions);
    QVERIFY(!header.lblTimeRemaining);

    QCOMPARE(shown(header.lblScore), !score.isEmpty());
    QCOMPARE(shown(header.lblQuestionsCorrect), !correct.isEmpty());
    QCOMPARE(shown(header.lblUngradedEssays), !essays.isEmpty());
    if (!score.isEmpty()) {
        QCOMPARE(header.lblScore->text(), score);
        QCOMPARE(header.lblQuestionsCorrect->text(), correct);
        QCOMPARE(header.lblScore->y(), scoreTop);
        // Questions correct shares the score row.
        QCOMPARE(header.lblQuestionsCorrect->y(), scoreTop);
    }
    if (!essays.isEmpty()) {
        QCOMPARE(header.lblUngradedEssays->text(), essays);
        // Without a score line the warning takes its place.
        QCOMPARE(header.lblUngradedEssays->y(), score.isEmpty() ? scoreTop : scoreTop + 24);
        // The warning is red and bold.
        QCOMPARE(header.lblUngradedEssays->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        QVERIFY(header.lblUngradedEssays->font().bold());
    }
}

// --- The header's height

void tst_ScoreDisplay::headerGrowth_data()
{
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("message");
    // Text rows shown: the score row (with questions correct) and the
    // ungraded-essays warning.
    QTest::addColumn<int>("rows");

    // Each row in the rows column adds 28 pixels to the header.
    QTest::newRow("score row") << "RRW" << QString() << 1;
    QTest::newRow("score and essays rows") << "RE" << QString() << 2;
    QTest::newRow("essays row only") << "ZE" << QString() << 1;
    QTest::newRow("nothing to show") << "ZZ" << QString() << 0;
    QTest::newRow("score row and evaluation") << "RRW" << kShort << 1;
    QTest::newRow("every row") << "RE" << kShort << 2;
    QTest::newRow("essays row and evaluation") << "ZE" << kShort << 1;
    // Nothing is possible, yet the evaluation still shows, since the band compares points (0
    // reaches 0); no text row is added.
    QTest::newRow("evaluation only") << "Z" << kShort << 0;
}

void tst_ScoreDisplay::headerGrowth()
{
    QFETCH(QString, questions);
    QFETCH(QString, message);
    QFETCH(int, rows);

    const Attempt a = attempt(questions, message);
    QuizInfoBlock header;
    header.Initialize(a.quiz, a.student);
    // The height expected once the instructions and time rows are gone, before anything is added.
    const int before = header.height() - removedRows(header);

    header.InitializeScore(a.student.get());

    // Example: RE shows two rows, so before + 56.
    int expected = before + 28 * rows;
    QCOMPARE(shown(header.rectEvaluation), !message.isEmpty());
    QCOMPARE(shown(header.lblEvaluation), !message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(header.lblEvaluation->text(), message);
        const int box = header.rectEvaluation->height();
        // The label's ideal height plus 10 pixels of padding above and below.
        QCOMPARE(box, General::IdealHeight(header.lblEvaluation) + 20);
        QCOMPARE(header.lblEvaluation->y(), header.rectEvaluation->y() + 10);
        QCOMPARE(header.lblEvaluation->height(), box - 20);
        // The box and an 8-pixel gap above it.
        expected += box + 8;
        // Below the rows shown, inside the header.
        for (const QWidget *row : {header.lblScore.data(), header.lblUngradedEssays.data()}) {
            if (shown(row))
                QVERIFY(header.rectEvaluation->y() > bottom(row));
        }
        QVERIFY(bottom(header.rectEvaluation) <= header.height());
    }
    QCOMPARE(header.height(), expected);
}

void tst_ScoreDisplay::longMessageWrapsInsideItsBox()
{
    const Attempt a = attempt(QStringLiteral("RRW"), kLong);
    QuizInfoBlock header;
    header.Initialize(a.quiz, a.student);
    header.InitializeScore(a.student.get());

    // Longer than a line of the box: it wraps, and the box holds every line.
    const int line = m_measurer.TextHeight(header.lblEvaluation->font());
    // Proves the message cannot fit on one line of the label.
    QVERIFY(m_measurer.StringWidth(header.lblEvaluation->font(), kLong) > header.lblEvaluation->width());
    QVERIFY(header.lblEvaluation->wordWrap());
    QVERIFY(header.lblEvaluation->height() >= 2 * line);
    QVERIFY(header.rectEvaluation->geometry().contains(header.lblEvaluation->geometry()));
    QVERIFY(bottom(header.rectEvaluation) <= header.height());
}

void tst_ScoreDisplay::topDoneOnlyWithAName_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("named") << true;
    QTest::newRow("no name") << false;
}

void tst_ScoreDisplay::topDoneOnlyWithAName()
{
    QFETCH(bool, named);
    const Attempt a = attempt(QStringLiteral("RW"), QString(), named);
    QuizInfoBlock header;
    header.Initialize(a.quiz, a.student);
    header.InitializeScore(a.student.get());
    // The Done button at the top is shown only when the quiz has a name.
    QCOMPARE(shown(header.btnTopDone), named);
}

void tst_ScoreDisplay::nameEndsLeftOfTopDone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wordBank");

    // Each name from QuizNameChecks is tried twice: in the normal layout and in the narrow linear
    // layout used beside the word bank.
    for (const auto &[row, name] : QuizNameChecks::Names()) {
        QTest::addRow("%s", row) << name << false;
        QTest::addRow("%s, beside the word bank", row) << name << true;
    }
}

void tst_ScoreDisplay::nameEndsLeftOfTopDone()
{
    QFETCH(QString, name);
    QFETCH(bool, wordBank);

    // The same attempt under a short name and under this one; every row is
    // shown.
    QuizInfoBlock shortName;
    QuizInfoBlock header;
    // Both headers are built the same way; only header takes the name under test, and shortName
    // gives the designed positions.
    for (QuizInfoBlock *h : {&shortName, &header}) {
        const Attempt a = attempt(QStringLiteral("RE"), kShort);
        if (h == &header)
            a.quiz->name = name;
        if (wordBank) {
            // Narrowed by 180 pixels before DisplayLinear and Initialize, in the same order as
            // narrowRowsStackInsideTheHeader.
            h->resize(h->width() - 180, h->height());
            h->DisplayLinear();
        }
        h->Initialize(a.quiz, a.student);
        h->InitializeScore(a.student.get());
    }

    QVERIFY(shown(header.btnTopDone));
    const QString problems = QuizNameChecks::Problems(header);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    // The Done button stays where it was, beside the name's first line.
    QCOMPARE(header.btnTopDone->geometry(), shortName.btnTopDone->geometry());
    // The name's top-left corner stays fixed; only its height may grow.
    QCOMPARE(header.lblQuizName->geometry().topLeft(), QPoint(20, 14));

    // Every row below lies as far below the name as under a short name.
    const int grown = header.lblQuizName->height() - shortName.lblQuizName->height();
    // A short name fills one 30-pixel line.
    QCOMPARE(shortName.lblQuizName->height(), 30);
    QVERIFY(grown >= 0);
    // The rows below the name, which should all shift down by the name's growth.
    const auto rows = [](QuizInfoBlock &h) {
        return QList<QWidget *>{h.lblAuthor, h.lblScore, h.lblQuestionsCorrect, h.lblUngradedEssays,
                                h.rectEvaluation, h.lblEvaluation};
    };
    const QList<QWidget *> moved = rows(header);
    const QList<QWidget *> designed = rows(shortName);
    for (qsizetype i = 0; i < moved.size(); ++i) {
        QVERIFY(shown(moved.at(i)));
        QCOMPARE(moved.at(i)->y(), designed.at(i)->y() + grown);
    }
    QCOMPARE(header.height(), shortName.height() + grown);
    // The 200-character name must take more than one line.
    if (name.size() == 200)
        QVERIFY(grown > 0);
}

void tst_ScoreDisplay::failuresLeaveTheHeaderAsItWas()
{
    QuizInfoBlock header;
    // A null student throws NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, header.InitializeScore(nullptr));
    studentRecord orphan;
    // A default-constructed studentRecord also throws.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, header.InitializeScore(&orphan));

    // A quiz whose scores cannot be read: nothing is rearranged.
    const Attempt a = attempt(QStringLiteral("RW"));
    header.Initialize(a.quiz, a.student);
    header.StartTimer();
    const int height = header.height();
    // A null question makes reading the scores throw. Height, rows, timer and the hidden Done
    // button must all stay as they were, so the scores have to be read before anything is
    // rearranged.
    a.quiz->Questions.append(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, header.InitializeScore(a.student.get()));
    QCOMPARE(header.height(), height);
    QVERIFY(header.canInstructions);
    QVERIFY(header.lblTimeRemaining);
    QVERIFY(header.TimerRunning());
    QVERIFY(header.btnTopDone->isHidden());
}

// --- Beside the word bank

void tst_ScoreDisplay::narrowRowsStackInsideTheHeader_data()
{
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("message");

    // Three messages times four question sets give twelve rows.
    for (const QString &message : {QString(), kShort, kLong}) {
        const char *with = message.isEmpty() ? "" : message == kShort ? ", evaluation" : ", long evaluation";
        QTest::addRow("score rows%s", with) << "RRW" << message;
        QTest::addRow("score and essays rows%s", with) << "RE" << message;
        QTest::addRow("essays row only%s", with) << "ZE" << message;
        QTest::addRow("no rows%s", with) << "Z" << message;
    }
}

void tst_ScoreDisplay::narrowRowsStackInsideTheHeader()
{
    QFETCH(QString, questions);
    QFETCH(QString, message);

    const Attempt a = attempt(questions, message);
    // As the test window does beside the word bank: narrower, then linear,
    // then filled in.
    QuizInfoBlock header;
    // Narrower, then linear, then filled in: the same order as beside the word bank.
    header.resize(header.width() - 180, header.height());
    header.DisplayLinear();
    header.Initialize(a.quiz, a.student);
    const int before = header.height() - removedRows(header);

    header.InitializeScore(a.student.get());

    QList<QWidget *> items;
    // In the linear layout, questions correct is its own stacked item, so R questions give two
    // items.
    for (QWidget *w : {static_cast<QWidget *>(header.lblScore), static_cast<QWidget *>(header.lblQuestionsCorrect),
                       static_cast<QWidget *>(header.lblUngradedEssays),
                       static_cast<QWidget *>(header.rectEvaluation)}) {
        if (shown(w))
            items.append(w);
    }
    // Sorted top to bottom so each item can be checked against the one above it.
    std::sort(items.begin(), items.end(), [](QWidget *l, QWidget *r) { return l->y() < r->y(); });
    QCOMPARE(items.size(), (questions.contains(u'R') ? 2 : 0) + (questions.contains(u'E') ? 1 : 0)
                               + (message.isEmpty() ? 0 : 1));

    // Each below the one before; all inside the header, none starting at
    // or below its bottom, and no room left over beyond a gap.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QWidget *item = items.at(i);
        if (i > 0)
            QVERIFY2(item->y() >= bottom(items.at(i - 1)), qPrintable(item->objectName()));
        QVERIFY2(item->y() < header.height(), qPrintable(item->objectName()));
        QVERIFY2(bottom(item) <= header.height(), qPrintable(item->objectName()));
        QVERIFY2(item->x() >= 0 && item->x() + item->width() <= header.width(), qPrintable(item->objectName()));
    }
    // With no rows the header only loses the removed rows; otherwise it ends at most one 8-pixel
    // gap below the last item.
    if (items.isEmpty())
        QCOMPARE(header.height(), before);
    else
        QVERIFY(header.height() <= bottom(items.last()) + 8);
    if (!message.isEmpty()) {
        // The label stays inside its box, padded by 20 pixels in total.
        QVERIFY(header.rectEvaluation->geometry().contains(header.lblEvaluation->geometry()));
        QCOMPARE(header.rectEvaluation->height(), General::IdealHeight(header.lblEvaluation) + 20);
    }
}

// --- The score band

void tst_ScoreDisplay::evaluation_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("earned");
    QTest::addColumn<int>("possible");
    QTest::addColumn<QList<double>>("minimums");
    // The band chosen, by its place in the list; -1 for none.
    QTest::addColumn<int>("band");

    // Cases show the band chosen is the highest minimum reached, and among equal minimums the
    // first listed.
    const QList<double> bands{0, 50, 80};
    // 80/100 = 80%, which reaches 80, at index 2.
    QTest::newRow("80% reaches the 80 band") << 1 << 80 << 100 << bands << 2;
    // 49.9% falls short of 50, so only the 0 band is reached.
    QTest::newRow("49.9% reaches the 0 band") << 1 << 499 << 1000 << bands << 0;
    // 80% reaches 80, which is listed first.
    QTest::newRow("bands in any order") << 1 << 80 << 100 << QList<double>{80, 0, 50} << 0;
    // 60% reaches both 50s; the first one, at index 1, wins.
    QTest::newRow("equal minimums: the first listed") << 1 << 60 << 100 << QList<double>{0, 50, 50} << 1;
    QTest::newRow("below every band") << 1 << 10 << 100 << QList<double>{50, 80} << -1;
    // Option 0 compares the 60 points earned, not 6%: 50 is the highest reached, at index 1.
    QTest::newRow("option 0 compares points") << 0 << 60 << 1000 << QList<double>{5, 50, 100} << 1;
    // Option 2 compares 0, so -5 and 0 are reached, and 0 is at index 1.
    QTest::newRow("option 2 compares 0") << 2 << 80 << 100 << QList<double>{-5, 0, 50} << 1;
    QTest::newRow("option 2 reaches no band above 0") << 2 << 80 << 100 << QList<double>{10, 50} << -1;
    QTest::newRow("no bands") << 1 << 80 << 100 << QList<double>{} << -1;
    // With nothing possible there is no percentage, so option 1 picks no band.
    QTest::newRow("no points possible: no percentage, no band") << 1 << 0 << 0 << bands << -1;
    // Option 0 compares 0 points, which reaches the 0 band.
    QTest::newRow("no points possible, points compared") << 0 << 0 << 0 << bands << 0;
}

void tst_ScoreDisplay::evaluation()
{
    QFETCH(int, option);
    QFETCH(int, earned);
    QFETCH(int, possible);
    QFETCH(QList<double>, minimums);
    QFETCH(int, band);

    // One question answered right worth the points earned, one answered
    // wrong worth the rest.
    const Attempt a = attempt(QStringLiteral("RW"));
    // Positions 1 and 2 hold the R and W questions, set so the earned and possible points come out
    // as the row gives them.
    a.quiz->Questions.at(1)->pointValue = earned;
    a.quiz->Questions.at(2)->pointValue = possible - earned;
    a.quiz->EvaluateOption = option;
    for (qsizetype i = 0; i < minimums.size(); ++i)
        a.quiz->EvaluationEntries.append(
            std::make_shared<EvaluationEntry>(minimums.at(i), QStringLiteral("band %1").arg(i)));

    // Called statically with the quiz and student, without a header.
    const QString message = QuizInfoBlock::GetEvaluation(*a.quiz, *a.student);
    QCOMPARE(message, band < 0 ? QString() : QStringLiteral("band %1").arg(band));

    // The header shows the same message, or no box at all.
    QuizInfoBlock header;
    header.Initialize(a.quiz, a.student);
    header.InitializeScore(a.student.get());
    // The box appears only when some band is chosen.
    QCOMPARE(shown(header.rectEvaluation), band >= 0);
    if (band >= 0)
        QCOMPARE(header.lblEvaluation->text(), message);
}

// Creates the QApplication the widgets need and runs each slot in turn.
QTEST_MAIN(tst_ScoreDisplay)
#include "tst_scoredisplay.moc"
