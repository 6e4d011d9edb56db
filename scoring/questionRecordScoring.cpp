#include "model/questionRecord.h"

#include "common/RuntimeException.h"

// Judging, answer texts and search of a question: operations of questionRecord.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

QString questionRecord::Contains(const QString &) const
{
    notWritten("questionRecord.Contains");
}

QString questionRecord::GetCorrectAnswer(const std::shared_ptr<studentRecord> &, bool) const
{
    notWritten("questionRecord.GetCorrectAnswer");
}

void questionRecord::GetNumericAcceptableRanges(double &, double &, double &, double &) const
{
    notWritten("questionRecord.GetNumericAcceptableRanges");
}

double questionRecord::GetIncorrectPointValue(bool) const
{
    notWritten("questionRecord.GetIncorrectPointValue");
}

bool questionRecord::TAAnswerIsCorrect(const QString &) const
{
    notWritten("questionRecord.TAAnswerIsCorrect");
}

QString questionRecord::kQuestionSearch_Match()
{
    notWritten("questionRecord.kQuestionSearch_Match");
}

QString questionRecord::kQuestionRecord_EssayIncorrect()
{
    notWritten("questionRecord.kQuestionRecord_EssayIncorrect");
}

QString questionRecord::kQuestionRecord_EssayCorrect()
{
    notWritten("questionRecord.kQuestionRecord_EssayCorrect");
}

QString questionRecord::kQuestionRecord_EssayNotGraded()
{
    notWritten("questionRecord.kQuestionRecord_EssayNotGraded");
}

QString questionRecord::kQuestionRecord_TeacherAwardedPoints()
{
    notWritten("questionRecord.kQuestionRecord_TeacherAwardedPoints");
}

QString questionRecord::kQuestionRecord_ShouldHaveMatched()
{
    notWritten("questionRecord.kQuestionRecord_ShouldHaveMatched");
}

QString questionRecord::kQuestionRecord_TeacherDecided()
{
    notWritten("questionRecord.kQuestionRecord_TeacherDecided");
}

QString questionRecord::kQuestionRecord_NumMatches()
{
    notWritten("questionRecord.kQuestionRecord_NumMatches");
}

QString questionRecord::kQuestionRecord_SurveyAnswer()
{
    notWritten("questionRecord.kQuestionRecord_SurveyAnswer");
}

QString questionRecord::TAParse(const QString &) const
{
    notWritten("questionRecord.TAParse");
}
