/*
 * Tests how studentRecord judges one stored answer, through QuestionIsCorrect and PointsEarned for
 * each question type under every grader override code, with the quiz's wrong-answer deduction on
 * and off. It also tests questionRecord's numeric tolerance ranges and wrong-answer price, and the
 * matching counters. makeFixture builds a quiz whose question 1 is a filler with a large forced
 * award and whose question 2 (kQ) is the kind under test. storeAnswer writes the row's answer text
 * through ScoringFixture. correctnessAndPoints sets each code of kCodes in turn, and checks both
 * the override-aware path and the path that ignores the override. Further slots cover exceptions
 * for missing or out-of-range records, and that answers and keys are read again on every call.
 */
#include "ScoringFixture.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QTest>

#include <cmath>
#include <memory>

// Whether one stored answer is correct and how many points it earns, by
// question type, with the grader's override codes and the quiz's
// wrong-answer deduction; the numeric ranges and the points of a wrong
// answer; the counts over a matching answer.
class tst_Correctness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the question kind, the answer text and the deduction setting, plus the
    // expected answered flag, correctness and points under every code.
    void correctnessAndPoints_data();
    void correctnessAndPoints();
    // Tolerance bounds from GetNumericAcceptableRanges for amounts, percentages and sides.
    void numericRanges_data();
    void numericRanges();
    void negativeKeyIsScoredAroundIt_data();
    void negativeKeyIsScoredAroundIt();
    // How the partial award is paid, depending on its type and on whether partial credit is on.
    void partialCreditAwards_data();
    void partialCreditAwards();
    // The price of a wrong answer under the quiz's deduction settings.
    void incorrectPointValue_data();
    void incorrectPointValue();
    void incorrectPointValueNeedsAQuiz();
    void matchingDeductionAsPercentage();
    // MatchesCorrect, MatchesAnswered and didUseMatch2Number before and after an answer is stored.
    void matchCounts();
    void missingRecordsRaise();
    void answersAreReadAfresh();
};

