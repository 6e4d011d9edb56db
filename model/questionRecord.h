#pragma once

#include "common/FormattedText.h"
#include "model/IDable.h"
#include "model/resource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DatabaseInsertAction;
class pgSQLRecordSet;
class Quiz;
class SmartStream;
class studentRecord;

// One question of a quiz: its type, texts, choices, accepted answers and
// tolerances, points, explanation and attachments. Quiz::AddQuestion makes
// the records; index is the question's number and the key of every student's
// answers to it.
class questionRecord : public IDable
{
public:
    // Question type codes (questionType).
    enum Type {
        MultipleChoice = 1,
        FillInTheBlank = 2,
        Essay = 3,
        TrueOrFalse = 4,
        Matching = 5,
        MultipleSelect = 6,
        Numeric = 7,
        Survey = 8,
    };
    // Choices are numbered 1 to 26 (A to Z); element 0 of the choice arrays
    // stays empty.
    static constexpr qint32 MaxChoices = 26;

    // The question's own operations.
    questionRecord();
    questionRecord(Quiz *quiz, qint32 number);
    // Empties the question's content; index, parent, ServerID and the numeric
    // tolerances stay as they are.
    void init();
    // The number of non-empty choices among 1 to 26, wherever they stand.
    qint32 numChoices() const;
    // Closes the gaps left by empty choices and renumbers the correct answers
    // and every student's chosen choices to follow their choices.
    void smartArrangeMC();
    qint32 NumMatches() const;
    bool HasStyledChoice() const;
    // 1 for multiple choice, the correct choices of multiple select, else 0.
    qint32 NumCorrectChoices() const;
    // The localised name of the question type; empty for an unknown type.
    QString GetQuestionType() const;
    qint32 GetServerID() const override;
    void SetServerID(qint32 id, qint32 kind) override;

    // File layer (files/questionRecordFiles.cpp): the question's packets.
    void writeMCAnswer(SmartStream *stream);
    void writeFBAnswer(SmartStream *stream) const;
    void writeTFAnswer(SmartStream *stream) const;
    void writeMTAnswer(SmartStream *stream) const;
    void writeResource(SmartStream *stream, qint32 resourceIndex);
    void WriteToStream(SmartStream *stream, bool withAttachments);
    void writeMSAnswer(SmartStream *stream);
    void writeChoices(SmartStream *stream);
    void writeNMAnswer(SmartStream *stream) const;

    // Scoring: search (scoring/TextSearch.cpp), the correct answer's text
    // (scoring/AnswerTexts.cpp), judging (scoring/questionRecordScoring.cpp).
    QString Contains(const QString &text) const;
    QString GetCorrectAnswer(const std::shared_ptr<studentRecord> &student, bool shortForm);
    void GetNumericAcceptableRanges(double &fullHigh, double &fullLow, double &partialHigh,
                                    double &partialLow) const;
    double GetIncorrectPointValue(bool answered) const;
    bool TAAnswerIsCorrect(const QString &answer) const;
    static QString kQuestionSearch_Match();
    static QString kQuestionRecord_EssayIncorrect();
    static QString kQuestionRecord_EssayCorrect();
    static QString kQuestionRecord_EssayNotGraded();
    static QString kQuestionRecord_TeacherAwardedPoints();
    static QString kQuestionRecord_ShouldHaveMatched();
    static QString kQuestionRecord_TeacherDecided();
    static QString kQuestionRecord_NumMatches();
    static QString kQuestionRecord_SurveyAnswer();

    // Server rows (server/questionRecordServer.cpp).
    // Fills the question from the current row of questions (required) and
    // from the rows of the other sets whose "question_id" is the question's
    // new ServerID; a set given as nullptr leaves its part of the question
    // as it was. Every set is checked first: a choice number outside 0 to
    // 26, a survey position outside 0 to 1000 or a row with too few cells
    // raises OutOfBoundsException with the question unchanged.
    void loadFromRecords(pgSQLRecordSet *questions, pgSQLRecordSet *choices, pgSQLRecordSet *matches,
                         pgSQLRecordSet *moreAnswers, pgSQLRecordSet *correctChoices, pgSQLRecordSet *surveyChoices,
                         pgSQLRecordSet *fileResources, pgSQLRecordSet *textResources);
    // The question's rows in the order of insertion: its "questions" row,
    // then its survey labels, matching pairs, non-empty choices, further
    // accepted answers and correct choices, then, withAttachments, one row
    // per attachment (an attachment whose row cannot be made is left out).
    QList<std::shared_ptr<DatabaseInsertAction>> WriteToDatabase(bool withAttachments);

    QString question;
    qint32 questionType = 0;
    QStringList MCChoices;          // 27 elements
    qint32 MCCorrectAnswer = 0;
    QString TACorrectAnswer;
    QString wrongAnswerExplanation;
    qint32 isTrue = 0;              // 1 true, 2 false, 0 not specified
    QStringList moreCorrectAnswers;
    QList<resourcePtr> resources;
    double pointValue = 1.0;
    qint32 index = 0;
    Quiz *parent = nullptr;         // not owned; nullptr once the quiz is gone
    QStringList matches;
    QStringList matches2;
    bool essayIsSingleLine = false;
    qint32 ServerID = 0;
    QList<qint32> MSCorrectAnswers;
    qint32 TAAnswerType = 0;        // 0 exact, 1 to 100 edit distance, 101 sounds alike
    FormattedTextPtr StyledQuestion;
    QList<FormattedTextPtr> StyledMCChoices; // 27 elements
    double NumericCorrectAnswer = 0.0;
    qint32 NumericCalculatorOption = 0;
    double NumericFullAllow = 0.0;
    bool NumericFullAllowIsPercent = false;
    qint32 NumericFullAllowRangeType = 0; // 0 both sides, 1 above only, 2 below only
    double NumericPartialAllow = 0.0;
    bool NumericPartialDoAllow = false;
    bool NumericPartialAllowIsPercent = false;
    qint32 NumericPartialAllowRangeType = 0;
    double NumericPartialAwardAmt = 0.0;
    qint32 NumericPartialAwardType = 0;   // 0 percent of pointValue, else points
    QStringList SurveyChoices;

private:
    // True when every choice after k is empty.
    bool isAllBlanksAfter(qint32 k) const;
    // Applies the renumbering that removing empty choice p does to the answer
    // key to every student's multiple-choice and multiple-select answer.
    void removeChoiceFromAnswers(qint32 p);

    // Server rows (server/questionRecordServer.cpp): appends the attachments
    // of this question found in a set of "fileresources" (fileResources) or
    // "textresources" rows.
    void LoadResourceFromRecord(pgSQLRecordSet &records, bool fileResources);
    // Scoring (scoring/questionRecordScoring.cpp).
    QString TAParse(const QString &text) const;
};

using questionRecordPtr = std::shared_ptr<questionRecord>;
