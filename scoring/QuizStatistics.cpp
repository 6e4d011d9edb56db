#include "model/Quiz.h"

#include "common/RuntimeException.h"

// Points possible, class statistics and cheating detection: operations of Quiz.
// Until they are written, each of them raises UnsupportedFormatException.

namespace {

[[noreturn]] void notWritten(const char *method)
{
    throw UnsupportedFormatException(QString::fromLatin1(method) + QStringLiteral(": not implemented yet."));
}

} // namespace

double Quiz::AveragePercent()
{
    notWritten("Quiz.AveragePercent");
}

qint32 Quiz::NumberOfCorrectStudents(qint32)
{
    notWritten("Quiz.NumberOfCorrectStudents");
}

double Quiz::PointsPossible(bool)
{
    notWritten("Quiz.PointsPossible");
}

double Quiz::AveragePointsEarned(qint32)
{
    notWritten("Quiz.AveragePointsEarned");
}

qint32 Quiz::NumberOfTG()
{
    notWritten("Quiz.NumberOfTG");
}

double Quiz::AverageMatchesCorrect(qint32)
{
    notWritten("Quiz.AverageMatchesCorrect");
}

double Quiz::StandardDeviationPercent(qint32)
{
    notWritten("Quiz.StandardDeviationPercent");
}

double Quiz::AveragePointsEarned()
{
    notWritten("Quiz.AveragePointsEarned");
}

double Quiz::StandardDeviationPoints(qint32)
{
    notWritten("Quiz.StandardDeviationPoints");
}

double Quiz::MedianPercent(qint32)
{
    notWritten("Quiz.MedianPercent");
}

double Quiz::MedianPointsEarned(qint32)
{
    notWritten("Quiz.MedianPointsEarned");
}

QList<studentRecordPtr> Quiz::GetFinishedStudents()
{
    notWritten("Quiz.GetFinishedStudents");
}

void Quiz::CalculateCheatingMatches()
{
    notWritten("Quiz.CalculateCheatingMatches");
}

qint32 Quiz::CheatingProbabilityLevel()
{
    notWritten("Quiz.CheatingProbabilityLevel");
}

double Quiz::PointsPossible(qint32)
{
    notWritten("Quiz.PointsPossible");
}

qint32 Quiz::NumOfStudentsAnsweringChoice(qint32, qint32)
{
    notWritten("Quiz.NumOfStudentsAnsweringChoice");
}

qint32 Quiz::UngradedTG()
{
    notWritten("Quiz.UngradedTG");
}

double Quiz::AverageSurveyAnswer(qint32)
{
    notWritten("Quiz.AverageSurveyAnswer");
}

qint32 Quiz::NumberOfSurvey()
{
    notWritten("Quiz.NumberOfSurvey");
}

void Quiz::evaluatePossibleCheating(studentArray &)
{
    notWritten("Quiz.evaluatePossibleCheating");
}
