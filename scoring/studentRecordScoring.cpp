/*
 * Works out, from the answers a student gave, whether each question is right, how many points it
 * earns, and the totals over the whole quiz. Each method reaches the quiz through
 * ScoringRecords::QuizOf(parent) and walks questions 1 to Questions.size() - 1. An override code
 * from ForceCorrect is read first: 0 means none, 1 forces a correct answer and full marks, 2
 * forces a wrong answer, and any other code is a point award through overrideAward. PointsEarned
 * for one question relies on QuestionIsCorrect, DidAnswer and the question's own
 * GetIncorrectPointValue and range methods; the totals and Percentage add those per-question
 * results up.
 */
#include "model/studentRecord.h"

#include "common/RuntimeException.h"
#include "scoring/NumericText.h"
#include "scoring/ScoringRecords.h"

#include <QSet>

#include <algorithm>
#include <cmath>

// Correctness, points and totals of a student's attempt: operations of
// studentRecord.

namespace {

// The tolerance of the numeric range tests, on both bounds.
constexpr double kNumericEpsilon = 1e-10;

bool inRange(double x, double low, double high)
{
    // Both bounds are inclusive: with low 2 and high 3, x = 3 + 1e-11 still counts as inside, and
    // x = 3.001 does not.
    return x - low >= -kNumericEpsilon && x - high <= kNumericEpsilon;
}

// The points an override code other than 0, 1 and 2 awards; on matching
// questions, and in the points of multiple-select questions, every non-zero
// code is read this way.
double overrideAward(qint32 code)
{
    // Code 250 gives 1.5 points, 100 gives 0 and 50 gives -0.5.
    return (double(code) - 100.0) / 100.0;
}

} // namespace

// With 7.25 points earned of 8 possible, 906.25 rounds to 906, giving 90.6; a non-zero total over
// 0 possible gives an infinity.
double studentRecord::Percentage()
{
    const double earned = PointsEarned();
    const double possible = ScoringRecords::QuizOf(parent, "studentRecord.Percentage").PointsPossible(index);
    // One decimal, halves away from zero; 0 / 0 stays not-a-number.
    return std::round(earned / possible * 1000.0) / 10.0;
}

double studentRecord::PointsEarned()
{
    // With no questions, last is -1 and the total is 0. Overrides are honoured, since each
    // question is scored with ignoreOverride false.
    const qsizetype last = ScoringRecords::QuizOf(parent, "studentRecord.PointsEarned").Questions.size() - 1;
    double total = 0.0;
    for (qsizetype q = 1; q <= last; ++q)
        total += PointsEarned(qint32(q), false);
    return total;
}

qint32 studentRecord::MatchesCorrect(qint32 q) const
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.MatchesCorrect");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.MatchesCorrect");
    if (question.questionType != questionRecord::Matching)
        return 0;
    qint32 count = 0;
    for (qint32 i = 0; i < question.NumMatches(); ++i) {
        // The right answer pairs left item i with right item i, so item i counts only when its
        // partner is i.
        if (MTAnswerGiven(q, i) == i)
            ++count;
    }
    return count;
}

// Tells whether any left item of question q was paired with right item partner; it does not check
// the question type.
bool studentRecord::didUseMatch2Number(qint32 q, qint32 partner) const
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.didUseMatch2Number");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.didUseMatch2Number");
    for (qint32 i = 0; i < question.NumMatches(); ++i) {
        if (MTAnswerGiven(q, i) == partner)
            return true;
    }
    return false;
}

qint32 studentRecord::MatchesAnswered(qint32 q) const
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.MatchesAnswered");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.MatchesAnswered");
    if (question.questionType != questionRecord::Matching)
        return 0;
    qint32 count = 0;
    for (qint32 i = 0; i < question.NumMatches(); ++i) {
        // Partners of -1 are unmatched and are not counted.
        if (MTAnswerGiven(q, i) >= 0)
            ++count;
    }
    return count;
}

