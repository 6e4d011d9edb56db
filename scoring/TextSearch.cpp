/*
 * Finds where a search text appears in a question or in a student's record and returns a text
 * describing that place, or an empty string when nothing holds it. FindIn does each containment
 * test, and some calls also report the position of the hit; around and snippet then cut a window
 * of the field at that position, so long attachments and essays are shown only in part.
 * questionRecord::Contains looks at the question's own fields, then its type's answers, then its
 * attachments. studentRecord::Contains looks at the student's identity fields, then at the answer
 * given to each question of the parent quiz.
 */
#include "model/Quiz.h"
#include "model/questionRecord.h"
#include "model/studentRecord.h"

#include "common/General.h"
#include "common/LangConstants.h"
#include "common/Localizable.h"
#include "scoring/ScoringTexts.h"
#include "scoring/ScoringRecords.h"

// Text search in one question or one student's record: the fields are tried
// in a fixed order and the first that contains the text (letter case
// ignored) is described. An empty search text is contained nowhere.

using ScoringTexts::FindIn;
using ScoringTexts::ReplaceFirst;
using ScoringTexts::TextAt;

// ReplaceFirst fills %x and %y with the left and right item of a pair, so a hit on "cat" in the
// pair cat/feline gives "\"cat\" matches to \"feline\"".
READER_LOCALIZABLE_TEXT(questionRecord, kQuestionSearch_Match, "\"%x\" matches to \"%y\"")

namespace {

// The part of field from before characters ahead of position to its end, or
// length characters long when length is not negative; the window never
// starts before the first character.
QString around(const QString &field, qsizetype position, qsizetype before, qsizetype length = -1)
{
    // With position 3 and before 10 the start is max(0, -7) = 0; a length that runs past the end
    // is cut at the field's end by QString::mid.
    return field.mid(std::max<qsizetype>(0, position - before), length);
}

// "...", the field from 10 characters before the first occurrence of text,
// as long as text plus 20 characters (less where the field ends), "...".
QString snippet(const QString &field, qsizetype position, const QString &text)
{
    const QString dots = QStringLiteral("...");
    // For a 26-letter field, a 3-character text found at 15 gives start 5 and length 23, cut to
    // the 21 characters left, set between the two sets of dots.
    return dots + around(field, position, 10, text.size() + 20) + dots;
}

} // namespace

QString questionRecord::Contains(const QString &text) const
{
    // This empty result is the same one returned when nothing matches.
    if (text.isEmpty())
        return QString();
    // A hit in the question text or the explanation returns the whole field, not a snippet.
    if (FindIn(question, text))
        return question;
    // The point value is searched in its MyCStr text form, and the answer puts that same text at
    // %x of the localized points text.
    if (FindIn(General::MyCStr(pointValue), text))
        return ReplaceFirst(LangConstants::kGiveQuiz_Points(), u"%x", General::MyCStr(pointValue));
    if (FindIn(wrongAnswerExplanation, text))
        return wrongAnswerExplanation;

    switch (questionType) {
    case FillInTheBlank:
        if (FindIn(TACorrectAnswer, text))
            return TACorrectAnswer;
        for (const QString &answer : moreCorrectAnswers)
            if (FindIn(answer, text))
                return answer;
        break;
    case TrueOrFalse: {
        // Here the search text must hold the word, not the other way round.
        const QStringList words = LangConstants::kGeneral_TrueFalse().split(QLatin1Char(','));
        // Only the first two words of the comma-separated true/false text are tried.
        for (qsizetype w = 0; w < 2; ++w) {
            const QString word = TextAt(words, w);
            if (FindIn(text, word))
                return word;
        }
        break;
    }
    case Matching:
        for (qsizetype i = 0; i < matches.size(); ++i) {
            const QString &left = matches.at(i);
            // Left item i is paired with right item i of matches2, and a hit on either side
            // returns the whole pair.
            const QString right = TextAt(matches2, i);
            if (FindIn(left, text) || FindIn(right, text))
                return ReplaceFirst(ReplaceFirst(kQuestionSearch_Match(), u"%x", left), u"%y", right);
        }
        break;
    case MultipleChoice:
    case MultipleSelect:
        // Choices are numbered from 1 to numChoices(), so MCChoices is read from index 1.
        for (qint32 c = 1; c <= numChoices(); ++c) {
            const QString choice = TextAt(MCChoices, c);
            if (FindIn(choice, text))
                return choice;
        }
        break;
    case Numeric:
        if (FindIn(General::MyCStr(NumericCorrectAnswer), text))
            return General::MyCStr(NumericCorrectAnswer);
        break;
    case Survey:
        for (const QString &label : SurveyChoices)
            if (FindIn(label, text))
                return label;
        break;
    default:
        break;
    }

    // Attachments come last, after every type-specific answer; null entries are skipped.
    for (const resourcePtr &attachment : resources) {
        if (!attachment)
            continue;
        qsizetype position = -1;
        switch (attachment->type) {
        case resource::WebLink:
            if (FindIn(attachment->myWebLink, text))
                return attachment->myWebLink;
            break;
        case resource::TextFile:
        case resource::StyledTextFile:
            // The plain text file is searched before the text of the styled document; a hit in
            // either is shown as a snippet around the first occurrence.
            if (FindIn(attachment->myTextFile, text, &position))
                return snippet(attachment->myTextFile, position, text);
            if (attachment->myTextFileStyled) {
                const QString plain = attachment->myTextFileStyled->Text();
                if (FindIn(plain, text, &position))
                    return snippet(plain, position, text);
            }
            break;
        default:
            break;
        }
    }
    return QString();
}

