#pragma once

#include "model/CheatMatch.h"
#include "model/EvaluationEntry.h"
#include "model/IDable.h"
#include "model/LDAPInfo.h"
#include "model/StudentEntry.h"
#include "model/StudentList.h"
#include "model/UpdateResultsThread.h"
#include "model/questionRecord.h"
#include "model/resource.h"
#include "model/studentArray.h"
#include "model/studentRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AppendDialog;
struct BSpacket;
class DatabaseInsertAction;
class EventNotifier;
class pgSQLRecordSet;
class ProgressHook;
class QObject;
class ResultsFileLock;
class SmartStream;

// The quiz document: its settings, its questions and the students' attempts,
// its attachments, score bands, rosters and directory settings, its server
// identifiers and the files it came from.
//
// Questions and Students are numbered from 1: element 0 is always nullptr,
// element i holds number i, and each record's index equals its position and
// its parent is this quiz. New records come only from AddQuestion and
// AddStudent. The quiz owns its records; a record's parent does not own the
// quiz, and destroying the quiz clears the parent of every record that is
// still held elsewhere.
class Quiz : public IDable
{
public:
    // The document's own operations: construction and bookkeeping.
    Quiz();
    ~Quiz() override;
    Quiz(const Quiz &) = delete;
    Quiz &operator=(const Quiz &) = delete;

    // Whether a student who is not cancelled bears this name (case ignored).
    bool nameExists(const QString &name) const;
    // Renames every student whose name repeats an earlier comparison's name:
    // its name, " (", a counter from 2 and ")".
    void CheckForDuplicateStudents();
    // The word bank: the words of the quiz without duplicates, sorted; empty
    // when the quiz shows none.
    QStringList ReturnWordBank() const;
    void RemoveStudent(qint32 number, QObject *window);
    void RemoveQuestion(qint32 number, QObject *window);
    // Puts the questions in the listed order (numbers outside the quiz are
    // skipped); every student's answers move with their questions.
    void ReorderQuestions(const QList<qint32> &order);
    questionRecordPtr AddQuestion();
    studentRecordPtr AddStudent();
    // The first cancelled attempt under that name (the directory name when
    // byDirectoryName), or nullptr.
    studentRecordPtr FindCanceledStudent(const QString &name, bool byDirectoryName) const;
    // Removes the listed questions and their answers and closes the gaps. The
    // list comes back sorted; numbers outside the quiz are skipped; the
    // window and the flag are not consulted.
    void RemoveQuestions(QList<qint32> &numbers, QObject *window, bool flag);
    void RemoveStudents(QList<qint32> &numbers, QObject *window, bool flag);
    // The size of every attachment, in kibibytes (whole part).
    qint64 ResourceSize();
    void SetServerID(qint32 id, qint32 kind) override;
    qint32 GetServerID() const override;

    // Scoring and statistics (scoring/QuizStatistics.cpp; the cheating
    // matches in scoring/CheatingDetection.cpp).
    double AveragePercent();
    qint32 NumberOfCorrectStudents(qint32 q);
    double PointsPossible(bool includeEssays);
    double AveragePointsEarned(qint32 q);
    qint32 NumberOfTG();
    double AverageMatchesCorrect(qint32 q);
    double StandardDeviationPercent(qint32 q);
    double AveragePointsEarned();
    double StandardDeviationPoints(qint32 q);
    double MedianPercent(qint32 q);
    double MedianPointsEarned(qint32 q);
    QList<studentRecordPtr> GetFinishedStudents();
    void CalculateCheatingMatches();
    qint32 CheatingProbabilityLevel();
    double PointsPossible(qint32 studentNumber);
    qint32 NumOfStudentsAnsweringChoice(qint32 q, qint32 choice);
    qint32 UngradedTG();
    double AverageSurveyAnswer(qint32 q);
    qint32 NumberOfSurvey();

