#include "ScoringFixture.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QTest>

#include <cmath>
#include <limits>

// A student's totals over a quiz: points possible in both forms, points
// earned, the percentage and its rounding, and the counts of correct,
// incorrect, ungraded and unanswered questions; the finished students.
class tst_Totals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyQuiz();
    void percentage_data();
    void percentage();
    void ungradedEssaysOnly();
    void gradedEssaysCountForTheirStudent();
    void surveysCountAsPossible();
    void mixedQuiz();
    void numUnanswered_data();
    void numUnanswered();
    void finishedStudents();
    void totalsFollowTheStoredAnswers();
    void missingRecordsRaise();
};

namespace {

questionRecordPtr addQuestion(Quiz &quiz, qint32 type, double worth)
{
    const questionRecordPtr q = quiz.AddQuestion();
    q->questionType = type;
    q->pointValue = worth;
    return q;
}

} // namespace

void tst_Totals::emptyQuiz()
{
    Quiz quiz;
    const studentRecordPtr s = quiz.AddStudent();
    QCOMPARE(quiz.PointsPossible(false), 0.0);
    QCOMPARE(quiz.PointsPossible(true), 0.0);
    QCOMPARE(quiz.PointsPossible(1), 0.0);
    QCOMPARE(quiz.NumberOfTG(), 0);
    QCOMPARE(quiz.NumberOfSurvey(), 0);
    QCOMPARE(quiz.UngradedTG(), 0);
    QCOMPARE(s->PointsEarned(), 0.0);
    QCOMPARE(s->QuestionsCorrect(), 0);
    QCOMPARE(s->QuestionsIncorrect(), 0);
    QCOMPARE(s->UngradedTG(), 0);
    QCOMPARE(s->NumUnanswered(), 0);
    // 0 of 0 is not a number, and stays one.
    QVERIFY(std::isnan(s->Percentage()));
}

// One multiple-choice question worth `worth` that earns exactly `earned`
// points: an override code's award, or a wrong answer's deduction.
void tst_Totals::percentage_data()
{
    QTest::addColumn<double>("worth");
    QTest::addColumn<double>("earned");
    QTest::addColumn<double>("percent");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("1 of 6") << 6.0 << 1.0 << 16.7;
    QTest::newRow("2 of 3") << 3.0 << 2.0 << 66.7;
    QTest::newRow("1 of 8") << 8.0 << 1.0 << 12.5;
    QTest::newRow("5 of 5") << 5.0 << 5.0 << 100.0;
    QTest::newRow("0 of 4") << 4.0 << 0.0 << 0.0;
    QTest::newRow("1 of 3") << 3.0 << 1.0 << 33.3;
    // 62.5 thousandths: halves round away from zero, on both sides.
    QTest::newRow("1 of 16") << 16.0 << 1.0 << 6.3;
    QTest::newRow("-1 of 16") << 16.0 << -1.0 << -6.3;
    QTest::newRow("negative total") << 4.0 << -0.5 << -12.5;
    QTest::newRow("above full") << 2.0 << 3.0 << 150.0;
    QTest::newRow("points over nothing possible") << 0.0 << 1.0 << inf;
    QTest::newRow("negative points over nothing possible") << 0.0 << -1.0 << -inf;
}

void tst_Totals::percentage()
{
    QFETCH(double, worth);
    QFETCH(double, earned);
    QFETCH(double, percent);

    Quiz quiz;
    addQuestion(quiz, questionRecord::MultipleChoice, worth)->MCCorrectAnswer = 1;
    const studentRecordPtr s = quiz.AddStudent();
    if (earned < 0) {
        // A wrong answer under a deduction of that size.
        quiz.doDeductWrong = true;
        quiz.deductWrongAmount = -earned;
        s->SetMCAnswerGiven(1, 2);
    } else {
        s->SetForceCorrect(1, qint32(std::lround(earned * 100.0 + 100.0)));
    }
    QCOMPARE(s->PointsEarned(), earned);
    QCOMPARE(s->Percentage(), percent);
}

