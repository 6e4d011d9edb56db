/*
 * Qt Test cases for the class statistics a Quiz computes over its finished students and for the
 * per-question counts it computes over every student record. Question 0 stands for the whole quiz,
 * and records are numbered from 1. Most cases build their quiz with essayQuiz and check results
 * with same. Each _data slot fills the named columns that the slot of the same name reads back
 * with QFETCH, one run per row. The expected numbers are worked out by hand in the rows and
 * comments.
 */
#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QTest>

#include <cmath>
#include <numeric>

// Class statistics over the finished students (means, spread, medians, with
// values that are not numbers) and the counts over every student record.
class tst_Statistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noFinishedStudents();
    void percentages_data();
    void percentages();
    void pointsOfTheWholeQuiz_data();
    void pointsOfTheWholeQuiz();
    void oneQuestion();
    void questionWorthNothing();
    void notANumberPercentage();
    void manyNotANumberValues();
    void unfinishedStudentsLeftOut();
    void correctStudents();
    void averageMatchesCorrect();
    void studentsAnsweringChoice_data();
    void studentsAnsweringChoice();
    void answeringChoiceStoresEmptyLists();
    void averageSurveyAnswer();
    void questionNumberErrors();
};

namespace {

// A quiz of one essay worth `worth` points, one finished student per grade
// (-1 leaves the essay ungraded, so that student has no points possible).
std::unique_ptr<Quiz> essayQuiz(double worth, const QList<double> &grades)
{
    auto quiz = std::make_unique<Quiz>();
    questionRecordPtr q = quiz->AddQuestion();
    q->questionType = questionRecord::Essay;
    q->pointValue = worth;
    for (const double grade : grades)
        quiz->AddStudent()->SetTGPoints(1, grade);
    return quiz;
}

bool same(double a, double b)
{
    // Two NaNs count as equal, and any other pair must lie within 1e-9. Two equal infinities fail,
    // because inf - inf is NaN and the comparison is false; that is why infinite results are
    // checked with QCOMPARE instead.
    return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < 1e-9;
}

} // namespace

void tst_Statistics::noFinishedStudents()
{
    // The first pass has no students at all. The second has two students, both moved out of the
    // finished population.
    for (const bool withStudents : {false, true}) {
        auto quiz = essayQuiz(10, withStudents ? QList<double>{5, 7} : QList<double>{});
        // The loop starts at 1 because slot 0 of Students is not a student. Status 1 and status -1
        // are both outside the finished set.
        for (qsizetype i = 1; i < quiz->Students.size(); ++i)
            quiz->Students[i]->CurrentStatus = i == 1 ? 1 : -1;
        // An empty population gives 0, not NaN. An all-ungraded population, by contrast, gives NaN
        // in notANumberPercentage.
        QCOMPARE(quiz->AveragePercent(), 0.0);
        QCOMPARE(quiz->AveragePointsEarned(), 0.0);
        QCOMPARE(quiz->AveragePointsEarned(1), 0.0);
        QCOMPARE(quiz->AverageMatchesCorrect(1), 0.0);
        QCOMPARE(quiz->NumberOfCorrectStudents(1), 0);
        for (const qint32 q : {0, 1}) {
            QCOMPARE(quiz->StandardDeviationPercent(q), 0.0);
            QCOMPARE(quiz->StandardDeviationPoints(q), 0.0);
            QCOMPARE(quiz->MedianPercent(q), 0.0);
            QCOMPARE(quiz->MedianPointsEarned(q), 0.0);
        }
        // Nothing is read before the population is known to be empty: not
        // even a question number outside the quiz.
        QCOMPARE(quiz->MedianPercent(9), 0.0);
        QCOMPARE(quiz->StandardDeviationPoints(-4), 0.0);
    }
}