qint32 studentRecord::NumUnanswered()
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.NumUnanswered");
    qint32 count = 0;
    for (qsizetype q = 1; q < quiz.Questions.size(); ++q) {
        const qint32 number = qint32(q);
        bool unanswered = false;
        // Matching, multiple-select and numeric answers are read from their
        // stores, so that counting creates no entry.
        switch (ScoringRecords::QuestionAt(quiz, q, "studentRecord.NumUnanswered").questionType) {
        case questionRecord::MultipleChoice:
            unanswered = MCAnswerGiven(number) == 0;
            break;
        case questionRecord::FillInTheBlank:
            unanswered = TAAnswerGiven(number).isEmpty();
            break;
        case questionRecord::Essay:
            unanswered = TGAnswerGiven(number).isEmpty();
            break;
        case questionRecord::TrueOrFalse:
            unanswered = TrueFalseAnswer(number) == 0;
            break;
        // A matching question counts as unanswered only when its stored list exists and holds at
        // least one -1; a question without a stored list is not counted.
        case questionRecord::Matching: {
            const auto entry = mMTAnswersGiven.constFind(number);
            unanswered = entry != mMTAnswersGiven.cend()
                         && std::any_of(entry->cbegin(), entry->cend(), [](qint32 partner) { return partner == -1; });
            break;
        }
        case questionRecord::MultipleSelect: {
            const integerArrayPtr chosen = mMSAnswersGiven.value(number);
            unanswered = !chosen || chosen->integers.isEmpty();
            break;
        }
        case questionRecord::Numeric: {
            const auto entry = mNMAnswerGiven.constFind(number);
            // A stored text that is not a number counts as unanswered, just like no text at all.
            unanswered = entry == mNMAnswerGiven.cend() || !NumericText::IsNumber(*entry);
            break;
        }
        case questionRecord::Survey:
            unanswered = SVAnswerGiven(number) == -1;
            break;
        default:
            break;
        }
        if (unanswered)
            ++count;
    }
    return count;
}

bool studentRecord::DidAnswer(qint32 q)
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.DidAnswer");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.DidAnswer");
    // Each type has its own sign of no answer: choice 0, an empty text, true/false 0 and survey
    // -1. A matching question needs just one item paired to count as answered.
    switch (question.questionType) {
    case questionRecord::MultipleChoice:
        return MCAnswerGiven(q) != 0;
    case questionRecord::FillInTheBlank:
        return !TAAnswerGiven(q).isEmpty();
    case questionRecord::Essay:
        return !TGAnswerGiven(q).isEmpty();
    case questionRecord::TrueOrFalse:
        return TrueFalseAnswer(q) != 0;
    case questionRecord::Matching:
        for (qsizetype i = 0; i < question.matches.size(); ++i) {
            if (MTAnswerGiven(q, qint32(i)) >= 0)
                return true;
        }
        return false;
    case questionRecord::MultipleSelect:
        return !MSAnswerGiven(q)->integers.isEmpty();
    case questionRecord::Numeric: {
        const auto entry = mNMAnswerGiven.constFind(q);
        return entry != mNMAnswerGiven.cend() && NumericText::IsNumber(*entry);
    }
    case questionRecord::Survey:
        return SVAnswerGiven(q) != -1;
    default:
        return false;
    }
}

