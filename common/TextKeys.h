#pragma once

#include <QString>
#include <QStringList>

#include <string>

// Keys under which texts that the reader counts as equal (letter case
// ignored, Values::TextEqual) are identical, so that many texts can be
// compared through a sorted map instead of pair by pair.
namespace TextKeys {

// Two texts have the same key exactly when Values::TextEqual finds them
// equal. The key of a + b is the key of a followed by the key of b whenever
// b does not begin with a low surrogate.
std::u32string Key(QStringView text);

// A hash of text's key, made without the key: texts with the same key have
// the same hash, so texts whose hashes all differ are all unequal.
quint64 KeyHash(QStringView text);

// Removes from items every text equal to an earlier one, letter case
// ignored; the first of each stays, in its place and its own case.
// O(n log n) in the number of items.
void RemoveDuplicates(QStringList &items);

} // namespace TextKeys
