#pragma once

#include "common/FormattedText.h"
#include "model/IDable.h"
#include "model/integerArray.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class DatabaseInsertAction;
class pgSQLRecordSet;
class Quiz;
class SmartStream;

// One student's attempt at a quiz: who took it, its status and time, the
// grader's notes and every answer. Quiz::AddStudent makes the records.
//
// The answers live in eleven stores, one per kind, each keyed by question
// number (1 to the last question). They are reached through the accessor
// pairs below (MCAnswerGiven / SetMCAnswerGiven, ...), each of which answers
// its kind's "no answer" value for a question without an entry. The stores
// are public for the few readers that must look without creating an entry;
// they are ordered by question number.
class studentRecord : public IDable
{
public:
    // A matching answer: left-hand item number to the partner chosen for it,
    // both counted from 0.
    using MatchAnswer = QMap<qint32, qint32>;

    // The record's own operations and its answer accessors.
    studentRecord() = default;
    studentRecord(Quiz *quiz, qint32 number);
    // Empties Name, ID, Password, Email and LDAPDistinguishedName, sets
    // ServerID and CurrentStatus to 0 and discards every answer; index,
    // parent, BrowserID, TimeTaken, TimeLimitAlreadyUsed and GraderNotes stay.
    void init();
    // Discards every answer, override, grader's note and awarded point.
    void initAnswers();
    // The partner chosen for a left-hand item of matching question q; -1 for
    // none.
    qint32 MTAnswerGiven(qint32 q, qint32 item) const;
    void SetMTAnswerGiven(qint32 q, qint32 item, qint32 partner);
    // The stored list of chosen choices of multiple-select question q; when
    // there is none, an empty one is stored first. Changing the list changes
    // the answer.
    integerArrayPtr MSAnswerGiven(qint32 q);
    // Stores the list itself, not a copy.
    void SetMSAnswerGiven(qint32 q, const integerArrayPtr &list);
    // The chosen choice, 1 to 26; 0 for none.
    qint32 MCAnswerGiven(qint32 q) const;
    void SetMCAnswerGiven(qint32 q, qint32 choice);
    // The override code: 0 none, 1 counted correct, 2 counted incorrect, any
    // other v awards (v - 100) / 100 points.
    qint32 ForceCorrect(qint32 q) const;
    void SetForceCorrect(qint32 q, qint32 code);
    // The typed answer of a fill-in-the-blank question; empty for none.
    QString TAAnswerGiven(qint32 q) const;
    void SetTAAnswerGiven(qint32 q, const QString &text);
    // The text of an essay or short answer; empty for none.
    QString TGAnswerGiven(qint32 q) const;
    void SetTGAnswerGiven(qint32 q, const QString &text);
    // The grader's note on an essay answer; empty for none.
    QString TGNotes(qint32 q) const;
    void SetTGNotes(qint32 q, const QString &text);
    // The points the grader awarded for an essay; -1 while ungraded.
    double TGPoints(qint32 q) const;
    void SetTGPoints(qint32 q, double points);
    // 1 true, 2 false, 0 for none.
    qint32 TrueFalseAnswer(qint32 q) const;
    void SetTrueFalseAnswer(qint32 q, qint32 value);
    // Forgets everything stored for question q and moves the answers of every
    // later question down one number.
    void DeleteQuestion(qint32 q);
    qint32 GetServerID() const override;
    void SetServerID(qint32 id, qint32 kind) override;
    // The text typed for a numeric question; empty for none. Storing the
    // empty text removes the answer.
    QString NumericAnswerGiven(qint32 q) const;
    void SetNumericAnswerGiven(qint32 q, const QString &text);
    // The chosen survey entry, counted from 0; -1 for none.
    qint32 SVAnswerGiven(qint32 q) const;
    void SetSVAnswerGiven(qint32 q, qint32 entry);
    // Gives question k (from 1) the answers that question order[k - 1] had,
    // in every store; answers of questions not listed are dropped. A question
    // listed twice gives each of its new numbers its own copy.
    void ReorderAnswers(const QList<qint32> &order);