void tst_Statistics::percentages_data()
{
    QTest::addColumn<QList<double>>("grades"); // of an essay worth 10
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("deviation");

    // The percentages are 50, 70 and 90, with mean 70. The squared gaps are 400, 0 and 400, and
    // dividing their sum by n = 3 (not n - 1) gives 800 / 3.
    QTest::newRow("50, 70, 90") << QList<double>{5, 7, 9} << 70.0 << 70.0 << std::sqrt(800.0 / 3);
    QTest::newRow("unsorted") << QList<double>{9, 5, 7} << 70.0 << 70.0 << std::sqrt(800.0 / 3);
    // The sorted list is 20, 40, 60, 100, so the median is the mean of 40 and 60, which is 50. The
    // gaps from 55 square to 1225, 225, 25 and 2025, and 3500 / 4 = 875.
    QTest::newRow("even count") << QList<double>{10, 2, 4, 6} << 55.0 << 50.0 << std::sqrt(875.0);
    // 3.3 / 10 * 100 is not exactly 33 in binary, which same's tolerance absorbs.
    QTest::newRow("one student") << QList<double>{3.3} << 33.0 << 33.0 << 0.0;
    // Percentages are not capped: 120 and 80 give a mean of 100 and a spread of 20.
    QTest::newRow("above full marks") << QList<double>{12, 8} << 100.0 << 100.0 << 20.0;
}

void tst_Statistics::percentages()
{
    QFETCH(QList<double>, grades);
    QFETCH(double, average);
    QFETCH(double, median);
    QFETCH(double, deviation);

    auto quiz = essayQuiz(10, grades);
    QVERIFY(same(quiz->AveragePercent(), average));
    QVERIFY(same(quiz->MedianPercent(0), median));
    QVERIFY(same(quiz->StandardDeviationPercent(0), deviation));
    // Question 1 is the whole quiz here, so its figures are the same.
    QVERIFY(same(quiz->MedianPercent(1), median));
    QVERIFY(same(quiz->StandardDeviationPercent(1), deviation));
}

void tst_Statistics::pointsOfTheWholeQuiz_data()
{
    QTest::addColumn<QList<double>>("grades"); // of an essay worth 10
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("deviation");

    QTest::newRow("2, 4, 6, 10") << QList<double>{2, 4, 6, 10} << 5.5 << 5.0 << std::sqrt(8.75);
    QTest::newRow("one student") << QList<double>{7} << 7.0 << 7.0 << 0.0;
    // An ungraded essay counts as 0 earned here, so the points are 0 and 4, giving mean 2, median
    // 2 and deviation 2.
    QTest::newRow("ungraded earns 0") << QList<double>{-1, 4} << 2.0 << 2.0 << 2.0;
    // The -3 counts as earned: the mean is 2 and the gaps -5, 1 and 4 square to 42, and 42 / 3 =
    // 14.
    QTest::newRow("grade below -1") << QList<double>{-3, 3, 6} << 2.0 << 3.0 << std::sqrt(14.0);
}

void tst_Statistics::pointsOfTheWholeQuiz()
{
    QFETCH(QList<double>, grades);
    QFETCH(double, average);
    QFETCH(double, median);
    QFETCH(double, deviation);

    auto quiz = essayQuiz(10, grades);
    // With no argument the average covers the whole quiz. With only one question, question 1 must
    // match it.
    QVERIFY(same(quiz->AveragePointsEarned(), average));
    QVERIFY(same(quiz->AveragePointsEarned(1), average));
    QVERIFY(same(quiz->MedianPointsEarned(0), median));
    QVERIFY(same(quiz->MedianPointsEarned(1), median));
    QVERIFY(same(quiz->StandardDeviationPoints(0), deviation));
    QVERIFY(same(quiz->StandardDeviationPoints(1), deviation));
}

void tst_Statistics::oneQuestion()
{
    // Question 2 worth 2 points, earned 2, 1 and 0; question 1 adds 1 to
    // every total so the whole quiz differs from the question.
    Quiz quiz;
    questionRecordPtr mc = quiz.AddQuestion();
    mc->questionType = questionRecord::MultipleChoice;
    mc->MCCorrectAnswer = 1;
    questionRecordPtr essay = quiz.AddQuestion();
    essay->questionType = questionRecord::Essay;
    essay->pointValue = 2;
    for (const double grade : {2.0, 1.0, 0.0}) {
        studentRecordPtr s = quiz.AddStudent();
        s->SetMCAnswerGiven(1, 1);
        s->SetTGPoints(2, grade);
    }
    // Question 2 alone gives 100, 50 and 0 percent, with mean 50. The squared gaps are 2500, 0 and
    // 2500, so the variance is 5000 / 3.
    QVERIFY(same(quiz.StandardDeviationPercent(2), std::sqrt(5000.0 / 3)));
    QCOMPARE(quiz.MedianPercent(2), 50.0);
    QCOMPARE(quiz.MedianPointsEarned(2), 1.0);
    // The multiple-choice question adds its default 1 point to each total, giving 3, 2 and 1,
    // whose median is 2.
    QCOMPARE(quiz.MedianPointsEarned(0), 2.0);
    QCOMPARE(quiz.AveragePointsEarned(2), 1.0);
    QCOMPARE(quiz.AveragePointsEarned(1), 1.0);
    QCOMPARE(quiz.AveragePointsEarned(), 2.0);
    // Whole quiz: 3 of 3, 2 of 3, 1 of 3, each rounded to one decimal.
    QCOMPARE(quiz.MedianPercent(0), 66.7);
    QVERIFY(same(quiz.AveragePercent(), (100 + 66.7 + 33.3) / 3));
}

