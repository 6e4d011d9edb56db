#pragma once

#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstring>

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

// A file name of bytes bytes of UTF-8 ending in ".rlt": ideographs of three
// bytes each as far as they go where ideographs is set, the rest ASCII.
inline QString NameOfBytes(int bytes, bool ideographs)
{
    QString name;
    int left = bytes - 4;
    while (ideographs && left >= 3) {
        name += QChar(0x6cb3); // a river
        left -= 3;
    }
    return name + QString(left, QLatin1Char('n')) + QStringLiteral(".rlt");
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

// Appends to the file at path a packet of code that no reader knows (a
// newer writer's), a string record whose long string is length zeros: a
// hole, which takes no disk. A reader passes over it, but must read it
// first. False where the file could not be written.
inline bool appendSparsePacket(const QString &path, qint32 code, qint64 length)
{
    QByteArray head;
    head.append(char(code >> 24)).append(char(code >> 16)).append(char(code >> 8)).append(char(code));
    head.append(char(3));                 // a string record
    head.append(char(0)).append(char(0)); // two empty short strings
    const double count = double(length);
    quint64 bits;
    std::memcpy(&bits, &count, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8)
        head.append(char(bits >> shift)); // the long string's length, big-endian
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append) || file.write(head) != head.size() || !file.flush())
        return false;
    // The long string, and the record's 19 empty long strings after it, a
    // zero length each.
    return file.resize(file.size() + length + 19 * 8);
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
