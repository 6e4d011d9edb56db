#pragma once

#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// What the tests of the end of a quiz read back: files as bytes, and a
// results file as the quiz with its students.
namespace ResultsFiles {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The results file read as the reader opens a quiz; raises when it cannot.
inline QuizPtr readResults(const QString &path)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->QuizFile = path;
    quiz->OpenQuiz(nullptr);
    return quiz;
}

// The students' names in the quiz's order.
inline QStringList studentNames(const QuizPtr &quiz)
{
    QStringList names;
    for (qsizetype i = 1; i < quiz->Students.size(); ++i)
        names << quiz->Students.at(i)->Name;
    return names;
}

// The names of the students a results file holds; none while it does not
// exist or cannot be read (to look at it while the reader may be writing it).
inline QStringList savedStudents(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    try {
        return studentNames(readResults(path));
    } catch (const RuntimeException &) {
        return {};
    }
}

// A results file of another quiz, with one student, at path.
inline void saveForeignResults(const QString &path)
{
    auto other = std::make_shared<Quiz>();
    other->name = QStringLiteral("Mountains of Asia");
    other->AddQuestion()->question = QStringLiteral("The highest?");
    other->AddStudent()->Name = QStringLiteral("Zed");
    other->QuizResultsFile = path;
    other->SaveResults(nullptr);
}

} // namespace ResultsFiles
