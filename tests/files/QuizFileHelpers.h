#pragma once

// Small helpers shared by the quiz file tests: files in a temporary folder,
// a quiz written to bytes through the writer, and bytes read into a quiz.

#include "MemoryStream.h"

#include "files/SmartBS.h"
#include "model/Quiz.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace QuizFileHelpers {

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The whole file as the saves lay it out: header, quiz part and, for a
// results file, the results part. With enciphered the strings of every
// packet travel enciphered (the header stays plain).
inline QByteArray writeQuiz(Quiz &quiz, bool results, bool enciphered = false)
{
    MemoryStream m;
    if (results)
        m.stream.writePString(enciphered ? "gladeOwl2EncryptedResultsFile" : "gladeOwl2ResultsFile");
    else
        m.stream.writePString(enciphered ? "gladeOwl2EncryptedFileFormat" : "gladeOwl2FileFormat");
    m.stream.SetIsEncrypted(enciphered);
    quiz.writeQuizToStream(&m.stream, true, nullptr);
    if (results)
        quiz.writeResultsToStream(&m.stream, nullptr);
    return m.bytes();
}

// Only the packets a writer puts out, without a header.
template<typename Write>
QByteArray packetsOf(Write write, bool enciphered = false)
{
    MemoryStream m;
    m.stream.SetIsEncrypted(enciphered);
    write(&m.stream);
    return m.bytes();
}

// A new quiz read from bytes through a file, as the reader opens one.
inline std::unique_ptr<Quiz> openQuiz(const QTemporaryDir &dir, const QByteArray &bytes)
{
    auto quiz = std::make_unique<Quiz>();
    quiz->QuizFile = writeFile(dir, QStringLiteral("open.qiz"), bytes);
    quiz->OpenQuiz(nullptr);
    return quiz;
}

} // namespace QuizFileHelpers
