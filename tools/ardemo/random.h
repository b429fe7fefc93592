// The generator's own pseudo-random numbers: splitmix64, so that a seed gives
// the same company on every machine and library version. Every draw is
// derived from the 64-bit output by integer arithmetic only.
#pragma once

#include <cstdint>

struct Random {
  uint64_t state;
};

// A stream of its own for each (seed, stream) pair: streams do not depend on
// how many numbers another stream has drawn.
Random random_stream(uint64_t seed, uint64_t stream);

uint64_t next_random(Random* random);
// A whole number from low to high, both included (low <= high).
int64_t random_between(Random* random, int64_t low, int64_t high);
// 1 with the chance of per_mille in a thousand, else 0.
int random_chance(Random* random, int per_mille);
// An amount from low to high cents, as a double of whole cents.
double random_amount(Random* random, int64_t low_cents, int64_t high_cents);
// One of count entries, entry k weighted by weights[k].
int random_weighted(Random* random, const int* weights, int count);
