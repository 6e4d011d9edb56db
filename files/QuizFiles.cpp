#include "model/Quiz.h"

#include "common/RuntimeException.h"

// Reading and writing quiz and results files: operations of Quiz.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

void Quiz::writeQuizToStream(SmartStream *, bool, ProgressHook *)
{
    notWritten("Quiz.writeQuizToStream");
}

void Quiz::writeResultsToStream(SmartStream *, ProgressHook *)
{
    notWritten("Quiz.writeResultsToStream");
}

void Quiz::OpenQuiz(ProgressHook *)
{
    notWritten("Quiz.OpenQuiz");
}

void Quiz::OpenResults(ProgressHook *)
{
    notWritten("Quiz.OpenResults");
}

bool Quiz::AppendFile(const QString &, ProgressHook *, AppendDialog *)
{
    notWritten("Quiz.AppendFile");
}

bool Quiz::AppendComputerLabResults(SmartStream *, qint32)
{
    notWritten("Quiz.AppendComputerLabResults");
}

bool Quiz::ReadStudentFromBuffer(SmartStream *, const studentRecordPtr &)
{
    notWritten("Quiz.ReadStudentFromBuffer");
}

QByteArray Quiz::GetBinaryData(bool)
{
    notWritten("Quiz.GetBinaryData");
}

qint64 Quiz::GetBinaryDataLength(bool)
{
    notWritten("Quiz.GetBinaryDataLength");
}

bool Quiz::ReadFromBuffer(SmartStream *, qint32, qint32, ProgressHook *)
{
    notWritten("Quiz.ReadFromBuffer");
}

QString Quiz::kQuiz_OldFileFormat()
{
    notWritten("Quiz.kQuiz_OldFileFormat");
}

QString Quiz::kQuiz_OldFileFormatExplain()
{
    notWritten("Quiz.kQuiz_OldFileFormatExplain");
}

bool Quiz::readFromStream(SmartStream *, bool, ProgressHook *, AppendDialog *)
{
    notWritten("Quiz.readFromStream");
}

bool Quiz::HandlePacket(BSpacket &, qint32 &, qint32 &, bool, bool, AppendDialog *)
{
    notWritten("Quiz.HandlePacket");
}

void Quiz::GetBinaryDataLoaded()
{
    notWritten("Quiz.GetBinaryDataLoaded");
}
