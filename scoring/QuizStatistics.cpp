#include "model/Quiz.h"

#include "common/RuntimeException.h"
#include "scoring/ScoringRecords.h"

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

double Quiz::PointsPossible(bool includeEssays)
{
    // Surveys count, whatever they can earn.
    double total = 0.0;
    for (qsizetype q = 1; q < Questions.size(); ++q) {
        const questionRecord &question = ScoringRecords::QuestionAt(*this, q, "Quiz.PointsPossible");
        if (includeEssays || question.questionType != questionRecord::Essay)
            total += question.pointValue;
    }
    return total;
}

double Quiz::AveragePointsEarned(qint32)
{
    notWritten("Quiz.AveragePointsEarned");
}

qint32 Quiz::NumberOfTG()
{
    qint32 count = 0;
    for (qsizetype q = 1; q < Questions.size(); ++q) {
        if (ScoringRecords::QuestionAt(*this, q, "Quiz.NumberOfTG").questionType == questionRecord::Essay)
            ++count;
    }
    return count;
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
    QList<studentRecordPtr> finished;
    for (qsizetype i = 1; i < Students.size(); ++i) {
        if (ScoringRecords::StudentAt(*this, i, "Quiz.GetFinishedStudents").CurrentStatus == 0)
            finished.append(Students[i]);
    }
    return finished;
}

void Quiz::CalculateCheatingMatches()
{
    notWritten("Quiz.CalculateCheatingMatches");
}

qint32 Quiz::CheatingProbabilityLevel()
{
    notWritten("Quiz.CheatingProbabilityLevel");
}

double Quiz::PointsPossible(qint32 studentNumber)
{
    // An essay counts for this student once a grade is stored for it.
    studentRecord &student = ScoringRecords::StudentAt(*this, studentNumber, "Quiz.PointsPossible");
    double total = 0.0;
    for (qsizetype q = 1; q < Questions.size(); ++q) {
        const questionRecord &question = ScoringRecords::QuestionAt(*this, q, "Quiz.PointsPossible");
        if (student.TGPoints(qint32(q)) > -1.0 || question.questionType != questionRecord::Essay)
            total += question.pointValue;
    }
    return total;
}

qint32 Quiz::NumOfStudentsAnsweringChoice(qint32, qint32)
{
    notWritten("Quiz.NumOfStudentsAnsweringChoice");
}

qint32 Quiz::UngradedTG()
{
    qint32 count = 0;
    for (const studentRecordPtr &student : GetFinishedStudents())
        count += student->UngradedTG();
    return count;
}

double Quiz::AverageSurveyAnswer(qint32)
{
    notWritten("Quiz.AverageSurveyAnswer");
}

qint32 Quiz::NumberOfSurvey()
{
    qint32 count = 0;
    for (qsizetype q = 1; q < Questions.size(); ++q) {
        if (ScoringRecords::QuestionAt(*this, q, "Quiz.NumberOfSurvey").questionType == questionRecord::Survey)
            ++count;
    }
    return count;
}

void Quiz::evaluatePossibleCheating(studentArray &)
{
    notWritten("Quiz.evaluatePossibleCheating");
}