void tst_Totals::ungradedEssaysOnly()
{
    Quiz quiz;
    addQuestion(quiz, questionRecord::Essay, 5.0);
    addQuestion(quiz, questionRecord::Essay, 3.0);
    const studentRecordPtr s = quiz.AddStudent();
    s->SetTGAnswerGiven(1, QStringLiteral("An essay"));

    QCOMPARE(quiz.PointsPossible(false), 0.0);
    QCOMPARE(quiz.PointsPossible(true), 8.0);
    QCOMPARE(quiz.PointsPossible(s->index), 0.0);
    QCOMPARE(quiz.NumberOfTG(), 2);
    QCOMPARE(s->UngradedTG(), quiz.NumberOfTG());
    QCOMPARE(s->PointsEarned(), 0.0);
    QVERIFY(std::isnan(s->Percentage()));
    // Essays are neither correct nor incorrect questions.
    QCOMPARE(s->QuestionsCorrect(), 0);
    QCOMPARE(s->QuestionsIncorrect(), 0);
}

void tst_Totals::gradedEssaysCountForTheirStudent()
{
    Quiz quiz;
    addQuestion(quiz, questionRecord::Essay, 5.0);
    addQuestion(quiz, questionRecord::Essay, 4.0);
    addQuestion(quiz, questionRecord::Essay, 2.0);
    addQuestion(quiz, questionRecord::MultipleChoice, 1.0)->MCCorrectAnswer = 1;
    const studentRecordPtr graded = quiz.AddStudent();
    graded->SetTGPoints(1, 0.0);  // graded with nothing: counts as possible
    graded->SetTGPoints(2, 3.0);
    graded->SetTGPoints(3, -2.0); // below -1: left out, yet not ungraded
    graded->SetMCAnswerGiven(4, 1);
    const studentRecordPtr ungraded = quiz.AddStudent();
    ungraded->SetMCAnswerGiven(4, 1);

    QCOMPARE(quiz.PointsPossible(false), 1.0);
    QCOMPARE(quiz.PointsPossible(true), 12.0);
    QCOMPARE(quiz.PointsPossible(graded->index), 10.0);
    QCOMPARE(graded->UngradedTG(), 0);
    // -2 is what the grader stored, and it is what the essay earns.
    QCOMPARE(graded->PointsEarned(), 0.0 + 3.0 - 2.0 + 1.0);
    QCOMPARE(graded->Percentage(), 20.0);

    // Each student's own grades decide; ungraded essays neither earn nor count.
    QCOMPARE(quiz.PointsPossible(ungraded->index), 1.0);
    QCOMPARE(ungraded->UngradedTG(), 3);
    QCOMPARE(ungraded->Percentage(), 100.0);
    QCOMPARE(quiz.UngradedTG(), 3);
}

void tst_Totals::surveysCountAsPossible()
{
    Quiz quiz;
    addQuestion(quiz, questionRecord::MultipleChoice, 2.0)->MCCorrectAnswer = 1;
    addQuestion(quiz, questionRecord::Survey, 2.0);
    const studentRecordPtr s = quiz.AddStudent();
    s->SetMCAnswerGiven(1, 1);
    s->SetSVAnswerGiven(2, 0);

    QCOMPARE(quiz.NumberOfSurvey(), 1);
    QCOMPARE(quiz.PointsPossible(false), 4.0);
    QCOMPARE(quiz.PointsPossible(true), 4.0);
    QCOMPARE(quiz.PointsPossible(s->index), 4.0);
    QCOMPARE(s->PointsEarned(), 2.0);
    QCOMPARE(s->Percentage(), 50.0); // a survey worth points keeps 100 out of reach
    QCOMPARE(s->QuestionsCorrect(), 1);
    QCOMPARE(s->QuestionsIncorrect(), 0);
}

