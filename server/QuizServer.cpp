#include "model/Quiz.h"

#include "common/RuntimeException.h"

// Server rows, identifiers and web addresses of a quiz: operations of Quiz.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

qint32 Quiz::QuestionIndex(qint32) const
{
    notWritten("Quiz.QuestionIndex");
}

bool Quiz::UploadToDatabase(qint32, qint32, bool, bool, const QString &, bool)
{
    notWritten("Quiz.UploadToDatabase");
}

void Quiz::UpdateFromDatabase(EventNotifier *)
{
    notWritten("Quiz.UpdateFromDatabase");
}

bool Quiz::IsDatabaseResults() const
{
    notWritten("Quiz.IsDatabaseResults");
}

bool Quiz::DoUpdateBasedOnRecords(const QList<std::shared_ptr<pgSQLRecordSet>> &)
{
    notWritten("Quiz.DoUpdateBasedOnRecords");
}

QString Quiz::GetQuizURL() const
{
    notWritten("Quiz.GetQuizURL");
}

qint32 Quiz::CurrentStatus() const
{
    notWritten("Quiz.CurrentStatus");
}

void Quiz::SetCurrentStatus(qint32)
{
    notWritten("Quiz.SetCurrentStatus");
}

qint32 Quiz::StudentIndex(qint32) const
{
    notWritten("Quiz.StudentIndex");
}

void Quiz::EndUpdates()
{
    notWritten("Quiz.EndUpdates");
}

void Quiz::UpdateFinished(const std::shared_ptr<UpdateResultsThread> &)
{
    notWritten("Quiz.UpdateFinished");
}

QString Quiz::GetSharingURL() const
{
    notWritten("Quiz.GetSharingURL");
}

void Quiz::ClearIDs()
{
    notWritten("Quiz.ClearIDs");
}

QString Quiz::GetRoomLinkURL() const
{
    notWritten("Quiz.GetRoomLinkURL");
}

QString Quiz::kQuiz_ErrorLoadingFromDatabase()
{
    notWritten("Quiz.kQuiz_ErrorLoadingFromDatabase");
}

QString Quiz::kQuiz_ErrorLoadingFromDatabaseExplain()
{
    notWritten("Quiz.kQuiz_ErrorLoadingFromDatabaseExplain");
}

QString Quiz::kResults_DeletingStudent()
{
    notWritten("Quiz.kResults_DeletingStudent");
}

QString Quiz::kResults_ErrorDeletingQuestions()
{
    notWritten("Quiz.kResults_ErrorDeletingQuestions");
}

QString Quiz::kResults_ErrorDeletingQuestionsExplainBrackenhue()
{
    notWritten("Quiz.kResults_ErrorDeletingQuestionsExplainBrackenhue");
}

QString Quiz::kResults_ErrorDeletingQuestionsExplainLocal()
{
    notWritten("Quiz.kResults_ErrorDeletingQuestionsExplainLocal");
}

QString Quiz::kResults_ErrorDeletingStudents()
{
    notWritten("Quiz.kResults_ErrorDeletingStudents");
}

QString Quiz::kResults_ErrorDeletingStudentsExplainBrackenhue()
{
    notWritten("Quiz.kResults_ErrorDeletingStudentsExplainBrackenhue");
}

QString Quiz::kResults_ErrorDeletingStudentsExplainLocal()
{
    notWritten("Quiz.kResults_ErrorDeletingStudentsExplainLocal");
}

QString Quiz::kQuiz_ServerAddrUnknown()
{
    notWritten("Quiz.kQuiz_ServerAddrUnknown");
}

QString Quiz::kQuiz_UploadDefaultCaption()
{
    notWritten("Quiz.kQuiz_UploadDefaultCaption");
}

std::optional<QList<std::shared_ptr<DatabaseInsertAction>>> Quiz::WriteToDatabase(qint32, bool, bool)
{
    notWritten("Quiz.WriteToDatabase");
}

void Quiz::readFromRecordSet(pgSQLRecordSet &)
{
    notWritten("Quiz.readFromRecordSet");
}

QString Quiz::HTMLunescape(const QString &, bool, bool) const
{
    notWritten("Quiz.HTMLunescape");
}