void tst_Statistics::questionWorthNothing()
{
    auto quiz = essayQuiz(0, {0, 1, 2});
    // 0 / 0, 1 / 0 and 2 / 0: one value not a number, two infinite.
    QVERIFY(std::isnan(quiz->StandardDeviationPercent(1)));
    // NaN sorts last, so the list is inf, inf, NaN and the middle value is inf.
    QCOMPARE(quiz->MedianPercent(1), qInf());
}

void tst_Statistics::notANumberPercentage()
{
    // Ungraded: no points possible, so the percentage is 0 / 0.
    auto quiz = essayQuiz(10, {-1, 8});
    // The NaN is skipped, so the average is 80 over one value.
    QCOMPARE(quiz->AveragePercent(), 80.0);
    QVERIFY(std::isnan(quiz->StandardDeviationPercent(0)));
    // The value stays in the median's list, sorted after the numbers.
    QVERIFY(std::isnan(quiz->MedianPercent(0)));
    quiz->AddStudent()->SetTGPoints(1, 6);
    // The sorted list is 60, 80, NaN, and the middle is 80.
    QCOMPARE(quiz->MedianPercent(0), 80.0);
    quiz->AddStudent()->SetTGPoints(1, 2);
    // The sorted list is 20, 60, 80, NaN. An even count takes the mean of 60 and 80.
    QCOMPARE(quiz->MedianPercent(0), 70.0);
    // The divisor is 3, the count of values that are numbers, not the 4 records.
    QCOMPARE(quiz->AveragePercent(), (80.0 + 60 + 20) / 3);

    // Every percentage skipped: the average is 0 / 0.
    auto ungraded = essayQuiz(10, {-1, -1});
    QVERIFY(std::isnan(ungraded->AveragePercent()));
    QVERIFY(std::isnan(ungraded->MedianPercent(0)));
}

void tst_Statistics::manyNotANumberValues()
{
    // Enough values for the sort's partitioning to run, with values that are
    // not numbers spread among them.
    QList<double> grades;
    for (int i = 0; i < 101; ++i)
        grades << (i % 3 == 0 ? -1.0 : double((i * 37) % 11));
    auto quiz = essayQuiz(10, grades);

    QList<double> numbers;
    for (const double grade : grades)
        if (grade != -1)
            numbers << grade * 10;
    std::sort(numbers.begin(), numbers.end());
    // 101 values, the middle one is the 51st: among the 67 numbers, with the
    // 34 values that are not numbers at the end.
    QCOMPARE(quiz->MedianPercent(0), numbers.at(50));
    // The average, by contrast, drops the 34 NaNs and divides by 67.
    QVERIFY(same(quiz->AveragePercent(), std::accumulate(numbers.cbegin(), numbers.cend(), 0.0) / 67));
}

void tst_Statistics::unfinishedStudentsLeftOut()
{
    Quiz quiz;
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = questionRecord::Survey;
    q->SurveyChoices = {QStringLiteral("No"), QStringLiteral("Maybe"), QStringLiteral("Yes")};
    q->pointValue = 0;
    questionRecordPtr essay = quiz.AddQuestion();
    essay->questionType = questionRecord::Essay;
    essay->pointValue = 10;
    const struct {
        qint32 status;
        qint32 survey;
        double grade;
    } students[] = {{0, 0, 4}, {1, 2, 10}, {-1, 2, 0}, {0, 2, 8}};
    for (const auto &row : students) {
        studentRecordPtr s = quiz.AddStudent();
        s->CurrentStatus = row.status;
        s->SetSVAnswerGiven(1, row.survey);
        s->SetTGPoints(2, row.grade);
    }
    // Only the two status-0 students are counted, with grades 4 and 8. That gives mean 6, 60
    // percent and deviation 2.
    QCOMPARE(quiz.AveragePointsEarned(), 6.0);
    QCOMPARE(quiz.AveragePercent(), 60.0);
    QCOMPARE(quiz.MedianPointsEarned(0), 6.0);
    QCOMPARE(quiz.StandardDeviationPoints(0), 2.0);
    // Every record counts here, finished or not.
    QCOMPARE(quiz.NumOfStudentsAnsweringChoice(1, 2), 3);
    // Survey choice i counts as i + 1, averaged over all four records, including the unfinished
    // ones.
    QCOMPARE(quiz.AverageSurveyAnswer(1), (1.0 + 3 + 3 + 3) / 4);
}

