#include "model/Quiz.h"

#include "common/General.h"
#include "common/RuntimeException.h"
#include "scoring/ScoringRecords.h"

#include <algorithm>
#include <cmath>

// Class statistics: operations of Quiz over its student records. The figures
// of the finished students use the list GetFinishedStudents gives, taken anew
// on every call; nothing is cached.

namespace {

// The order of the medians: ascending, with every value that is not a number
// after all the others (a strict weak order, unlike operator<).
bool lessNaNLast(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end(), lessNaNLast);
    const qsizetype n = values.size();
    if (n % 2 == 1)
        return values.at(n / 2);
    return (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Every finished student, checked: the list holds no empty element.
studentRecord &finished(const studentRecordPtr &student, const char *method)
{
    if (!student)
        throw NilObjectException(QLatin1String(method) + QStringLiteral(": a finished student is nil."));
    return *student;
}

// How many questions of the quiz are of the given type.
qint32 questionsOfType(const Quiz &quiz, qint32 type, const char *method)
{
    qint32 count = 0;
    for (qsizetype q = 1; q < quiz.Questions.size(); ++q) {
        if (ScoringRecords::QuestionAt(quiz, q, method).questionType == type)
            ++count;
    }
    return count;
}

// One value per finished student, in list order, for the spread and the
// median of the percentages: the student's percentage for the whole quiz
// (q = 0), else the share of question q's points earned, times 100, not
// rounded. Values that are not numbers stay in the list.
QList<double> percentValues(const Quiz &quiz, const QList<studentRecordPtr> &students, qint32 q,
                            const char *method)
{
    QList<double> values;
    values.reserve(students.size());
    if (q == 0) {
        for (const studentRecordPtr &student : students)
            values.append(finished(student, method).Percentage());
        return values;
    }
    const double pointValue = ScoringRecords::QuestionAt(quiz, q, method).pointValue;
    for (const studentRecordPtr &student : students)
        values.append(finished(student, method).PointsEarned(q, false) / pointValue * 100);
    return values;
}

// The same for the spread and the median of the points: the student's total
// (q = 0), else the points earned on question q.
QList<double> pointValues(const QList<studentRecordPtr> &students, qint32 q, const char *method)
{
    QList<double> values;
    values.reserve(students.size());
    for (const studentRecordPtr &student : students) {
        studentRecord &record = finished(student, method);
        values.append(q == 0 ? record.PointsEarned() : record.PointsEarned(q, false));
    }
    return values;
}

} // namespace

double Quiz::AveragePercent()
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    double sum = 0;
    qsizetype skipped = 0;
    for (const studentRecordPtr &student : students) {
        const double percentage = finished(student, "Quiz.AveragePercent").Percentage();
        if (std::isnan(percentage))
            ++skipped;
        else
            sum += percentage;
    }
    return sum / double(students.size() - skipped);
}

qint32 Quiz::NumberOfCorrectStudents(qint32 q)
{
    if (q > Questions.size() - 1)
        return 0;
    const questionRecord &question = ScoringRecords::QuestionAt(*this, q, "Quiz.NumberOfCorrectStudents");
    if (question.questionType == questionRecord::Survey)
        return 0;
    const QList<studentRecordPtr> students = GetFinishedStudents();
    qint32 count = 0;
    for (const studentRecordPtr &student : students)
        if (finished(student, "Quiz.NumberOfCorrectStudents").QuestionIsCorrect(question.index, false))
            ++count;
    return count;
}

double Quiz::AveragePointsEarned(qint32 q)
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    double sum = 0;
    for (const studentRecordPtr &student : students)
        sum += finished(student, "Quiz.AveragePointsEarned").PointsEarned(q, false);
    return sum / double(students.size());
}

double Quiz::AverageMatchesCorrect(qint32 q)
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    qint64 sum = 0;
    for (const studentRecordPtr &student : students)
        sum += finished(student, "Quiz.AverageMatchesCorrect").MatchesCorrect(q);
    return double(sum) / double(students.size());
}

double Quiz::StandardDeviationPercent(qint32 q)
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    return General::StandardDeviation(percentValues(*this, students, q, "Quiz.StandardDeviationPercent"));
}

double Quiz::AveragePointsEarned()
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    double sum = 0;
    for (const studentRecordPtr &student : students)
        sum += finished(student, "Quiz.AveragePointsEarned").PointsEarned();
    return sum / double(students.size());
}

double Quiz::StandardDeviationPoints(qint32 q)
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    return General::StandardDeviation(pointValues(students, q, "Quiz.StandardDeviationPoints"));
}

double Quiz::MedianPercent(qint32 q)
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    return median(percentValues(*this, students, q, "Quiz.MedianPercent"));
}

double Quiz::MedianPointsEarned(qint32 q)
{
    const QList<studentRecordPtr> students = GetFinishedStudents();
    if (students.isEmpty())
        return 0;
    return median(pointValues(students, q, "Quiz.MedianPointsEarned"));
}

qint32 Quiz::NumOfStudentsAnsweringChoice(qint32 q, qint32 choice)
{
    const qint32 type = ScoringRecords::QuestionAt(*this, q, "Quiz.NumOfStudentsAnsweringChoice").questionType;
    if (type != questionRecord::MultipleChoice && type != questionRecord::TrueOrFalse
        && type != questionRecord::MultipleSelect && type != questionRecord::Survey)
        return 0;
    qint32 count = 0;
    for (qsizetype i = 1; i < Students.size(); ++i) {
        studentRecord &student = ScoringRecords::StudentAt(*this, i, "Quiz.NumOfStudentsAnsweringChoice");
        bool chose = false;
        switch (type) {
        case questionRecord::MultipleChoice:
            chose = student.MCAnswerGiven(q) == choice;
            break;
        case questionRecord::TrueOrFalse:
            chose = student.TrueFalseAnswer(q) == choice;
            break;
        case questionRecord::MultipleSelect:
            chose = student.MSAnswerGiven(q)->integers.contains(choice);
            break;
        case questionRecord::Survey:
            chose = student.SVAnswerGiven(q) == choice;
            break;
        }
        if (chose)
            ++count;
    }
    return count;
}

double Quiz::AverageSurveyAnswer(qint32 q)
{
    if (q < 1 || q > Questions.size() - 1)
        return 0;
    qint64 sum = 0;
    qint64 answered = 0;
    for (qsizetype i = 1; i < Students.size(); ++i) {
        studentRecord &student = ScoringRecords::StudentAt(*this, i, "Quiz.AverageSurveyAnswer");
        if (!student.DidAnswer(q))
            continue;
        sum += qint64(student.SVAnswerGiven(q)) + 1;
        ++answered;
    }
    return double(sum) / double(answered);
}

// Points possible, the counts of the whole quiz and the finished students.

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

qint32 Quiz::NumberOfTG()
{
    return questionsOfType(*this, questionRecord::Essay, "Quiz.NumberOfTG");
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

qint32 Quiz::UngradedTG()
{
    qint32 count = 0;
    for (const studentRecordPtr &student : GetFinishedStudents())
        count += student->UngradedTG();
    return count;
}

qint32 Quiz::NumberOfSurvey()
{
    return questionsOfType(*this, questionRecord::Survey, "Quiz.NumberOfSurvey");
}