bool studentRecord::QuestionIsCorrect(qint32 q, bool ignoreOverride)
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.QuestionIsCorrect");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.QuestionIsCorrect");
    const qint32 type = question.questionType;
    // ignoreOverride makes code 0, so the answer itself decides.
    const qint32 code = ignoreOverride ? 0 : ForceCorrect(q);

    // Codes 1 and 2 say correct and incorrect here for every type that
    // honours the override but matching.
    switch (type) {
    case questionRecord::MultipleChoice:
    case questionRecord::FillInTheBlank:
    case questionRecord::TrueOrFalse:
    case questionRecord::MultipleSelect:
    case questionRecord::Numeric:
        if (code == 1)
            return true;
        if (code == 2)
            return false;
        // With pointValue 2, code 250 awards 1.5, which falls short of 2, so the question reads as
        // incorrect; code 300 reads as correct.
        if (code != 0)
            return overrideAward(code) >= question.pointValue;
        break;
    default:
        break;
    }

    switch (type) {
    case questionRecord::MultipleChoice:
        return question.MCCorrectAnswer == MCAnswerGiven(q);
    case questionRecord::FillInTheBlank:
        return question.TAAnswerIsCorrect(TAAnswerGiven(q));
    case questionRecord::Essay:
        // An ungraded essay holds -1 points, so it is not correct while pointValue is above -1.
        return TGPoints(q) >= question.pointValue;
    case questionRecord::TrueOrFalse:
        return question.isTrue == TrueFalseAnswer(q);
    case questionRecord::Matching:
        // Here codes 1 and 2 also go through overrideAward, giving -0.99 and -0.98 points.
        if (code != 0)
            return overrideAward(code) >= question.pointValue;
        for (qint32 i = 0; i < question.NumMatches(); ++i) {
            if (MTAnswerGiven(q, i) != i)
                return false;
        }
        return true;
    case questionRecord::MultipleSelect: {
        // Sets of both lists, so that long lists take no longer than their length.
        const integerArrayPtr chosen = MSAnswerGiven(q);
        const QSet<qint32> chosenSet(chosen->integers.cbegin(), chosen->integers.cend());
        // Extra choices outside MSCorrectAnswers do not make it incorrect: correct {1, 3} with
        // chosen {1, 2, 3} passes, and an empty MSCorrectAnswers always passes.
        for (const qint32 choice : question.MSCorrectAnswers) {
            if (!chosenSet.contains(choice))
                return false;
        }
        return true;
    }
    case questionRecord::Numeric: {
        const QString typed = NumericAnswerGiven(q);
        if (typed.isEmpty())
            return false;
        const std::optional<double> x = NumericText::ToNumber(typed);
        if (!x)
            return false;
        double fullHigh, fullLow, partialHigh, partialLow;
        question.GetNumericAcceptableRanges(fullHigh, fullLow, partialHigh, partialLow);
        // Only the full-credit range makes the answer correct; an answer inside just the partial
        // range counts as incorrect.
        return inRange(*x, fullLow, fullHigh);
    }
    default:
        return false;
    }
}