void tst_Statistics::correctStudents()
{
    Quiz quiz;
    questionRecordPtr mc = quiz.AddQuestion();
    mc->questionType = questionRecord::MultipleChoice;
    mc->MCCorrectAnswer = 2;
    questionRecordPtr survey = quiz.AddQuestion();
    survey->questionType = questionRecord::Survey;
    questionRecordPtr essay = quiz.AddQuestion();
    essay->questionType = questionRecord::Essay;
    essay->pointValue = 2;
    const qint32 answers[] = {2, 1, 2, 2};
    for (const qint32 answer : answers) {
        studentRecordPtr s = quiz.AddStudent();
        s->SetMCAnswerGiven(1, answer);
        s->SetSVAnswerGiven(2, 0);
        s->SetTGPoints(3, answer);
    }
    // The fourth student, who answered correctly, is moved out of the finished set, so only
    // students 1 and 3 count.
    quiz.Students[4]->CurrentStatus = 1;
    QCOMPARE(quiz.NumberOfCorrectStudents(1), 2);
    // An override counts.
    quiz.Students[2]->SetForceCorrect(1, 1);
    QCOMPARE(quiz.NumberOfCorrectStudents(1), 3);
    QCOMPARE(quiz.NumberOfCorrectStudents(2), 0);
    // The essay counts only at full marks: student 2's 1 of 2 is not correct.
    QCOMPARE(quiz.NumberOfCorrectStudents(3), 2);
    QCOMPARE(quiz.NumberOfCorrectStudents(4), 0);
    // A number past the last question gives 0 rather than raising. Question 0 raises in
    // questionNumberErrors.
    QCOMPARE(quiz.NumberOfCorrectStudents(400), 0);
}

void tst_Statistics::averageMatchesCorrect()
{
    Quiz quiz;
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = questionRecord::Matching;
    q->matches = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    q->matches2 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    studentRecordPtr first = quiz.AddStudent();
    first->SetMTAnswerGiven(1, 0, 0);
    first->SetMTAnswerGiven(1, 1, 1);
    studentRecordPtr second = quiz.AddStudent();
    second->SetMTAnswerGiven(1, 2, 2);
    second->SetMTAnswerGiven(1, 0, 1);
    // The figures fit item i being matched to answer i: the first student has 2 right and the
    // second has 1, an average of 1.5.
    QCOMPARE(quiz.AverageMatchesCorrect(1), 1.5);
    q->questionType = questionRecord::MultipleChoice;
    // For another type the average is 0, whatever matches are stored.
    QCOMPARE(quiz.AverageMatchesCorrect(1), 0.0);
}

void tst_Statistics::studentsAnsweringChoice_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<qint32>("choice");
    QTest::addColumn<qint32>("expected");

    // Answers of the four students, per type (see the test below).
    const qint32 mc = questionRecord::MultipleChoice, tf = questionRecord::TrueOrFalse,
                 ms = questionRecord::MultipleSelect, sv = questionRecord::Survey;
    QTest::newRow("multiple choice") << mc << 2 << 2;
    // Only the second student stored 0.
    QTest::newRow("multiple choice, unanswered") << mc << 0 << 1;
    QTest::newRow("multiple choice, not chosen") << mc << 5 << 0;
    QTest::newRow("true") << tf << 1 << 2;
    QTest::newRow("false") << tf << 2 << 1;
    // Only the fourth student, whose attempt is cancelled, stored 0, so cancelled records are
    // counted.
    QTest::newRow("true or false, unanswered") << tf << 0 << 1;
    // This counts students, not selections: the third student's repeated 3 counts once.
    QTest::newRow("multiple select") << ms << 3 << 2;
    QTest::newRow("multiple select, once each") << ms << 1 << 1;
    QTest::newRow("survey first label") << sv << 0 << 1;
    // A choice of -1 matches the second student's stored -1 like any other value.
    QTest::newRow("survey, unanswered") << sv << -1 << 1;
    QTest::newRow("fill in the blank") << qint32(questionRecord::FillInTheBlank) << 0 << 0;
    QTest::newRow("essay") << qint32(questionRecord::Essay) << 0 << 0;
    QTest::newRow("numeric") << qint32(questionRecord::Numeric) << 0 << 0;
}