    // Quiz and results files (files/QuizFiles.cpp).
    void writeQuizToStream(SmartStream *stream, bool withAttachments, ProgressHook *progress);
    void writeResultsToStream(SmartStream *stream, ProgressHook *progress);
    void SaveResults(ProgressHook *progress);
    // Reads QuizFile; one that cannot be opened raises FileOpenException (a
    // NilObjectException) with the file and why.
    void OpenQuiz(ProgressHook *progress);
    void OpenResults(ProgressHook *progress);
    void SaveQuiz(ProgressHook *progress);
    bool AppendFile(const QString &file, ProgressHook *progress, AppendDialog *dialog);
    // The same merge from a stream the caller opened over a file's content
    // (the results file under its lock, read once through a checked
    // descriptor); the stream's position tells where a refused merge stopped.
    bool AppendStream(SmartStream *stream, ProgressHook *progress, AppendDialog *dialog);
    bool AppendComputerLabResults(SmartStream *stream, qint32 unused);
    bool ReadStudentFromBuffer(SmartStream *stream, const studentRecordPtr &student);
    QByteArray GetBinaryData(bool uncompressed);
    qint64 GetBinaryDataLength(bool uncompressed);
    bool ReadFromBuffer(SmartStream *stream, qint32 firstStudent, qint32 firstQuestion, ProgressHook *progress);
    static QString kQuiz_OldFileFormat();
    static QString kQuiz_OldFileFormatExplain();
    // The whole results file as SaveResults writes it, in memory (files/QuizSave.cpp).
    QByteArray ResultsFileContent();
    // The lock of the results file, "<QuizResultsFile>.lock" beside it
    // (files/QuizSave.cpp, with SaveResults and SaveQuiz). A reader holds it
    // from before it looks whether the results file exists, through the
    // merge, to the end of the save. LockResultsFile(0) tries once and
    // never waits (what the user-interface thread calls, from a wait that
    // runs the event loop); a positive timeoutMs sleeps between tries for up
    // to that long (negative: as long as it takes), for other threads only.
    // It answers whether the quiz holds the lock; it raises
    // NilObjectException without a results file. The results file is resolved once, when the lock is
    // taken; SaveResults under the lock saves into that same file (and fails
    // when another file has taken its place) and first removes what earlier
    // saves of it left behind. Before it saves, it looks that the lock is
    // still had (ResultsFileLock::Confirm: its file may have been removed,
    // and another reader made a new lock) and raises RuntimeException,
    // saving nothing, when it is not. The quiz releases the lock when it goes.
    bool LockResultsFile(int timeoutMs);
    void UnlockResultsFile();
    bool ResultsFileLocked() const;
    // The file the held lock resolved (links followed as far as they may
    // be): what the save under the lock reads and writes; empty without the
    // lock.
    QString LockedResultsPath() const;
    // Why the last LockResultsFile failed, or an empty text: while the lock
    // stays busy, that another reader kept the results file busy and for how
    // long (counted from the first of the tries that found it busy).
    QString ResultsFileLockError() const;
    // Whether the last LockResultsFile failed because another holds the lock
    // (rather than because no lock can be made there).
    bool ResultsFileLockBusy() const;
    // The lock as the last LockResultsFile left it, held or not (its
    // Target() is the results file as resolved for it), or nullptr before
    // one and after UnlockResultsFile.
    const ResultsFileLock *ResultsLock() const;

    // Quiz server rows and addresses (server/QuizServer.cpp).
    qint32 QuestionIndex(qint32 serverID) const;
    bool UploadToDatabase(qint32, qint32, bool, bool, const QString &, bool);
    void UpdateFromDatabase(EventNotifier *notifier);
    bool IsDatabaseResults() const;
    bool DoUpdateBasedOnRecords(const QList<std::shared_ptr<pgSQLRecordSet>> &records);
    QString GetQuizURL() const;
    qint32 CurrentStatus() const;
    void SetCurrentStatus(qint32 value);
    qint32 StudentIndex(qint32 serverID) const;
    void EndUpdates();
    void UpdateFinished(const std::shared_ptr<UpdateResultsThread> &thread);
    QString GetSharingURL() const;
    void ClearIDs();
    QString GetRoomLinkURL() const;
    static QString kQuiz_ErrorLoadingFromDatabase();
    static QString kQuiz_ErrorLoadingFromDatabaseExplain();
    static QString kResults_DeletingStudent();
    static QString kResults_ErrorDeletingQuestions();
    static QString kResults_ErrorDeletingQuestionsExplainBrackenhue();
    static QString kResults_ErrorDeletingQuestionsExplainLocal();
    static QString kResults_ErrorDeletingStudents();
    static QString kResults_ErrorDeletingStudentsExplainBrackenhue();
    static QString kResults_ErrorDeletingStudentsExplainLocal();
    static QString kQuiz_ServerAddrUnknown();
    static QString kQuiz_UploadDefaultCaption();

