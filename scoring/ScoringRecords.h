#pragma once

#include "common/RuntimeException.h"
#include "model/Quiz.h"

// The look-ups the scoring makes before it judges anything: the quiz of a
// record and a question or student at its number. A record without a quiz or
// an empty element raises NilObjectException and a number outside the list
// OutOfBoundsException, the failures the model would give for them.
namespace ScoringRecords {

inline Quiz &QuizOf(Quiz *parent, const char *method)
{
    if (!parent)
        throw NilObjectException(QStringLiteral("%1: the record belongs to no quiz.")
                                     .arg(QLatin1String(method)));
    return *parent;
}

template<typename Record>
Record &RecordAt(const QList<std::shared_ptr<Record>> &records, qsizetype number, const char *method)
{
    if (number < 0 || number >= records.size())
        throw OutOfBoundsException(QStringLiteral("%1: number %2 is outside 0 to %3.")
                                       .arg(QLatin1String(method))
                                       .arg(number)
                                       .arg(records.size() - 1));
    Record *record = records[number].get();
    if (!record)
        throw NilObjectException(QStringLiteral("%1: element %2 is nil.")
                                     .arg(QLatin1String(method))
                                     .arg(number));
    return *record;
}

inline questionRecord &QuestionAt(const Quiz &quiz, qsizetype q, const char *method)
{
    return RecordAt(quiz.Questions, q, method);
}

inline studentRecord &StudentAt(const Quiz &quiz, qsizetype number, const char *method)
{
    return RecordAt(quiz.Students, number, method);
}

} // namespace ScoringRecords
