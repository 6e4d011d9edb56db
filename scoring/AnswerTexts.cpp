/*
 * Builds the display texts for scoring: a student's answer to one question, the correct answer of
 * a question, and a student's one-line answer and point summaries. Each answer method switches on
 * the question type. It reads stored answer numbers through TextAt, so a position outside its list
 * gives an empty text. The texts declared below carry "%x", "%y" and "%z" markers that
 * ReplaceFirst fills in. An unlisted question type gives an empty text.
 */
#include "model/Quiz.h"
#include "model/questionRecord.h"
#include "model/studentRecord.h"

#include "common/General.h"
#include "common/LangConstants.h"
#include "common/LineEnds.h"
#include "common/Localizable.h"
#include "scoring/ScoringTexts.h"
#include "scoring/ScoringRecords.h"

#include <algorithm>

// The display texts of answers: the answer a student gave, the correct answer
// of a question, and a student's answer and point summaries.

using ScoringTexts::ReplaceFirst;
using ScoringTexts::TextAt;

// Each line gives a text function named by its second argument, called below with "()"; its "%x",
// "%y" and "%z" markers are filled one at a time by ReplaceFirst.
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_MatchesCorrect, "%x matches correct")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_WasMatchedTo, "was matched to")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_WasNotMatched, "was not matched")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_SummaryCorrect, "%x correct answers")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_SummaryIncorrect, "%x incorrect answers")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_SummaryEssays, "%x essay questions")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_SummarySurveys, "%x survey responses")
READER_LOCALIZABLE_TEXT(studentRecord, kStudentRecord_SummaryPointsEarned,
                        "%x points earned out of %y points possible (%z%)")

READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_EssayIncorrect,
                        "The grader determined that the answer given was incorrect.")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_EssayCorrect,
                        "The grader determined that the answer given was correct.")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_EssayNotGraded, "This question has not been graded yet.")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_TeacherAwardedPoints, "Grader awarded %x out of %y points.")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_ShouldHaveMatched, "should have been matched to")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_TeacherDecided, "The grader decided if the answer was correct.")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_NumMatches, "%x matches")
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionRecord_SurveyAnswer, "Survey from \"%x\" to \"%y\"")

namespace {

// Lines of the answer texts are joined with the platform's line ending.
constexpr QChar kLineEnd = u'\n';
constexpr QChar kQuote = u'"';
const QString kX = QStringLiteral("%x");
const QString kY = QStringLiteral("%y");
const QString kZ = QStringLiteral("%z");

// The separator goes only between lines, so three lines get two line ends and no trailing one.
void appendLine(QString &text, const QString &line)
{
    if (!text.isEmpty())
        text += kLineEnd;
    text += line;
}

QString quoted(const QString &text)
{
    return kQuote + text + kQuote;
}

// Field 1 (the true word) or 2 (the false word) of the localised "True,False".
QString trueFalseWord(qint32 answer)
{
    // "True,False" splits into two fields: answer 1 reads field 0 and answer 2 reads field 1; a
    // missing field gives an empty word through TextAt.
    const QStringList words = LangConstants::kGeneral_TrueFalse().split(QLatin1Char(','));
    return TextAt(words, qint64(answer) - 1);
}

} // namespace