// Every type in one quiz: the sums, the counts, and the counts adding up to
// the questions that are neither essays nor surveys.
void tst_Totals::mixedQuiz()
{
    Quiz quiz;
    quiz.doDeductWrong = true;
    quiz.deductWrongAmount = 0.5;
    addQuestion(quiz, questionRecord::MultipleChoice, 2.0)->MCCorrectAnswer = 2;   // 1 right
    addQuestion(quiz, questionRecord::TrueOrFalse, 1.0)->isTrue = 1;               // 2 wrong
    addQuestion(quiz, questionRecord::FillInTheBlank, 1.0)->TACorrectAnswer = QStringLiteral("Oslo"); // 3 none
    addQuestion(quiz, questionRecord::Essay, 5.0);                                 // 4 graded 4
    const questionRecordPtr matching = addQuestion(quiz, questionRecord::Matching, 2.0); // 5 half right
    matching->matches = {QStringLiteral("a"), QStringLiteral("b")};
    matching->matches2 = {QStringLiteral("1"), QStringLiteral("2")};
    addQuestion(quiz, questionRecord::MultipleSelect, 2.0)->MSCorrectAnswers = {1, 2}; // 6 all chosen
    const questionRecordPtr numeric = addQuestion(quiz, questionRecord::Numeric, 3.0); // 7 "abc"
    numeric->NumericCorrectAnswer = 7.0;
    addQuestion(quiz, questionRecord::Survey, 1.0);                                // 8 none
    addQuestion(quiz, questionRecord::Essay, 2.0);                                 // 9 ungraded

    const studentRecordPtr s = quiz.AddStudent();
    s->SetMCAnswerGiven(1, 2);
    s->SetTrueFalseAnswer(2, 2);
    s->SetTGAnswerGiven(4, QStringLiteral("Essay"));
    s->SetTGPoints(4, 4.0);
    s->SetMTAnswerGiven(5, 0, 0);
    s->SetMTAnswerGiven(5, 1, -1);
    s->MSAnswerGiven(6)->integers = {2, 1};
    s->SetNumericAnswerGiven(7, QStringLiteral("abc"));

    QCOMPARE(quiz.PointsPossible(false), 12.0);
    QCOMPARE(quiz.PointsPossible(true), 19.0);
    QCOMPARE(quiz.PointsPossible(s->index), 17.0);
    QCOMPARE(quiz.NumberOfTG(), 2);
    QCOMPARE(quiz.NumberOfSurvey(), 1);
    // 2 - 0.5 + 0 + 4 + 1 + 2 + 0 (not a number: no deduction) + 0 + 0
    QCOMPARE(s->PointsEarned(), 8.5);
    QCOMPARE(s->Percentage(), 50.0);
    QCOMPARE(s->QuestionsCorrect(), 2);
    QCOMPARE(s->QuestionsIncorrect(), 4);
    QCOMPARE(s->QuestionsCorrect() + s->QuestionsIncorrect(),
             qint32(quiz.Questions.size() - 1) - quiz.NumberOfTG() - quiz.NumberOfSurvey());
    QCOMPARE(s->UngradedTG(), 1);
    // Unanswered: 3 (none), 5 (an item left open), 7 (not a number), 8, 9.
    QCOMPARE(s->NumUnanswered(), 5);
}

// One question of the given type and what the student stored for it.
void tst_Totals::numUnanswered_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer"); // null: nothing stored
    QTest::addColumn<int>("unanswered");

    const QString none;
    QTest::newRow("MC none") << 1 << none << 1;
    QTest::newRow("MC chosen") << 1 << "2" << 0;
    QTest::newRow("FB none") << 2 << none << 1;
    QTest::newRow("FB empty text") << 2 << "" << 1;
    QTest::newRow("FB typed") << 2 << "x" << 0;
    QTest::newRow("essay none") << 3 << none << 1;
    QTest::newRow("essay written") << 3 << "text" << 0;
    QTest::newRow("TF none") << 4 << none << 1;
    QTest::newRow("TF false") << 4 << "2" << 0;
    QTest::newRow("MT never saved") << 5 << none << 0;
    QTest::newRow("MT all matched") << 5 << "1,0,2" << 0;
    QTest::newRow("MT one left open") << 5 << "0,-1,2" << 1;
    QTest::newRow("MT two left open, counted once") << 5 << "-1,-1,2" << 1;
    QTest::newRow("MS none") << 6 << none << 1;
    QTest::newRow("MS stored empty") << 6 << "" << 1;
    QTest::newRow("MS chosen") << 6 << "4" << 0;
    QTest::newRow("NM none") << 7 << none << 1;
    QTest::newRow("NM abc") << 7 << "abc" << 1;
    QTest::newRow("NM 12 cm") << 7 << "12 cm" << 1;
    QTest::newRow("NM blanks around a number") << 7 << " 12 " << 0;
    QTest::newRow("NM exponent") << 7 << "-.5e1" << 0;
    QTest::newRow("SV none") << 8 << none << 1;
    QTest::newRow("SV chosen") << 8 << "0" << 0;
    QTest::newRow("unknown type") << 9 << none << 0;
}