QString studentRecord::Contains(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Name, ID and email are tried in that order and returned whole.
    for (const QString *field : {&Name, &ID, &Email})
        if (FindIn(*field, text))
            return *field;

    const Quiz &quiz = ScoringRecords::QuizOf(parent, "studentRecord.Contains");
    // Slot 0 of Questions is skipped: questions are numbered from 1 to Questions.size() - 1, and
    // number is that same index for the answer accessors.
    for (qsizetype q = 1; q < quiz.Questions.size(); ++q) {
        const questionRecord &question = ScoringRecords::QuestionAt(quiz, q, "studentRecord.Contains");
        const qint32 number = qint32(q);
        qsizetype position = -1;
        switch (question.questionType) {
        case questionRecord::MultipleChoice: {
            // The stored choice number indexes MCChoices with the same 1-based numbering that
            // questionRecord::Contains uses.
            const QString choice = TextAt(question.MCChoices, MCAnswerGiven(number));
            if (FindIn(choice, text))
                return choice;
            break;
        }
        case questionRecord::FillInTheBlank: {
            const QString answer = TAAnswerGiven(number);
            if (FindIn(answer, text))
                return answer;
            break;
        }
        case questionRecord::Essay: {
            const QString essay = TGAnswerGiven(number);
            if (FindIn(essay, text, &position))
                return around(essay, position, 15);
            const QString note = TGNotes(number);
            if (FindIn(note, text, &position))
                return around(note, position, 15);
            break;
        }
        case questionRecord::Matching: {
            // Items left unmatched (-1) and partners outside the list name no
            // right-hand item and are passed over.
            const auto answer = mMTAnswersGiven.constFind(number);
            // constFind leaves mMTAnswersGiven unchanged when the question has no stored answer.
            if (answer == mMTAnswersGiven.cend())
                break;
            for (const qint32 partner : *answer) {
                const QString right = TextAt(question.matches2, partner);
                if (FindIn(right, text))
                    return right;
            }
            break;
        }
        case questionRecord::MultipleSelect: {
            // value() hands back a null pointer when nothing is stored, without adding an entry.
            const integerArrayPtr chosen = mMSAnswersGiven.value(number);
            if (!chosen)
                break;
            for (const qint32 choiceNumber : chosen->integers) {
                const QString choice = TextAt(question.MCChoices, choiceNumber);
                if (FindIn(choice, text))
                    return choice;
            }
            break;
        }
        case questionRecord::Numeric: {
            const auto typed = mNMAnswerGiven.constFind(number);
            if (typed != mNMAnswerGiven.cend() && FindIn(*typed, text))
                return *typed;
            break;
        }
        case questionRecord::Survey: {
            const qint32 label = SVAnswerGiven(number);
            // -1 stands for no survey choice made, so nothing is searched.
            if (label != -1) {
                const QString chosen = TextAt(question.SurveyChoices, label);
                if (FindIn(chosen, text))
                    return chosen;
            }
            break;
        }
        default:
            break;
        }
    }
    return QString();
}