double studentRecord::PointsEarned(qint32 q, bool ignoreOverride)
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.PointsEarned");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.PointsEarned");
    const qint32 type = question.questionType;
    const qint32 code = ignoreOverride ? 0 : ForceCorrect(q);

    // MultipleSelect is not in this list: its points read every non-zero code through
    // overrideAward further down, while QuestionIsCorrect honours 1 and 2 for it.
    switch (type) {
    case questionRecord::MultipleChoice:
    case questionRecord::FillInTheBlank:
    case questionRecord::TrueOrFalse:
    case questionRecord::Numeric:
        if (code == 1)
            return question.pointValue;
        // A forced wrong answer takes the deduction only when the question was answered.
        if (code == 2)
            return question.GetIncorrectPointValue(DidAnswer(q));
        if (code != 0)
            return overrideAward(code);
        break;
    default:
        break;
    }

    switch (type) {
    case questionRecord::MultipleChoice:
    case questionRecord::FillInTheBlank:
    case questionRecord::TrueOrFalse:
        // At this point the code is 0, so QuestionIsCorrect decides from the answer alone.
        if (QuestionIsCorrect(q, ignoreOverride))
            return question.pointValue;
        return question.GetIncorrectPointValue(DidAnswer(q));

    case questionRecord::Essay: {
        const double awarded = TGPoints(q);
        // An ungraded essay holds -1 and earns 0; any other grade is taken as given.
        return awarded == -1.0 ? 0.0 : awarded;
    }

    case questionRecord::Matching: {
        if (code != 0)
            return overrideAward(code);
        const qint32 n = question.NumMatches();
        double sum = 0.0;
        // With pointValue 6 and 3 items, 2 right and 1 wrongly paired, a fixed deduction of 0.5
        // gives 2 + 2 - 0.5 = 3.5, and a 50 percent one gives 2 + 2 - 1 = 3. Unmatched items (-1)
        // cost nothing, and with 0 items the loop never divides.
        for (qint32 i = 0; i < n; ++i) {
            const qint32 partner = MTAnswerGiven(q, i);
            if (partner == i) {
                sum += question.pointValue / n;
            } else if (quiz.doDeductWrong && partner >= 0) {
                if (quiz.deductWrongType == 0)
                    sum -= quiz.deductWrongAmount;
                else
                    sum -= (quiz.deductWrongAmount / 100.0) * (question.pointValue / n);
            }
        }
        return sum;
    }

    case questionRecord::MultipleSelect: {
        if (code != 0)
            return overrideAward(code);
        const integerArrayPtr chosen = MSAnswerGiven(q);
        // Without correct choices there is no share to give or take.
        if (question.MSCorrectAnswers.isEmpty())
            return 0.0;
        // With pointValue 4 and correct {1, 2}, each choice is worth 2: chosen {1, 3} gives 2 - 2
        // = 0, and chosen {1, 2, 5} gives 2 + 2 - 2 = 2.
        const double per = question.pointValue / double(question.MSCorrectAnswers.size());
        const QSet<qint32> correct(question.MSCorrectAnswers.cbegin(), question.MSCorrectAnswers.cend());
        double sum = 0.0;
        for (const qint32 choice : std::as_const(chosen->integers)) {
            if (correct.contains(choice))
                sum += per;
            else
                sum -= per;
        }
        // The sum never goes below 0, so wrong choices cannot take points from the rest of the
        // quiz.
        return std::max(sum, 0.0);
    }

    case questionRecord::Numeric: {
        const QString typed = NumericAnswerGiven(q);
        // No text earns 0, with no deduction.
        if (typed.isEmpty())
            return 0.0;
        const std::optional<double> x = NumericText::ToNumber(typed);
        // A text that is not a number was not answered: no deduction.
        if (!x)
            return question.GetIncorrectPointValue(false);
        double fullHigh, fullLow, partialHigh, partialLow;
        question.GetNumericAcceptableRanges(fullHigh, fullLow, partialHigh, partialLow);
        if (inRange(*x, fullLow, fullHigh))
            return question.pointValue;
        if (inRange(*x, partialLow, partialHigh)) {
            // Award type 0 is a percentage of pointValue, so pointValue 10 with amount 40 gives 4;
            // any other type gives the amount as points.
            if (question.NumericPartialAwardType == 0)
                return question.pointValue * (question.NumericPartialAwardAmt / 100.0);
            return question.NumericPartialAwardAmt;
        }
        // Here the text is a number, so DidAnswer is true and the deduction applies when the quiz
        // has one.
        return question.GetIncorrectPointValue(DidAnswer(q));
    }

    default:
        // Surveys and unknown types earn nothing.
        return 0.0;
    }
}

qint32 studentRecord::QuestionsCorrect()
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.QuestionsCorrect");
    qint32 count = 0;
    for (qsizetype q = 1; q < quiz.Questions.size(); ++q) {
        const qint32 type = ScoringRecords::QuestionAt(quiz, q, "studentRecord.QuestionsCorrect").questionType;
        // Essays and surveys count as neither correct nor incorrect, so QuestionsCorrect plus
        // QuestionsIncorrect is the number of the other questions.
        if (type != questionRecord::Essay && type != questionRecord::Survey && QuestionIsCorrect(qint32(q), false))
            ++count;
    }
    return count;
}

qint32 studentRecord::UngradedTG()
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.UngradedTG");
    qint32 count = 0;
    for (qsizetype q = 1; q < quiz.Questions.size(); ++q) {
        const qint32 type = ScoringRecords::QuestionAt(quiz, q, "studentRecord.UngradedTG").questionType;
        // An essay with -1 points is still waiting for a grade.
        if (type == questionRecord::Essay && TGPoints(qint32(q)) == -1.0)
            ++count;
    }
    return count;
}

qint32 studentRecord::QuestionsIncorrect()
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.QuestionsIncorrect");
    qint32 count = 0;
    for (qsizetype q = 1; q < quiz.Questions.size(); ++q) {
        const qint32 type = ScoringRecords::QuestionAt(quiz, q, "studentRecord.QuestionsIncorrect").questionType;
        if (type != questionRecord::Essay && type != questionRecord::Survey && !QuestionIsCorrect(qint32(q), false))
            ++count;
    }
    return count;
}