namespace {

// The question under test and what it holds.
enum Kind {
    MultipleChoice,     // worth 2, key C (3)
    // Key 0; the rows expect this to be judged correct with full points while nothing is stored,
    // and wrong once a choice is stored.
    MultipleChoiceNoKey,
    FillInTheBlank,     // worth 2, "Paris", exact rule
    // Key left unset; the rows expect this to be correct with nothing stored, and also for a blank
    // answer, which counts as answered.
    FillInTheBlankEmptyKey,
    TrueOrFalse,        // worth 2, key true
    // Key 0; with nothing stored the rows expect correct and full points.
    TrueOrFalseNoKey,
    Essay,              // worth 5
    Matching,           // worth 2, four items
    // No items; the rows expect this to be correct under code 0 but to earn no points.
    MatchingNoItems,
    MultipleSelect,     // worth 3, key {1, 3}
    // Worth 3 with no key: a chosen choice is judged correct yet earns nothing.
    MultipleSelectNoKey,
    // Worth 0 with no key: also correct under codes 100, 250 and 350, whose awards are not below
    // 0.
    MultipleSelectNoKeyNoPoints,
    Numeric,            // worth 4, key 10, full +-0.5, partial +-2 for 50 %
    Survey,             // worth 2
    // A type number that none of the other kinds use; the rows expect no correctness and no
    // points.
    UnknownType,
};

// The override codes every row is judged under, in this order.
const QList<qint32> kCodes{0, 1, 2, 50, 100, 250, 350};

constexpr qint32 kQ = 2; // the question under test; number 1 is a filler

// Owns the quiz and keeps the question and student that the quiz created, for direct access.
struct Fixture
{
    std::unique_ptr<Quiz> quiz = std::make_unique<Quiz>();
    questionRecordPtr question;
    studentRecordPtr student;
};

Fixture makeFixture(Kind kind, bool deduct)
{
    Fixture f;
    // Type 0 with amount 0.25 is a flat deduction of 0.25 points, applied only when deduct is
    // true.
    f.quiz->doDeductWrong = deduct;
    f.quiz->deductWrongType = 0;
    f.quiz->deductWrongAmount = 0.25;

    // A right answer with a large award at number 1, so that anything read
    // under the wrong number shows.
    const questionRecordPtr filler = f.quiz->AddQuestion();
    filler->questionType = questionRecord::MultipleChoice;
    filler->MCCorrectAnswer = 1;

    // Question 2 is worth 2 unless a case below sets another value.
    questionRecord &q = *(f.question = f.quiz->AddQuestion());
    q.pointValue = 2.0;
    switch (kind) {
    case MultipleChoice:
        q.questionType = questionRecord::MultipleChoice;
        q.MCCorrectAnswer = 3;
        break;
    case MultipleChoiceNoKey:
        q.questionType = questionRecord::MultipleChoice;
        q.MCCorrectAnswer = 0;
        break;
    case FillInTheBlank:
        q.questionType = questionRecord::FillInTheBlank;
        q.TACorrectAnswer = QStringLiteral("Paris");
        break;
    case FillInTheBlankEmptyKey:
        q.questionType = questionRecord::FillInTheBlank;
        break;
    case TrueOrFalse:
        q.questionType = questionRecord::TrueOrFalse;
        // Key true: a stored answer of 1 is right and 2 is wrong.
        q.isTrue = 1;
        break;
    case TrueOrFalseNoKey:
        q.questionType = questionRecord::TrueOrFalse;
        q.isTrue = 0;
        break;
    case Essay:
        q.questionType = questionRecord::Essay;
        q.pointValue = 5.0;
        break;
    case Matching:
        q.questionType = questionRecord::Matching;
        // Item i of matches pairs with item i of matches2, so the right partner of item i is i, as
        // the "0,1,2,3" rows show.
        q.matches = {QStringLiteral("dog"), QStringLiteral("cat"), QStringLiteral("cow"), QStringLiteral("owl")};
        q.matches2 = {QStringLiteral("bark"), QStringLiteral("meow"), QStringLiteral("moo"), QStringLiteral("hoot")};
        break;
    case MatchingNoItems:
        q.questionType = questionRecord::Matching;
        break;
    case MultipleSelect:
        q.questionType = questionRecord::MultipleSelect;
        q.pointValue = 3.0;
        q.MSCorrectAnswers = {1, 3};
        break;
    case MultipleSelectNoKey:
        q.questionType = questionRecord::MultipleSelect;
        q.pointValue = 3.0;
        break;
    case MultipleSelectNoKeyNoPoints:
        q.questionType = questionRecord::MultipleSelect;
        q.pointValue = 0.0;
        break;
    case Numeric:
        q.questionType = questionRecord::Numeric;
        q.pointValue = 4.0;
        q.NumericCorrectAnswer = 10.0;
        // Full credit within 0.5 on either side (side 0), which gives 9.5 to 10.5.
        q.NumericFullAllow = 0.5;
        q.NumericFullAllowRangeType = 0;
        // Partial credit within 2 on either side, paying 50 % (award type 0) of 4, that is 2
        // points.
        q.NumericPartialDoAllow = true;
        q.NumericPartialAllow = 2.0;
        q.NumericPartialAllowRangeType = 0;
        q.NumericPartialAwardType = 0;
        q.NumericPartialAwardAmt = 50.0;
        break;
    case Survey:
        q.questionType = questionRecord::Survey;
        q.SurveyChoices = {QStringLiteral("Yes"), QStringLiteral("No")};
        break;
    case UnknownType:
        q.questionType = 9;
        break;
    }

    f.student = f.quiz->AddStudent();
    // The filler is answered right with a 1000 override; correctnessAndPoints expects 9.0 points
    // for it, so reading under the wrong number shows.
    f.student->SetMCAnswerGiven(1, 1);
    f.student->SetForceCorrect(1, 1000);
    return f;
}

// Stores the answer written as text for the fixture's question; a null text
// stores nothing. Matching: the partners of items 0, 1, ...; multiple
// select: the chosen choices; essay: "text/awarded points".
void storeAnswer(const Fixture &f, const QString &answer)
{
    // A null QString stores nothing, while an empty non-null one is stored; the rows tell the two
    // apart, as in "FB none" against "FB empty text stored".
    if (answer.isNull())
        return;
    const qint32 type = f.question->questionType;
    if (type == questionRecord::Essay) {
        // Text before '/' is the essay; the number after it is stored as the grader's points, so
        // "My essay/-1" stores -1, which the rows treat as ungraded, while -2 is paid as it
        // stands.
        ScoringFixture::storeAnswer(*f.student, kQ, type, answer.section(u'/', 0, 0));
        f.student->SetTGPoints(kQ, answer.section(u'/', 1, 1).toDouble());
        return;
    }
    ScoringFixture::storeAnswer(*f.student, kQ, type, answer);
}

} // namespace

// Lets Kind serve as a QTest data column.
Q_DECLARE_METATYPE(Kind)