    QList<questionRecordPtr> Questions{nullptr};
    QList<studentRecordPtr> Students{nullptr};
    QString author;
    QString moreInfo;
    QString name;
    // The bytes that name and author were read from (packets 0 and 1). The
    // writers give them back unchanged while the texts are still what they
    // decode to, so that a name that is not UTF-8, or that its writer cut
    // inside a character, reads back as the same text.
    QByteArray nameBytes;
    QByteArray authorBytes;
    qint32 period = 1;          // unit of timeLimit: 1 minutes, else seconds
    qint32 timeLimit = 0;       // 0: no limit
    bool giveRandomOrder = true;
    bool MCRandom = true;
    bool onlyShowScore = false;
    bool requireToFinish = false;
    bool showStudentsResults = true;
    qint32 NameOption = 0;
    bool useWordBank = false;
    bool wbUseFillBlank = true;
    bool wbAlsoIncludeMore = false;
    bool wbIncludeMC = false;
    bool wbClicking = true;
    QStringList wbAdditional;
    QString password;
    bool doDeductWrong = false;
    double deductWrongAmount = 0.25;
    qint32 deductWrongType = 0;  // 0 points, else percent of the question's points
    QString listName;
    bool hideDesktop = true;
    QList<StudentListPtr> ListOfNames;
    QString QuizFile;            // absolute path; empty for none
    QString QuizResultsFile;     // absolute path; empty for none
    qint32 QuizType = 0;
    qint32 ServerID = 0;
    qint32 ServerIDType = 0;
    qint32 myCurrentStatus = -1;
    QList<std::shared_ptr<UpdateResultsThread>> myUpdaters;
    QString LastUploadError;
    qint32 SharingID = 0;
    qint32 SharingType = 0;
    bool SharingOnlyScores = false;
    qint32 SharingSecurityOption = 1;
    double SharingUpdateTime = 0.0;
    QList<std::shared_ptr<CheatMatch>> CheatingMatches;
    // Whether CheatingMatches is up to date: cleared whenever students are
    // added or a results file is merged.
    bool DidCalculateCheating = false;
    bool HasViewedCheatingWindow = false;
    qint32 SharingNumberEmails = 0;
    QByteArray cachedBinaryData;
    qint64 cachedBinaryDataOrigLenth = 0;
    QByteArray cachedBinaryDataUncompressed;
    StudentListPtr currList;
    StudentEntryPtr currStud;
    qint32 PrivateID;            // a random number from 1 to 31000
    qint32 SharingPrivateID = 0;
    QString CreatorUserID;
    QString CreationDate;
    qint32 ListPasswordOption = 0;
    bool DoFullUpdate = false;
    QString CachedServerIP;
    bool dontShowResultsUntilAllFinished = false;
    qint32 FileVersion = 0;
    QString EmailOnUpdate;
    QList<resourcePtr> Resources;
    LDAPInfoPtr LDAPInformation = std::make_shared<LDAPInfo>();
    QString ResultsWindowStudentColumnWidths;
    QString ResultsWindowQuestionColumnWidths;
    bool EvaluateByScore = false;
    qint32 EvaluateOption = 0;   // 0 points earned, 1 percentage
    QList<EvaluationEntryPtr> EvaluationEntries;
    qint32 PointDisplayOption = 0;

private:
    friend class tst_ServerIdentifiers;

    // Drop empty elements and give every record its position and this quiz.
    void renumberQuestions();
    void renumberStudents();

    // Cheating detection (scoring/CheatingDetection.cpp).
    void evaluatePossibleCheating(studentArray &group);

    // Quiz and results files (files/QuizFiles.cpp).
    bool readFromStream(SmartStream *stream, bool append, ProgressHook *progress, AppendDialog *dialog);
    bool HandlePacket(BSpacket &packet, qint32 &questionNumber, qint32 &studentNumber, bool append,
                      bool resultsAppend, AppendDialog *dialog);
    void GetBinaryDataLoaded();
    std::shared_ptr<ResultsFileLock> mResultsFileLock;
    // The branches of HandlePacket for the student packets (200 to 229) and for
    // the roster, directory-login and score-band packets (36 to 40, 56, 57, 70
    // to 77) (files/QuizStudentPackets.cpp). HandlePacket chooses the reading
    // mode and catches what they raise.
    void HandleStudentPacket(const BSpacket &packet, qint32 &questionNumber, qint32 &studentNumber,
                             bool resultsAppend);
    void HandleRosterPacket(const BSpacket &packet);

    // Quiz server rows and addresses (server/QuizServer.cpp).
    std::optional<QList<std::shared_ptr<DatabaseInsertAction>>> WriteToDatabase(qint32, bool, bool);
    void readFromRecordSet(pgSQLRecordSet &records);
    // The quiz row, then the further word-bank words from the word set's
    // current row on (words may be nullptr).
    void applyQuizRowAndWords(pgSQLRecordSet &quizRow, pgSQLRecordSet *words);
    QString HTMLunescape(const QString &text, bool asHTML, bool unescapeQuotes) const;
};

using QuizPtr = std::shared_ptr<Quiz>;
