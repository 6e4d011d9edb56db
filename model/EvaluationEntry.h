#pragma once

#include <QString>

#include <memory>

class BinaryStream;
class DatabaseInsertAction;
class Quiz;
class SmartStream;

// A score band: the message shown to a student whose score reaches MinScore
// (points or percent, as the quiz's EvaluateOption says).
class EvaluationEntry
{
public:
    // File layer (files/EvaluationEntryFiles.cpp): packets 56 and 57.
    void WriteToStream(SmartStream *stream) const;
    // Server rows (server/EvaluationEntryServer.cpp).
    std::shared_ptr<DatabaseInsertAction> WriteToDatabase(const std::shared_ptr<Quiz> &quiz) const;
    // File layer (files/EvaluationEntryFiles.cpp): the header-less binary form.
    void WriteTo(BinaryStream *stream) const;
    void ReadFrom(BinaryStream *stream);

    EvaluationEntry() = default;
    EvaluationEntry(double minScore, const QString &message);

    double MinScore = 0.0;
    QString Message;
};

using EvaluationEntryPtr = std::shared_ptr<EvaluationEntry>;
