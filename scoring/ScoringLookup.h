#pragma once

#include "common/RuntimeException.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class Quiz;
class questionRecord;
class studentRecord;

// Small pieces shared by the answer texts, the class statistics, the cheating
// detection and the search: checked reads of the quiz's records and of the
// lists a stored number points into, the substitution of a placeholder and
// the points pattern of the summaries.
namespace ScoringLookup {

// The quiz a record belongs to; NilObjectException when it has none.
Quiz &ParentOf(const studentRecord &student, const char *method);

// Question number q of the quiz: OutOfBoundsException outside the list,
// NilObjectException for an empty element (such as element 0).
questionRecord &QuestionAt(const Quiz &quiz, qint64 q, const char *method);

// Student number i of the quiz, with the same checks as QuestionAt.
const std::shared_ptr<studentRecord> &StudentAt(const Quiz &quiz, qint64 i, const char *method);

// Element i of a list of texts, or the empty text when i lies outside it.
// Stored numbers (chosen choices, partners, survey labels) come from files
// and are never trusted as positions.
inline QString TextAt(const QStringList &list, qint64 i)
{
    return i >= 0 && i < list.size() ? list.at(qsizetype(i)) : QString();
}

// text with the first occurrence of placeholder replaced by value; the
// text unchanged when the placeholder does not occur. Plain substitution:
// nothing in value is interpreted.
QString ReplaceFirst(const QString &text, QStringView placeholder, const QString &value);

// x with the pattern "-###0.0#": at least one digit before the point, one or
// two decimals, a minus sign only for a value that stays negative after
// rounding. Rounds to two decimals, halves away from zero, judged on the
// shortest decimal text that reads back as x (so 0.145 gives "0.15").
// Infinite and not-a-number values are written as "inf", "-inf" and "nan".
QString FormatPoints(double x);

// Whether field contains text, letter case ignored; the position of the
// first occurrence (from 0) in *position. An empty text is contained nowhere.
bool FindIn(const QString &field, const QString &text, qsizetype *position = nullptr);

} // namespace ScoringLookup
