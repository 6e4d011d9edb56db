#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Small pieces shared by the answer texts and the search: checked reads of
// the lists a stored number points into, the substitution of a placeholder,
// the search for a text and the points pattern of the summaries.
namespace ScoringTexts {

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

// x with the pattern "-###0.0#" (maxDecimals 2; 5 gives "-#####0.0####"):
// at least one digit before the point, one to maxDecimals decimals, a minus
// sign only for a value that stays negative after rounding. Rounds to
// maxDecimals decimals, halves away from zero, judged on the shortest decimal
// text that reads back as x (so 0.145 gives "0.15"). Infinite and
// not-a-number values are written as "inf", "-inf" and "nan".
QString FormatPoints(double x, int maxDecimals = 2);

// Whether field contains text, letter case ignored; the position of the
// first occurrence (from 0) in *position. An empty text is contained nowhere.
bool FindIn(const QString &field, const QString &text, qsizetype *position = nullptr);

} // namespace ScoringTexts
