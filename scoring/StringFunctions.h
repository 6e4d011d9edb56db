#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

// The text matching behind typed answers: the edit distance between two texts
// and the Double Metaphone sound keys of a text. Characters are UTF-16 units
// (QChar); positions in a text count from 1. Every function is stateless and
// safe to call from any thread.
namespace StringFunctions {

// The text upper-cased one character at a time (QChar::toUpper), so the
// result always has as many characters as the input ("ß" stays "ß").
QString UpperCased(QStringView text);

// The Levenshtein distance: insertion, deletion and substitution each cost 1.
// Characters are compared exactly, so letter case and accents count. Keeps one
// row of b's length + 1 integers.
int EditDistance(QStringView a, QStringView b);

// Whether EditDistance(a, b) <= k, computed only on the diagonal band of
// width 2k + 1 and given up as soon as a whole row of the band exceeds k.
// The length difference alone settles most answers before any character is
// read. Always the same result as EditDistance(a, b) <= k.
bool EditDistanceAtMost(QStringView a, QStringView b, int k);

// Whether EditDistance(UpperCased(a), UpperCased(b)) <= k. The lengths are
// compared before either text is upper-cased.
bool UpperCasedEditDistanceAtMost(QStringView a, QStringView b, int k);

// The Double Metaphone keys of the whole text, coded as one word and without
// a length limit. Both keys are always assigned; where no rule gives an
// alternate code, alternate equals primary. An empty text, or one without
// letters, gives two empty keys.
void Metaphone(QStringView text, QString &primary, QString &alternate);

// Whether the character of s at position pos (from 1) is one of A, E, I, O, U
// and Y. False for a position outside s.
bool MIsVowel(QStringView s, qsizetype pos);

// Whether the text of s that starts at position start (from 1) and is length
// characters long (shorter where s ends) equals one of the candidates. A start
// below 1 gives false; a start past the end of s compares a single space.
bool MStringAt(QStringView s, qsizetype start, qsizetype length,
               std::initializer_list<QStringView> candidates);

} // namespace StringFunctions
