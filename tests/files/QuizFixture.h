#pragma once

#include "model/Quiz.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>

#include <memory>

// Small quizzes built in the tests of saving and of the file worker.
namespace QuizFixture {

// A quiz of fill-in-the-blank and essay questions, alternating.
inline QuizPtr makeQuiz(const QString &name, int questions)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = name;
    quiz->author = QStringLiteral("Ms. Ortega");
    quiz->moreInfo = QStringLiteral("Answer every question.");
    for (int q = 1; q <= questions; ++q) {
        const questionRecordPtr question = quiz->AddQuestion();
        if (q % 2) {
            question->questionType = 2;
            question->question = QStringLiteral("%1: the capital of country number %2 is ____.").arg(name).arg(q);
            question->TACorrectAnswer = QStringLiteral("City %1").arg(q);
        } else {
            question->questionType = 3;
            question->question = QStringLiteral("%1: explain idea number %2.").arg(name).arg(q);
        }
    }
    return quiz;
}

// Adds a finished student who answered every question; each essay answer is
// about essayBytes long.
inline studentRecordPtr addStudent(Quiz &quiz, const QString &name, int essayBytes = 40)
{
    const studentRecordPtr student = quiz.AddStudent();
    student->Name = name;
    student->Email = name.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@school.example");
    student->TimeTaken = QDateTime(QDate(2024, 5, 17), QTime(10, 30, 0), QTimeZone::utc());
    QString essay = QStringLiteral("%1 wrote: ").arg(name);
    while (essay.size() < essayBytes)
        essay += QStringLiteral("the answer goes on and on; ");
    essay.truncate(std::max(essayBytes, 1));
    for (int q = 1; q < quiz.Questions.size(); ++q) {
        if (quiz.Questions[q]->questionType == 2)
            student->SetTAAnswerGiven(q, QStringLiteral("City %1").arg(q + student->index % 2));
        else
            student->SetTGAnswerGiven(q, essay);
    }
    return student;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// The names of the quiz's students in order.
inline QStringList studentNames(const Quiz &quiz)
{
    QStringList names;
    for (qsizetype s = 1; s < quiz.Students.size(); ++s)
        names << quiz.Students[s]->Name;
    return names;
}

} // namespace QuizFixture