    // Scoring: totals and judging (scoring/studentRecordScoring.cpp), search
    // (scoring/TextSearch.cpp), the answer texts and summaries
    // (scoring/AnswerTexts.cpp).
    double Percentage();
    double PointsEarned();
    qint32 MatchesCorrect(qint32 q) const;
    bool didUseMatch2Number(qint32 q, qint32 partner) const;
    qint32 MatchesAnswered(qint32 q) const;
    QString Contains(const QString &text);
    qint32 NumUnanswered();
    bool DidAnswer(qint32 q);
    QString GetAnswerGiven(qint32 q, bool shortForm);
    bool QuestionIsCorrect(qint32 q, bool ignoreOverride);
    double PointsEarned(qint32 q, bool ignoreOverride);
    qint32 QuestionsCorrect();
    qint32 UngradedTG();
    qint32 QuestionsIncorrect();
    QString GetAnswerSummary();
    QString GetPointSummary();
    static QString kStudentRecord_MatchesCorrect();
    static QString kStudentRecord_WasMatchedTo();
    static QString kStudentRecord_WasNotMatched();
    static QString kStudentRecord_SummaryIncorrect();
    static QString kStudentRecord_SummaryCorrect();
    static QString kStudentRecord_SummaryEssays();
    static QString kStudentRecord_SummarySurveys();
    static QString kStudentRecord_SummaryPointsEarned();

    // File layer (files/studentRecordFiles.cpp): the student's packets.
    void WriteToStream(SmartStream *stream);

    // Server rows (server/studentRecordServer.cpp).
    // Fills the student from the current row of students and from the rows
    // of answers and overrides whose "student_id" is the student's new
    // ServerID. All three sets are required (NilObjectException, nothing
    // changed); a row with too few cells raises OutOfBoundsException with
    // the student unchanged.
    void loadFromRecords(pgSQLRecordSet *students, pgSQLRecordSet *answers, pgSQLRecordSet *overrides);
    // The student's rows in the order of insertion: its "resultsstudents"
    // row, then per question its "answergiven" rows and, unless it is an
    // essay, its "forcecorrect" row.
    QList<std::shared_ptr<DatabaseInsertAction>> WriteToDatabase();
    // 0 Password, 1 ID, 2 Email; any other option the empty text.
    QString GetPassword(qint32 option) const;

    QString Name;
    QMap<qint32, qint32> mMCAnswerGiven;
    QMap<qint32, QString> mTAAnswerGiven;
    QMap<qint32, QString> mTGAnswerGiven;
    QMap<qint32, double> mTGPoints;
    QMap<qint32, qint32> mTrueFalseAnswer;
    qint32 index = 0;
    Quiz *parent = nullptr; // not owned; nullptr once the quiz is gone
    QMap<qint32, qint32> mForceCorrect;
    QMap<qint32, MatchAnswer> mMTAnswersGiven;
    QMap<qint32, QString> mTGNotes;
    QString ID;
    QString Password;
    QString Email;
    qint32 ServerID = 0;
    QMap<qint32, integerArrayPtr> mMSAnswersGiven;
    qint32 CurrentStatus = 0; // 0 finished, negative cancelled
    QString BrowserID;
    QDateTime TimeTaken;      // null until set
    qint32 TimeLimitAlreadyUsed = 0;
    QMap<qint32, QString> mNMAnswerGiven;
    FormattedTextPtr GraderNotes;
    QMap<qint32, qint32> mSVAnswerGiven;
    QString LDAPDistinguishedName;

private:
    friend class tst_AnswerStorage;

    // A matching answer as texts indexed by item: the partner's number in
    // decimal, empty where the item has none.
    static QStringList matchDictionaryToArray(const MatchAnswer &answer);
};

using studentRecordPtr = std::shared_ptr<studentRecord>;