QString studentRecord::GetAnswerGiven(qint32 q, bool shortForm)
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.GetAnswerGiven");
    const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.GetAnswerGiven");

    switch (question.questionType) {
    case questionRecord::MultipleChoice:
        // No answer (0) reads the empty element 0.
        return TextAt(question.MCChoices, MCAnswerGiven(q));
    case questionRecord::FillInTheBlank:
        return TAAnswerGiven(q);
    case questionRecord::Essay:
        return TGAnswerGiven(q);
    case questionRecord::TrueOrFalse: {
        const qint32 answer = TrueFalseAnswer(q);
        if (answer == 0)
            return LangConstants::kGeneral_NoneGiven();
        // Stored values other than 0, 1 and 2 show as an empty text, not as a word.
        return answer == 1 || answer == 2 ? trueFalseWord(answer) : QString();
    }
    case questionRecord::Matching: {
        if (shortForm)
            return ReplaceFirst(kStudentRecord_MatchesCorrect(), kX, QString::number(MatchesCorrect(q)));
        QString text;
        for (qsizetype i = 0; i < question.matches.size(); ++i) {
            // A negative partner means the left item was left unmatched; a partner outside
            // matches2 shows as empty quotes.
            const qint32 partner = MTAnswerGiven(q, qint32(i));
            if (partner >= 0)
                appendLine(text, quoted(question.matches.at(i)) + QLatin1Char(' ') + kStudentRecord_WasMatchedTo()
                                     + QLatin1Char(' ') + quoted(TextAt(question.matches2, partner)));
            else
                appendLine(text, quoted(question.matches.at(i)) + QLatin1Char(' ') + kStudentRecord_WasNotMatched());
        }
        return text;
    }
    case questionRecord::MultipleSelect: {
        const integerArrayPtr chosen = MSAnswerGiven(q);
        QList<qint32> &numbers = chosen->integers;
        // Sorts the list that the returned pointer refers to in place, so choices show in
        // ascending number order.
        std::sort(numbers.begin(), numbers.end());
        const QString andWord = LangConstants::kGeneral_And();
        // k is the last index. Three choices A, B, C give "A", "B", and "C" with quotes; two give
        // "A" and "B"; one gives just "A"; none leaves k at -1 and the text empty.
        const qsizetype k = numbers.size() - 1;
        QString text;
        for (qsizetype i = 0; i <= k; ++i) {
            text += quoted(TextAt(question.MCChoices, numbers.at(i)));
            if (i < k && k > 1)
                text += QStringLiteral(", ");
            if (i == k - 1 && k == 1)
                text += QLatin1Char(' ');
            if (i == k - 1)
                text += andWord + QLatin1Char(' ');
        }
        return text;
    }
    case questionRecord::Numeric:
        return NumericAnswerGiven(q);
    case questionRecord::Survey: {
        const qint32 label = SVAnswerGiven(q);
        if (label < 0 || label >= question.SurveyChoices.size())
            return QString();
        // Labels are stored from 0 but shown from 1: label 2 shows as "3 - " followed by the third
        // choice.
        return QString::number(qint64(label) + 1) + QStringLiteral(" - ") + question.SurveyChoices.at(label);
    }
    default:
        return QString();
    }
}

