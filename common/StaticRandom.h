#pragma once

#include <QList>
#include <QtGlobal>

// The one random-number generator the whole process shares, made on first
// use from a seed the system gives. Thread-safe.
namespace StaticRandom {

// A whole number from lo to hi, both included, uniformly distributed. When lo
// is above hi the two are swapped.
int InRange(int lo, int hi);

// Makes the generator when there is none yet; otherwise does nothing.
void initRandom();

// Puts the list into a uniformly random order, in place.
void Shuffle(QList<qint32> &list);

// Replaces the generator by one started from seed, so that what follows
// repeats: the same seed gives the same numbers and the same shuffles. For
// tests and benchmarks; the program itself never calls it.
void Seed(quint32 seed);

} // namespace StaticRandom