// One row per question kind, answer and deduction setting; the columns give
// correctness ('T' or 'F') and points under each code of kCodes in turn:
// 0 none, 1 counted correct, 2 counted incorrect, 50 / 100 / 250 / 350
// awarding -0.5 / 0 / 1.5 / 2.5 points. Deduction on is 0.25 points.
void tst_Correctness::correctnessAndPoints_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deduct");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QList<double>>("points");

    const QString none; // nothing stored
    using P = QList<double>;

    // Multiple choice, true or false and fill in the blank share their rules:
    // codes 1 and 2 mean correct and incorrect in both, and code 2 costs the
    // deduction only when the question was answered.
    QTest::newRow("MC right") << MultipleChoice << "3" << false << true << "TTFFFFT" << P{2, 2, 0, -0.5, 0, 1.5, 2.5};
    // Code 2 counts the answered question as wrong, so the deduction applies: -0.25.
    QTest::newRow("MC right, deduct") << MultipleChoice << "3" << true << true << "TTFFFFT" << P{2, 2, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MC wrong") << MultipleChoice << "1" << false << true << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MC wrong, deduct") << MultipleChoice << "1" << true << true << "FTFFFFT" << P{-0.25, 2, -0.25, -0.5, 0, 1.5, 2.5};
    // A choice beyond the offered ones is simply a wrong answer that was given.
    QTest::newRow("MC choice 30, deduct") << MultipleChoice << "30" << true << true << "FTFFFFT" << P{-0.25, 2, -0.25, -0.5, 0, 1.5, 2.5};
    // Nothing is stored: code 1 still pays the full 2 points, and code 2 costs nothing because
    // there is no answer.
    QTest::newRow("MC none") << MultipleChoice << none << false << false << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MC none, deduct") << MultipleChoice << none << true << false << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MC no key, none, deduct") << MultipleChoiceNoKey << none << true << false << "TTFFFFT" << P{2, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MC no key, answered, deduct") << MultipleChoiceNoKey << "2" << true << true << "FTFFFFT" << P{-0.25, 2, -0.25, -0.5, 0, 1.5, 2.5};

    // The row expects letter case, surrounding blanks and the final period to be ignored under the
    // exact rule.
    QTest::newRow("FB right") << FillInTheBlank << " paris. " << false << true << "TTFFFFT" << P{2, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("FB right, deduct") << FillInTheBlank << "paris" << true << true << "TTFFFFT" << P{2, 2, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("FB wrong") << FillInTheBlank << "London" << false << true << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("FB wrong, deduct") << FillInTheBlank << "London" << true << true << "FTFFFFT" << P{-0.25, 2, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("FB none, deduct") << FillInTheBlank << none << true << false << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    // An empty text counts as not answered, so there is no deduction even under code 2.
    QTest::newRow("FB empty text stored, deduct") << FillInTheBlank << "" << true << false << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("FB empty key, none, deduct") << FillInTheBlankEmptyKey << none << true << false << "TTFFFFT" << P{2, 2, 0, -0.5, 0, 1.5, 2.5};
    // Blanks against an empty key are correct, but they count as answered, so code 2 deducts.
    QTest::newRow("FB empty key, blank, deduct") << FillInTheBlankEmptyKey << "  " << true << true << "TTFFFFT" << P{2, 2, -0.25, -0.5, 0, 1.5, 2.5};

    QTest::newRow("TF right") << TrueOrFalse << "1" << false << true << "TTFFFFT" << P{2, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("TF right, deduct") << TrueOrFalse << "1" << true << true << "TTFFFFT" << P{2, 2, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("TF wrong") << TrueOrFalse << "2" << false << true << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("TF wrong, deduct") << TrueOrFalse << "2" << true << true << "FTFFFFT" << P{-0.25, 2, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("TF none, deduct") << TrueOrFalse << none << true << false << "FTFFFFT" << P{0, 2, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("TF no key, none") << TrueOrFalseNoKey << none << false << false << "TTFFFFT" << P{2, 2, 0, -0.5, 0, 1.5, 2.5};

    // Essays: the grader's points alone; no override, no deduction.
    QTest::newRow("essay ungraded") << Essay << "My essay/-1" << false << true << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("essay ungraded, deduct") << Essay << "My essay/-1" << true << true << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};
    // Full points make the essay correct under every code; the overrides have no effect.
    QTest::newRow("essay graded full") << Essay << "My essay/5" << false << true << "TTTTTTT" << P{5, 5, 5, 5, 5, 5, 5};
    // Points above pointValue are paid as stored.
    QTest::newRow("essay graded above full") << Essay << "My essay/6" << false << true << "TTTTTTT" << P{6, 6, 6, 6, 6, 6, 6};
    // 3 of 5 is not correct, yet a wrong essay costs no deduction.
    QTest::newRow("essay graded 3, deduct") << Essay << "My essay/3" << true << true << "FFFFFFF" << P{3, 3, 3, 3, 3, 3, 3};
    QTest::newRow("essay graded 0") << Essay << "My essay/0" << false << true << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};
    // Unlike -1, -2 is paid as stored.
    QTest::newRow("essay stored -2") << Essay << "My essay/-2" << false << true << "FFFFFFF" << P{-2, -2, -2, -2, -2, -2, -2};
    QTest::newRow("essay none, deduct") << Essay << none << true << false << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};

    // Matching: every non-zero code is an award, 1 and 2 included, in both
    // correctness and points. Each right item earns 2 / 4; with the
    // deduction on, each wrong partner costs 0.25; unmatched items cost nothing.
    QTest::newRow("MT all right") << Matching << "0,1,2,3" << false << true << "TFFFFFT" << P{2, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MT all right, deduct") << Matching << "0,1,2,3" << true << true << "TFFFFFT" << P{2, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // Items 0 and 1 are right and earn 2 × 2 / 4 = 1; item 2's partner 3 is wrong; item 3 is
    // unmatched.
    QTest::newRow("MT two right, one wrong, one unmatched") << Matching << "0,1,3,-1" << false << true << "FFFFFFT" << P{1, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // The single wrong partner costs 0.25: 1 - 0.25 = 0.75.
    QTest::newRow("MT two right, one wrong, one unmatched, deduct") << Matching << "0,1,3,-1" << true << true << "FFFFFFT" << P{0.75, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MT all wrong") << Matching << "1,0,3,2" << false << true << "FFFFFFT" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // Four wrong partners at 0.25 each give -1; the total is not held at 0.
    QTest::newRow("MT all wrong, deduct, below zero") << Matching << "1,0,3,2" << true << true << "FFFFFFT" << P{-1, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // With every item unmatched, the question counts as not answered.
    QTest::newRow("MT all unmatched, deduct") << Matching << "-1,-1,-1,-1" << true << false << "FFFFFFT" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MT none, deduct") << Matching << none << true << false << "FFFFFFT" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // With no items and nothing stored, the question is correct under code 0 but earns zero
    // points.
    QTest::newRow("MT no items") << MatchingNoItems << none << true << false << "TFFFFFT" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};

    // Multiple select worth 3, key {1, 3}: codes 1 and 2 mean correct and
    // incorrect for correctness only; points read every code as an award.
    // Each chosen choice adds or takes 1.5; the sum is at least 0; the
    // deduction is never consulted.
    QTest::newRow("MS {1,2}") << MultipleSelect << "1,2" << false << true << "FTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS {1,2}, deduct") << MultipleSelect << "1,2" << true << true << "FTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // 1.5 + 1.5 - 1.5 = 1.5, and the row expects this to be judged correct despite the extra
    // choice.
    QTest::newRow("MS {1,3,4}") << MultipleSelect << "1,3,4" << false << true << "TTFFFFF" << P{1.5, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS {1,3,4}, deduct") << MultipleSelect << "1,3,4" << true << true << "TTFFFFF" << P{1.5, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // Three choices outside the key give -4.5, which is held at 0.
    QTest::newRow("MS {2,4,5}, deduct") << MultipleSelect << "2,4,5" << true << true << "FTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS {3,1}") << MultipleSelect << "3,1" << false << true << "TTFFFFF" << P{3, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // Choice 1, counted twice, pays 3, yet the answer is not correct.
    QTest::newRow("MS {1,1} counts twice") << MultipleSelect << "1,1" << false << true << "FTFFFFF" << P{3, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS {30}") << MultipleSelect << "30" << true << true << "FTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // An empty list is stored but counts as not answered.
    QTest::newRow("MS empty list, deduct") << MultipleSelect << "" << true << false << "FTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS none, deduct") << MultipleSelect << none << true << false << "FTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS no key, {1}") << MultipleSelectNoKey << "1" << false << true << "TTFFFFF" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    // Worth 0: award codes 100, 250 and 350 pay at least 0, so the answer is correct under them.
    QTest::newRow("MS no key, worth 0, {1,2}") << MultipleSelectNoKeyNoPoints << "1,2" << false << true << "TTFFTTT" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};
    QTest::newRow("MS no key, worth 0, none") << MultipleSelectNoKeyNoPoints << none << false << false << "TTFFTTT" << P{0, -0.99, -0.98, -0.5, 0, 1.5, 2.5};

    // Numeric worth 4, key 10, full credit within 0.5 (and 1e-10), half the
    // points within 2. Codes 1 and 2 mean correct and incorrect; 350 awards
    // less than the question's points, so it is not correct. A text that is
    // not a number was not answered.
    QTest::newRow("NM 10.5") << Numeric << "10.5" << false << true << "TTFFFFF" << P{4, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM 10.5, deduct") << Numeric << "10.5" << true << true << "TTFFFFF" << P{4, 4, -0.25, -0.5, 0, 1.5, 2.5};
    // 5e-11 past the bound is within the 1e-10 slack.
    QTest::newRow("NM 10.50000000005") << Numeric << "10.50000000005" << false << true << "TTFFFFF" << P{4, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM 9.49999999995, deduct") << Numeric << "9.49999999995" << true << true << "TTFFFFF" << P{4, 4, -0.25, -0.5, 0, 1.5, 2.5};
    // Surrounding blanks and the exponent form are read: 1.05e1 = 10.5.
    QTest::newRow("NM blanks around, exponent") << Numeric << " 1.05e1 " << false << true << "TTFFFFF" << P{4, 4, 0, -0.5, 0, 1.5, 2.5};
    // 11 lies within 2 of the key but outside 0.5, so it earns half of 4 and is not correct.
    QTest::newRow("NM 11") << Numeric << "11" << false << true << "FTFFFFF" << P{2, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM 11, deduct") << Numeric << "11" << true << true << "FTFFFFF" << P{2, 4, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM 8") << Numeric << "8" << false << true << "FTFFFFF" << P{2, 4, 0, -0.5, 0, 1.5, 2.5};
    // 12.5 lies beyond the partial bound of 12, so it earns nothing, or the deduction when deduct
    // is on.
    QTest::newRow("NM 12.5") << Numeric << "12.5" << false << true << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM 12.5, deduct") << Numeric << "12.5" << true << true << "FTFFFFF" << P{-0.25, 4, -0.25, -0.5, 0, 1.5, 2.5};
    // ".5" reads as 0.5, which is a wrong answer that was given.
    QTest::newRow("NM .5, deduct") << Numeric << ".5" << true << true << "FTFFFFF" << P{-0.25, 4, -0.25, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM empty") << Numeric << "" << false << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM empty, deduct") << Numeric << "" << true << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    // Text that is not a number counts as unanswered, so there is no deduction.
    QTest::newRow("NM abc") << Numeric << "abc" << false << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM abc, deduct") << Numeric << "abc" << true << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    // Trailing units make the whole text unreadable as a number.
    QTest::newRow("NM 12 cm, deduct") << Numeric << "12 cm" << true << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    // A comma used as the decimal separator is not read.
    QTest::newRow("NM 10,5, deduct") << Numeric << "10,5" << true << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    QTest::newRow("NM blanks only, deduct") << Numeric << "   " << true << false << "FTFFFFF" << P{0, 4, 0, -0.5, 0, 1.5, 2.5};
    // The row expects an overflowing exponent to count as answered and wrong, so it costs the
    // deduction.
    QTest::newRow("NM 1e999, deduct") << Numeric << "1e999" << true << true << "FTFFFFF" << P{-0.25, 4, -0.25, -0.5, 0, 1.5, 2.5};

    // Surveys: never correct, never points; the code changes nothing.
    QTest::newRow("SV chosen, deduct") << Survey << "0" << true << true << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("SV label 5") << Survey << "5" << false << true << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("SV none") << Survey << none << false << false << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};

    QTest::newRow("unknown type") << UnknownType << none << true << false << "FFFFFFF" << P{0, 0, 0, 0, 0, 0, 0};
}

void tst_Correctness::correctnessAndPoints()
{
    QFETCH(Kind, kind);
    QFETCH(QString, answer);
    QFETCH(bool, deduct);
    QFETCH(bool, answered);
    QFETCH(QString, correct);
    QFETCH(QList<double>, points);
    // Every row must give one value per code.
    QCOMPARE(correct.size(), kCodes.size());
    QCOMPARE(points.size(), kCodes.size());

    Fixture f = makeFixture(kind, deduct);
    studentRecord &s = *f.student;
    storeAnswer(f, answer);

    // The answered flag depends only on what was stored, and is checked before any code is set.
    QCOMPARE(s.DidAnswer(kQ), answered);
    for (qsizetype i = 0; i < kCodes.size(); ++i) {
        const qint32 code = kCodes[i];
        // Each code overwrites the previous one on question 2.
        s.SetForceCorrect(kQ, code);
        const QByteArray where = "override " + QByteArray::number(code);
        QVERIFY2(s.QuestionIsCorrect(kQ, false) == (correct[i] == u'T'), where.constData());
        const double earned = s.PointsEarned(kQ, false);
        // A NaN is reported on its own, with the code in the message.
        QVERIFY2(!std::isnan(earned), where.constData());
        // qFuzzyCompare cannot compare against 0.0, so both sides are shifted by 1.0.
        QVERIFY2(qFuzzyCompare(1.0 + earned, 1.0 + points[i]),
                 (where + ": " + QByteArray::number(earned) + " points").constData());
        // Ignoring the override judges the answer alone, whatever the code.
        QVERIFY2(s.QuestionIsCorrect(kQ, true) == (correct[0] == u'T'), where.constData());
        QVERIFY2(qFuzzyCompare(1.0 + s.PointsEarned(kQ, true), 1.0 + points[0]), where.constData());
    }
    // Nothing leaked from or into the filler question.
    QVERIFY(s.QuestionIsCorrect(1, false));
    QCOMPARE(s.PointsEarned(1, false), 9.0);
}

void tst_Correctness::numericRanges_data()
{
    QTest::addColumn<double>("key");
    QTest::addColumn<double>("full");
    QTest::addColumn<bool>("fullPercent");
    // Side codes: 0 is both sides, 1 above only and 2 below only; the rows with 3 and -1 show that
    // other values leave no range.
    QTest::addColumn<int>("fullSide");
    QTest::addColumn<bool>("partialOn");
    QTest::addColumn<double>("partial");
    QTest::addColumn<bool>("partialPercent");
    QTest::addColumn<int>("partialSide");
    // full high, full low, partial high, partial low
    QTest::addColumn<QList<double>>("bounds");

    using B = QList<double>;
    // With partial credit off, both partial bounds sit at the key.
    QTest::newRow("amount, both sides") << 12.0 << 0.5 << false << 0 << false << 0.0 << false << 0 << B{12.5, 11.5, 12, 12};
    QTest::newRow("amount, above") << 12.0 << 0.5 << false << 1 << false << 0.0 << false << 0 << B{12.5, 12, 12, 12};
    QTest::newRow("amount, below") << 12.0 << 0.5 << false << 2 << false << 0.0 << false << 0 << B{12, 11.5, 12, 12};
    // 10 % of 200 is 20, giving 220 and 180.
    QTest::newRow("percent, both sides") << 200.0 << 10.0 << true << 0 << false << 0.0 << false << 0 << B{220, 180, 200, 200};
    // Any percentage of 0 is 0, so all four bounds equal the key.
    QTest::newRow("percent of zero") << 0.0 << 50.0 << true << 0 << true << 20.0 << true << 0 << B{0, 0, 0, 0};
    QTest::newRow("side 3") << 12.0 << 0.5 << false << 3 << true << 1.0 << false << 3 << B{12, 12, 12, 12};
    QTest::newRow("side -1") << 12.0 << 0.5 << true << -1 << true << 1.0 << true << -1 << B{12, 12, 12, 12};
    QTest::newRow("partial off keeps it at the key") << 10.0 << 1.0 << false << 0 << false << 5.0 << false << 0 << B{11, 9, 10, 10};
    // Full above only gives 10 to 11; partial below only gives 5 to 10.
    QTest::newRow("each range its own side") << 10.0 << 1.0 << false << 1 << true << 5.0 << false << 2 << B{11, 10, 10, 5};
    // An amount of 2 for full credit; 10 % of 50 = 5 for partial credit.
    QTest::newRow("partial percent") << 50.0 << 2.0 << false << 0 << true << 10.0 << true << 0 << B{52, 48, 55, 45};
    // An amount of 1 on both sides gives -9 and -11; partial 3 above only gives -7 and -10.
    QTest::newRow("negative key, amount") << -10.0 << 1.0 << false << 0 << true << 3.0 << false << 1 << B{-9, -11, -7, -10};
    // A percentage of a negative key is taken of its size: the ranges stay
    // around the key and one-sided tolerances open on their own side.
    QTest::newRow("negative key, percent, both") << -10.0 << 10.0 << true << 0 << true << 50.0 << true << 0 << B{-9, -11, -5, -15};
    QTest::newRow("negative key, percent, above") << -10.0 << 10.0 << true << 1 << true << 50.0 << true << 1 << B{-9, -10, -5, -10};
    QTest::newRow("negative key, percent, below") << -10.0 << 10.0 << true << 2 << true << 50.0 << true << 2 << B{-10, -11, -10, -15};
}

void tst_Correctness::numericRanges()
{
    QFETCH(double, key);
    QFETCH(double, full);
    QFETCH(bool, fullPercent);
    QFETCH(int, fullSide);
    QFETCH(bool, partialOn);
    QFETCH(double, partial);
    QFETCH(bool, partialPercent);
    QFETCH(int, partialSide);
    QFETCH(QList<double>, bounds);

    // A bare question with no quiz; the ranges come from the question's own fields.
    questionRecord q;
    q.questionType = questionRecord::Numeric;
    q.NumericCorrectAnswer = key;
    q.NumericFullAllow = full;
    q.NumericFullAllowIsPercent = fullPercent;
    q.NumericFullAllowRangeType = fullSide;
    q.NumericPartialDoAllow = partialOn;
    q.NumericPartialAllow = partial;
    q.NumericPartialAllowIsPercent = partialPercent;
    q.NumericPartialAllowRangeType = partialSide;

    // Whatever the four hold before, all four are written.
    double fullHigh = 1e300, fullLow = -1e300, partialHigh = 1e300, partialLow = -1e300;
    // The out parameters are, in order: full high, full low, partial high, partial low.
    q.GetNumericAcceptableRanges(fullHigh, fullLow, partialHigh, partialLow);
    QCOMPARE(fullHigh, bounds[0]);
    QCOMPARE(fullLow, bounds[1]);
    QCOMPARE(partialHigh, bounds[2]);
    QCOMPARE(partialLow, bounds[3]);
}

void tst_Correctness::negativeKeyIsScoredAroundIt_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("correct");
    QTest::addColumn<double>("points");

    // Key -10, full within 10 %, half points within 30 % below only.
    QTest::newRow("the key itself") << "-10" << true << 2.0;
    QTest::newRow("full, upper bound") << "-9" << true << 2.0;
    QTest::newRow("full, lower bound") << "-11" << true << 2.0;
    // The full range is -11 to -9; the partial range extends below only, to -13, paying 50 % of 2
    // = 1.
    QTest::newRow("partial, below") << "-12.5" << false << 1.0;
    QTest::newRow("partial, lower bound") << "-13" << false << 1.0;
    // Past -13 the answer is wrong and costs the 0.25 deduction.
    QTest::newRow("beyond partial") << "-13.5" << false << -0.25;
    // Above -9 only the full range applies, since the partial range opens below only.
    QTest::newRow("above the full range") << "-8.5" << false << -0.25;
    QTest::newRow("positive counterpart") << "10" << false << -0.25;
}

void tst_Correctness::negativeKeyIsScoredAroundIt()
{
    QFETCH(QString, answer);
    QFETCH(bool, correct);
    QFETCH(double, points);

    Fixture f = makeFixture(Numeric, true);
    questionRecord &q = *f.question;
    // The question is now worth 2 and keeps the fixture's 50 % award and the deduction.
    q.pointValue = 2.0;
    q.NumericCorrectAnswer = -10.0;
    q.NumericFullAllow = 10.0;
    q.NumericFullAllowIsPercent = true;
    q.NumericFullAllowRangeType = 0;
    q.NumericPartialAllow = 30.0;
    q.NumericPartialAllowIsPercent = true;
    q.NumericPartialAllowRangeType = 2;
    f.student->SetNumericAnswerGiven(kQ, answer);

    QCOMPARE(f.student->QuestionIsCorrect(kQ, false), correct);
    QCOMPARE(f.student->PointsEarned(kQ, false), points);
}

void tst_Correctness::partialCreditAwards_data()
{
    QTest::addColumn<int>("awardType");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("partialOn");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<double>("points");

    // Type 0: 25 % of 4 = 1 point.
    QTest::newRow("percentage of the points") << 0 << 25.0 << true << "11" << 1.0;
    // Type 1 pays the amount itself, 2.5 points.
    QTest::newRow("points") << 1 << 2.5 << true << "11" << 2.5;
    // Type 7 behaves like 1; 8.5 is 1.5 below the key, inside the partial range of 2.
    QTest::newRow("points, any non-zero type") << 7 << 0.5 << true << "8.5" << 0.5;
    // 12.00000000005 is 5e-11 past the partial bound of 12.
    QTest::newRow("partial bound within 1e-10") << 1 << 3.0 << true << "12.00000000005" << 3.0;
    // Without partial credit the partial range is the key alone, which the
    // full range already pays.
    QTest::newRow("partial off") << 1 << 3.0 << false << "11" << 0.0;
    // The key lies in the full range, so it earns the whole 4 points.
    QTest::newRow("partial off, the key") << 1 << 3.0 << false << "10" << 4.0;
}

void tst_Correctness::partialCreditAwards()
{
    QFETCH(int, awardType);
    QFETCH(double, amount);
    QFETCH(bool, partialOn);
    QFETCH(QString, answer);
    QFETCH(double, points);

    Fixture f = makeFixture(Numeric, false);
    f.question->NumericPartialAwardType = awardType;
    f.question->NumericPartialAwardAmt = amount;
    f.question->NumericPartialDoAllow = partialOn;
    f.student->SetNumericAnswerGiven(kQ, answer);
    QCOMPARE(f.student->PointsEarned(kQ, false), points);
}

void tst_Correctness::incorrectPointValue_data()
{
    QTest::addColumn<bool>("deduct");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("worth");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<double>("points");

    // Type 0 costs the amount in points.
    QTest::newRow("points, answered") << true << 0 << 0.25 << 2.0 << true << -0.25;
    QTest::newRow("points, not answered") << true << 0 << 0.25 << 2.0 << false << 0.0;
    // Type 1: 25 % of 4 = 1 point lost.
    QTest::newRow("percentage, answered") << true << 1 << 25.0 << 4.0 << true << -1.0;
    // Type -3 behaves as a percentage: 50 % of 3 = 1.5.
    QTest::newRow("percentage, any non-zero type") << true << -3 << 50.0 << 3.0 << true << -1.5;
    // An unanswered question costs nothing whatever the type.
    QTest::newRow("percentage, not answered") << true << 1 << 25.0 << 4.0 << false << 0.0;
    // With the deduction off, nothing is lost even when answered.
    QTest::newRow("deduction off") << false << 0 << 0.25 << 2.0 << true << 0.0;
    QTest::newRow("deduction off, percentage") << false << 1 << 25.0 << 4.0 << true << 0.0;
    QTest::newRow("amount 0") << true << 0 << 0.0 << 2.0 << true << 0.0;
    // A negative amount turns into a gain of 0.5.
    QTest::newRow("negative amount adds") << true << 0 << -0.5 << 2.0 << true << 0.5;
}

void tst_Correctness::incorrectPointValue()
{
    QFETCH(bool, deduct);
    QFETCH(int, type);
    QFETCH(double, amount);
    QFETCH(double, worth);
    QFETCH(bool, answered);
    QFETCH(double, points);

    Quiz quiz;
    quiz.doDeductWrong = deduct;
    quiz.deductWrongType = type;
    quiz.deductWrongAmount = amount;
    // AddQuestion ties the question to this quiz, whose settings GetIncorrectPointValue reads.
    const questionRecordPtr q = quiz.AddQuestion();
    q->pointValue = worth;
    QCOMPARE(q->GetIncorrectPointValue(answered), points);
}

void tst_Correctness::incorrectPointValueNeedsAQuiz()
{
    // A default-built question belongs to no quiz, and even the unanswered case raises.
    questionRecord orphan;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.GetIncorrectPointValue(true));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.GetIncorrectPointValue(false));
}

// With the deduction as a percentage, a wrong partner costs that share of
// one item's points.
void tst_Correctness::matchingDeductionAsPercentage()
{
    Fixture f = makeFixture(Matching, true);
    f.quiz->deductWrongType = 1;
    // Each item is worth 0.5, and 50 % of that is 0.25 per wrong partner, so "0,1,3,-1" earns 1 -
    // 0.25 = 0.75.
    f.quiz->deductWrongAmount = 50.0;
    storeAnswer(f, QStringLiteral("0,1,3,-1"));
    QCOMPARE(f.student->PointsEarned(kQ, false), 0.75);
    QVERIFY(!f.student->QuestionIsCorrect(kQ, false));
}

void tst_Correctness::matchCounts()
{
    Fixture f = makeFixture(Matching, false);
    studentRecord &s = *f.student;
    // With nothing stored, no matches are counted.
    QCOMPARE(s.MatchesCorrect(kQ), 0);
    QCOMPARE(s.MatchesAnswered(kQ), 0);
    QVERIFY(!s.didUseMatch2Number(kQ, 0));
    QVERIFY(s.didUseMatch2Number(kQ, -1)); // every item is unmatched

    storeAnswer(f, QStringLiteral("0,1,3,-1"));
    // Items 0 and 1 are right; items 0, 1 and 2 have partners, and item 3 is unmatched.
    QCOMPARE(s.MatchesCorrect(kQ), 2);
    QCOMPARE(s.MatchesAnswered(kQ), 3);
    // Partners 0, 1 and 3 are used, and so is -1 through item 3; partner 2 is not used.
    QVERIFY(s.didUseMatch2Number(kQ, 3));
    QVERIFY(s.didUseMatch2Number(kQ, 0));
    QVERIFY(!s.didUseMatch2Number(kQ, 2));
    QVERIFY(s.didUseMatch2Number(kQ, -1));

    // Partners stored for items the question does not have do not count.
    s.SetMTAnswerGiven(kQ, 4, 4);
    s.SetMTAnswerGiven(kQ, 5, 2);
    QCOMPARE(s.MatchesCorrect(kQ), 2);
    QCOMPARE(s.MatchesAnswered(kQ), 3);
    QVERIFY(!s.didUseMatch2Number(kQ, 2));

    // Other types: no counts, and no partner is used without items.
    s.SetMTAnswerGiven(1, 0, 0);
    QCOMPARE(s.MatchesCorrect(1), 0);
    QCOMPARE(s.MatchesAnswered(1), 0);
    QVERIFY(!s.didUseMatch2Number(1, 0));
}

void tst_Correctness::missingRecordsRaise()
{
    Fixture f = makeFixture(MultipleChoice, true);
    studentRecord &s = *f.student;

    // Number 0 is the empty element; a number past the last is outside.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s.DidAnswer(0));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s.QuestionIsCorrect(0, false));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s.PointsEarned(0, false));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s.MatchesCorrect(0));
    // The quiz has two questions, so 3 lies past the last.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, s.PointsEarned(3, false));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, s.QuestionIsCorrect(-1, false));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, s.didUseMatch2Number(3, 0));

    // A default-built student belongs to no quiz.
    studentRecord orphan;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.DidAnswer(1));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.QuestionIsCorrect(1, false));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.PointsEarned(1, false));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.MatchesAnswered(1));

    // A question that has left its quiz cannot price a wrong answer.
    s.SetMCAnswerGiven(kQ, 1);
    // Detaches the question: correctness is still judged, but points need the quiz for the
    // wrong-answer price.
    f.question->parent = nullptr;
    // Answer 1 against key 3 is wrong, and is judged without the quiz.
    QVERIFY(!s.QuestionIsCorrect(kQ, false));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s.PointsEarned(kQ, false));
}

// Nothing is cached: a changed answer or key is judged anew.
void tst_Correctness::answersAreReadAfresh()
{
    Fixture f = makeFixture(MultipleChoice, false);
    studentRecord &s = *f.student;
    // Key 3 makes this answer right, for 2 points.
    s.SetMCAnswerGiven(kQ, 3);
    QCOMPARE(s.PointsEarned(kQ, false), 2.0);
    s.SetMCAnswerGiven(kQ, 2);
    QCOMPARE(s.PointsEarned(kQ, false), 0.0);
    // Changing the key makes the stored 2 right on the next call.
    f.question->MCCorrectAnswer = 2;
    QVERIFY(s.QuestionIsCorrect(kQ, false));
}

QTEST_GUILESS_MAIN(tst_Correctness)
#include "tst_correctness.moc"
