#pragma once

// The one random-number generator the whole process shares, made on first
// use from a seed the system gives. Thread-safe.
namespace StaticRandom {

// A whole number from lo to hi, both included, uniformly distributed. When lo
// is above hi the two are swapped.
int InRange(int lo, int hi);

// Makes the generator when there is none yet; otherwise does nothing.
void initRandom();

} // namespace StaticRandom