void tst_Totals::numUnanswered()
{
    QFETCH(int, type);
    QFETCH(QString, answer);
    QFETCH(int, unanswered);

    Quiz quiz;
    const questionRecordPtr q = addQuestion(quiz, type, 1.0);
    q->matches = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const studentRecordPtr s = quiz.AddStudent();
    if (!answer.isNull())
        ScoringFixture::storeAnswer(*s, 1, type, answer);
    const qsizetype msEntries = s->mMSAnswersGiven.size();
    const qsizetype mtEntries = s->mMTAnswersGiven.size();

    QCOMPARE(s->NumUnanswered(), unanswered);
    // Counting creates no answer.
    QCOMPARE(s->mMSAnswersGiven.size(), msEntries);
    QCOMPARE(s->mMTAnswersGiven.size(), mtEntries);
}

void tst_Totals::finishedStudents()
{
    Quiz quiz;
    addQuestion(quiz, questionRecord::Essay, 1.0);
    QVERIFY(quiz.GetFinishedStudents().isEmpty());

    const studentRecordPtr first = quiz.AddStudent();
    const studentRecordPtr cancelled = quiz.AddStudent();
    cancelled->CurrentStatus = -1;
    const studentRecordPtr second = quiz.AddStudent();
    const studentRecordPtr other = quiz.AddStudent();
    other->CurrentStatus = 2;
    second->SetTGPoints(1, 1.0);

    QList<studentRecordPtr> finished = quiz.GetFinishedStudents();
    QCOMPARE(finished.size(), 2);
    QCOMPARE(finished[0], first);   // the records themselves, in order
    QCOMPARE(finished[1], second);
    // Only the finished students' ungraded essays count.
    QCOMPARE(quiz.UngradedTG(), 1);

    // The list is the caller's own.
    finished.clear();
    QCOMPARE(quiz.Students.size(), 5);
    QCOMPARE(quiz.GetFinishedStudents().size(), 2);
}

// Nothing is cached: a total always reflects what is stored now.
void tst_Totals::totalsFollowTheStoredAnswers()
{
    Quiz quiz;
    addQuestion(quiz, questionRecord::MultipleChoice, 1.0)->MCCorrectAnswer = 1;
    addQuestion(quiz, questionRecord::Essay, 3.0);
    const studentRecordPtr s = quiz.AddStudent();
    QCOMPARE(s->Percentage(), 0.0);
    s->SetMCAnswerGiven(1, 1);
    QCOMPARE(s->Percentage(), 100.0);
    s->SetTGPoints(2, 1.0);
    QCOMPARE(s->PointsEarned(), 2.0);
    QCOMPARE(s->Percentage(), 50.0);
    quiz.doDeductWrong = true;
    s->SetMCAnswerGiven(1, 2);
    QCOMPARE(s->PointsEarned(), 0.75);
}

void tst_Totals::missingRecordsRaise()
{
    Quiz quiz;
    addQuestion(quiz, questionRecord::MultipleChoice, 1.0);
    quiz.AddStudent();
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, quiz.PointsPossible(2));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.PointsPossible(0));

    studentRecord orphan;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.PointsEarned());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.Percentage());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.QuestionsCorrect());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.NumUnanswered());

    // A hole in the question list is the nil-object error, not a crash.
    quiz.Questions.append(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.PointsPossible(true));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.Students[1]->PointsEarned());
}

QTEST_GUILESS_MAIN(tst_Totals)
#include "tst_totals.moc"
