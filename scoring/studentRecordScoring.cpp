#include "model/studentRecord.h"

#include "common/RuntimeException.h"

// Correctness, points, totals, answer texts and search of a student's attempt: operations of studentRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

double studentRecord::Percentage()
{
    notWritten("studentRecord.Percentage");
}

double studentRecord::PointsEarned()
{
    notWritten("studentRecord.PointsEarned");
}

qint32 studentRecord::MatchesCorrect(qint32) const
{
    notWritten("studentRecord.MatchesCorrect");
}

bool studentRecord::didUseMatch2Number(qint32, qint32) const
{
    notWritten("studentRecord.didUseMatch2Number");
}

qint32 studentRecord::MatchesAnswered(qint32) const
{
    notWritten("studentRecord.MatchesAnswered");
}

qint32 studentRecord::NumUnanswered()
{
    notWritten("studentRecord.NumUnanswered");
}

bool studentRecord::DidAnswer(qint32)
{
    notWritten("studentRecord.DidAnswer");
}

bool studentRecord::QuestionIsCorrect(qint32, bool)
{
    notWritten("studentRecord.QuestionIsCorrect");
}

double studentRecord::PointsEarned(qint32, bool)
{
    notWritten("studentRecord.PointsEarned");
}

qint32 studentRecord::QuestionsCorrect()
{
    notWritten("studentRecord.QuestionsCorrect");
}

qint32 studentRecord::UngradedTG()
{
    notWritten("studentRecord.UngradedTG");
}

qint32 studentRecord::QuestionsIncorrect()
{
    notWritten("studentRecord.QuestionsIncorrect");
}