void tst_Statistics::studentsAnsweringChoice()
{
    QFETCH(qint32, type);
    QFETCH(qint32, choice);
    QFETCH(qint32, expected);

    Quiz quiz;
    quiz.AddQuestion()->questionType = type;
    const qint32 mcAnswers[] = {2, 0, 2, 3};
    const qint32 tfAnswers[] = {1, 1, 2, 0};
    const QList<qint32> msAnswers[] = {{3, 1}, {}, {3, 3}, {2}};
    const qint32 svAnswers[] = {0, -1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        studentRecordPtr s = quiz.AddStudent();
        s->CurrentStatus = i == 3 ? -1 : 0; // cancelled attempts count too
        s->SetMCAnswerGiven(1, mcAnswers[i]);
        s->SetTrueFalseAnswer(1, tfAnswers[i]);
        if (!msAnswers[i].isEmpty())
            s->MSAnswerGiven(1)->integers = msAnswers[i];
        s->SetSVAnswerGiven(1, svAnswers[i]);
    }
    QCOMPARE(quiz.NumOfStudentsAnsweringChoice(1, choice), expected);
}

void tst_Statistics::answeringChoiceStoresEmptyLists()
{
    Quiz quiz;
    quiz.AddQuestion()->questionType = questionRecord::MultipleSelect;
    studentRecordPtr s = quiz.AddStudent();
    QVERIFY(!s->mMSAnswersGiven.contains(1));
    // Counting leaves behind an empty list entry for the student, unlike NumUnanswered in the
    // totals tests.
    QCOMPARE(quiz.NumOfStudentsAnsweringChoice(1, 1), 0);
    QVERIFY(s->mMSAnswersGiven.value(1));
    QVERIFY(s->mMSAnswersGiven.value(1)->integers.isEmpty());
}

void tst_Statistics::averageSurveyAnswer()
{
    Quiz quiz;
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = questionRecord::Survey;
    q->SurveyChoices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // With no students the average is 0 / 0.
    QVERIFY(std::isnan(quiz.AverageSurveyAnswer(1))); // no students
    quiz.AddStudent()->SetSVAnswerGiven(1, 0);
    quiz.AddStudent();
    // The student with no answer is left out, so the average is 1 over 1.
    QCOMPARE(quiz.AverageSurveyAnswer(1), 1.0);
    quiz.AddStudent()->SetSVAnswerGiven(1, 2);
    QCOMPARE(quiz.AverageSurveyAnswer(1), 2.0);
    // Question numbers outside the quiz give 0 here instead of raising.
    QCOMPARE(quiz.AverageSurveyAnswer(0), 0.0);
    QCOMPARE(quiz.AverageSurveyAnswer(2), 0.0);
    QCOMPARE(quiz.AverageSurveyAnswer(-5), 0.0);

    // The type is not checked: an answered question of another type adds 0.
    questionRecordPtr mc = quiz.AddQuestion();
    mc->questionType = questionRecord::MultipleChoice;
    quiz.Students[1]->SetMCAnswerGiven(2, 1);
    QCOMPARE(quiz.AverageSurveyAnswer(2), 0.0);
    mc->questionType = questionRecord::FillInTheBlank;
    // Once the question is fill in the blank, the stored multiple-choice answer no longer counts,
    // which leaves 0 of 0.
    QVERIFY(std::isnan(quiz.AverageSurveyAnswer(2)));
}

void tst_Statistics::questionNumberErrors()
{
    auto quiz = essayQuiz(10, {5});
    // Numbers past the last question, and negative ones, raise OutOfBoundsException before any
    // student is read.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, quiz->MedianPercent(2));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, quiz->StandardDeviationPercent(-1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, quiz->NumOfStudentsAnsweringChoice(2, 1));
    // Question 0 is an empty slot, so it raises NilObjectException instead.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->NumOfStudentsAnsweringChoice(0, 1));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->NumberOfCorrectStudents(0));
}

// The macro builds main around a QCoreApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_Statistics)
#include "tst_statistics.moc"