QString questionRecord::GetCorrectAnswer(const std::shared_ptr<studentRecord> &student, bool shortForm)
{
    switch (questionType) {
    case MultipleChoice:
        return TextAt(MCChoices, MCCorrectAnswer);
    case FillInTheBlank: {
        QString text = TACorrectAnswer;
        const QString delimiter = LangConstants::kGeneral_AnswerDelimiter();
        for (qsizetype j = 0; j < moreCorrectAnswers.size(); ++j) {
            // Only the last extra answer is preceded by the localised delimiter; earlier ones get
            // ", ". For example, "cat" with extras "kitty" and "feline" becomes "cat, kitty", then
            // the delimiter, then "feline".
            text += j == moreCorrectAnswers.size() - 1 ? delimiter : QStringLiteral(", ");
            text += moreCorrectAnswers.at(j);
        }
        return text;
    }
    case Essay: {
        // Without a student there is no grade to report, so only the general text is given.
        if (!student)
            return kQuestionRecord_TeacherDecided();
        const double points = student->TGPoints(index);
        // Questions worth more than one point report the awarded points. A TGPoints value above -1
        // counts as graded, the same test Quiz::PointsPossible(studentNumber) uses.
        if (pointValue > 1) {
            if (points > -1)
                return ReplaceFirst(ReplaceFirst(kQuestionRecord_TeacherAwardedPoints(), kX, General::MyCStr(points)),
                                    kY, General::MyCStr(pointValue));
            return kQuestionRecord_EssayNotGraded();
        }
        // Correct exactly when the answer counts as correct: its points reach
        // the question's points.
        if (points >= pointValue)
            return kQuestionRecord_EssayCorrect();
        if (points > -1)
            return kQuestionRecord_EssayIncorrect();
        return kQuestionRecord_EssayNotGraded();
    }
    case TrueOrFalse:
        if (isTrue == 0)
            return LangConstants::kGeneral_NoneSpecified();
        return isTrue == 1 || isTrue == 2 ? trueFalseWord(isTrue) : QString();
    case Matching: {
        // The short form gives only how many pairs the question has.
        if (shortForm)
            return ReplaceFirst(kQuestionRecord_NumMatches(), kX, QString::number(NumMatches()));
        QString text;
        for (qsizetype i = 0; i < matches.size(); ++i) {
            // With a student, items the student paired with their own position are skipped, so
            // only wrong or missing pairs are listed. The correct partner of item i is element i
            // of matches2.
            if (student && student->MTAnswerGiven(index, qint32(i)) == i)
                continue;
            appendLine(text, quoted(matches.at(i)) + QLatin1Char(' ') + kQuestionRecord_ShouldHaveMatched()
                                 + QLatin1Char(' ') + quoted(TextAt(matches2, i)));
        }
        return text;
    }
    case MultipleSelect: {
        // Sorts the question's own MSCorrectAnswers in place, so the stored order changes for
        // every later reader.
        std::sort(MSCorrectAnswers.begin(), MSCorrectAnswers.end());
        if (MSCorrectAnswers.isEmpty())
            return QString();
        const QString andWord = LangConstants::kGeneral_And();
        const qsizetype k = MSCorrectAnswers.size() - 1;
        // Three answers A, B, C give "A", "B", and "C" with quotes. Two give "A", and "B" with a
        // comma before the and-word. One gives "A" with quotes.
        QString text(kQuote);
        for (qsizetype i = 0; i <= k; ++i) {
            text += TextAt(MCChoices, MSCorrectAnswers.at(i));
            text += i < k ? QStringLiteral("\", ") : QString(kQuote);
            if (i == k - 1)
                text += andWord + QLatin1Char(' ');
            if (i < k)
                text += kQuote;
        }
        return text;
    }
    case Numeric:
        return General::MyCStr(NumericCorrectAnswer);
    case Survey: {
        QString text = kQuestionRecord_SurveyAnswer();
        // With no choices, both markers are blanked so none stays in the text.
        if (SurveyChoices.isEmpty()) {
            text = ReplaceFirst(ReplaceFirst(text, kX, QString()), kY, QString());
        } else {
            text = ReplaceFirst(text, kX, QStringLiteral("1 - ") + SurveyChoices.first());
            text = ReplaceFirst(text, kY, QString::number(SurveyChoices.size()) + QStringLiteral(" - ")
                                              + SurveyChoices.last());
        }
        // After ToLf, every "\n" becomes a space, so a multi-line choice shows on one line.
        return LineEnds::ToLf(text).replace(kLineEnd, QLatin1Char(' '));
    }
    default:
        return QString();
    }
}

QString studentRecord::GetAnswerSummary()
{
    Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.GetAnswerSummary");
    const qint32 correct = QuestionsCorrect();
    const qint32 incorrect = QuestionsIncorrect();
    const qint32 essays = quiz.NumberOfTG();
    const qint32 surveys = quiz.NumberOfSurvey();

    // The parts keep this fixed order. A count of zero or less is left out: 5 correct, 0
    // incorrect, 2 essays and 0 surveys give "5 correct answers, 2 essay questions".
    const std::pair<qint32, QString> parts[] = {
        {correct, kStudentRecord_SummaryCorrect()},
        {incorrect, kStudentRecord_SummaryIncorrect()},
        {essays, kStudentRecord_SummaryEssays()},
        {surveys, kStudentRecord_SummarySurveys()},
    };
    QString text;
    for (const auto &[count, words] : parts) {
        if (count <= 0)
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += ReplaceFirst(words.trimmed(), kX, QString::number(count));
    }
    return text;
}

QString studentRecord::GetPointSummary()
{
    Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.GetPointSummary");
    // Uses this student's possible points, where an essay counts only once a grade is stored for
    // it.
    const double possible = quiz.PointsPossible(qint32(index));
    const double earned = PointsEarned();
    const double percentage = Percentage();
    // Written as a negation so that a not-a-number total also gives an empty text, like zero or a
    // negative total.
    if (!(possible > 0))
        return QString();
    // The three markers are filled in order, each figure written through FormatPoints; the
    // percentage is taken from Percentage, not worked out from earned and possible here.
    QString text = kStudentRecord_SummaryPointsEarned();
    text = ReplaceFirst(text, kX, ScoringTexts::FormatPoints(earned));
    text = ReplaceFirst(text, kY, ScoringTexts::FormatPoints(possible));
    return ReplaceFirst(text, kZ, ScoringTexts::FormatPoints(percentage));
}
