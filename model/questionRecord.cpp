/*
 * Builds and empties a question, counts and compacts its multiple-choice choices and names its
 * type. smartArrangeMC is the only step here that renumbers choices: it slides later choices over
 * each empty one and, through removeChoiceFromAnswers and removeChoiceNumber, shifts the answer
 * key and every student's given answers to this question the same way. Students are reached
 * through parent, and index is the key into each student's answer maps.
 */
#include "model/questionRecord.h"

#include "common/LangConstants.h"
#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "model/studentRecord.h"

namespace {

// Choice p removed from a list of choice numbers: every p goes and later
// numbers move down one, in one pass however long the list.
void removeChoiceNumber(QList<qint32> &numbers, qint32 p)
{
    // Compacts in place: kept trails the reading position, so kept numbers are written over
    // earlier slots and the tail is cut once. Example with p = 3: {1, 3, 5, 3} becomes {1, 4}.
    qsizetype kept = 0;
    for (const qint32 n : std::as_const(numbers)) {
        if (n != p)
            numbers[kept++] = n > p ? n - 1 : n;
    }
    numbers.resize(kept);
}

} // namespace

questionRecord::questionRecord()
{
    init();
}

questionRecord::questionRecord(Quiz *quiz, qint32 number) : index(number), parent(quiz)
{
    init();
}

void questionRecord::init()
{
    MCCorrectAnswer = 0;
    MSCorrectAnswers.clear();
    question.clear();
    StyledQuestion.reset();
    questionType = 0;
    TACorrectAnswer.clear();
    TAAnswerType = 0;
    essayIsSingleLine = false;
    matches.clear();
    matches2.clear();
    resources.clear();
    wrongAnswerExplanation.clear();
    isTrue = 0;
    pointValue = 1.0;
    // Sized MaxChoices + 1 (27) so choice i sits at element i and element 0 stays unused.
    StyledMCChoices = QList<FormattedTextPtr>(MaxChoices + 1);
    MCChoices = QStringList(MaxChoices + 1);
    SurveyChoices.clear();
    NumericCorrectAnswer = 0.0;
    NumericCalculatorOption = 0;
    moreCorrectAnswers.clear();
}

qint32 questionRecord::numChoices() const
{
    qint32 count = 0;
    for (qint32 i = 1; i <= MaxChoices; ++i) {
        if (!MCChoices.value(i).isEmpty())
            ++count;
    }
    return count;
}

bool questionRecord::isAllBlanksAfter(qint32 k) const
{
    // Starting at least at 1 keeps element 0 out of the check for any k of 0 or below.
    for (qint32 i = std::max(k + 1, 1); i <= MaxChoices; ++i) {
        if (!MCChoices.value(i).isEmpty())
            return false;
    }
    return true;
}

void questionRecord::smartArrangeMC()
{
    // Both arrays hold element 0 and the 26 choices; a shorter array (which
    // no reader makes) is padded so that removing an element stays in range.
    if (MCChoices.size() < MaxChoices + 1)
        MCChoices.resize(MaxChoices + 1);
    if (StyledMCChoices.size() < MaxChoices + 1)
        StyledMCChoices.resize(MaxChoices + 1);

    qint32 p = 1;
    // Stops once p passes 26 or nothing non-empty remains from p on. Example: choices x, empty, y
    // with correct answer 3: p = 1 is kept, the empty second is removed so y becomes choice 2 and
    // the answer 2, then p = 2 is kept and the loop ends.
    while (p <= MaxChoices && !isAllBlanksAfter(p - 1)) {
        if (!MCChoices[p].isEmpty()) {
            ++p;
            continue;
        }
        // Removing and re-inserting a blank at MaxChoices keeps both arrays at 27 elements and
        // moves every later choice down one.
        MCChoices.removeAt(p);
        MCChoices.insert(MaxChoices, QString());
        StyledMCChoices.removeAt(p);
        StyledMCChoices.insert(MaxChoices, nullptr);

        if (p < MCCorrectAnswer)
            --MCCorrectAnswer;
        removeChoiceNumber(MSCorrectAnswers, p);
        removeChoiceFromAnswers(p);
        // The choice that moved into position p is examined next.
    }
}

void questionRecord::removeChoiceFromAnswers(qint32 p)
{
    if (!parent)
        return;
    const QList<studentRecordPtr> &students = parent->Students;
    // Element 0 of Students is always nullptr, so the walk starts at 1; a later empty element
    // raises instead.
    for (qsizetype s = 1; s < students.size(); ++s) {
        studentRecord *student = students[s].get();
        if (!student)
            throw NilObjectException(QStringLiteral("questionRecord.smartArrangeMC: a student is nil."));

        // The same mapping as MCCorrectAnswer: later choices move down one.
        auto mc = student->mMCAnswerGiven.find(index);
        // A student with no answer to this question has no entry under index and is left alone.
        if (mc != student->mMCAnswerGiven.end() && *mc > p)
            --*mc;

        // The same mapping as MSCorrectAnswers: the removed choice goes,
        // later ones move down one.
        auto ms = student->mMSAnswersGiven.find(index);
        if (ms != student->mMSAnswersGiven.end() && *ms)
            removeChoiceNumber((*ms)->integers, p);
    }
}

qint32 questionRecord::NumMatches() const
{
    return qint32(matches.size());
}

bool questionRecord::HasStyledChoice() const
{
    for (qint32 i = 1; i <= MaxChoices; ++i) {
        if (StyledMCChoices.value(i))
            return true;
    }
    return false;
}

qint32 questionRecord::NumCorrectChoices() const
{
    switch (questionType) {
    case MultipleChoice:
        return 1;
    case MultipleSelect:
        return qint32(MSCorrectAnswers.size());
    default:
        return 0;
    }
}

QString questionRecord::GetQuestionType() const
{
    switch (questionType) {
    case MultipleChoice:
        return LangConstants::kGeneral_MultipleChoice();
    case FillInTheBlank:
        return LangConstants::kGeneral_FillBlank();
    case Essay:
        return essayIsSingleLine ? LangConstants::kGeneral_ShortAnswer() : LangConstants::kGeneral_Essay();
    case TrueOrFalse:
        return LangConstants::kGeneral_TrueOrFalse();
    case Matching:
        return LangConstants::kGeneral_Matching();
    case MultipleSelect:
        return LangConstants::kGeneral_MultipleSelect();
    case Numeric:
        return LangConstants::kGeneral_Numeric();
    case Survey:
        return LangConstants::kGeneral_Survey();
    default:
        return QString();
    }
}

qint32 questionRecord::GetServerID() const
{
    return ServerID;
}

void questionRecord::SetServerID(qint32 id, qint32 /*kind*/)
{
    ServerID = id;
}
