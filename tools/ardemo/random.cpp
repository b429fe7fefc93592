// splitmix64 and the draws built on it.
#include "tools/ardemo/random.h"

namespace {

constexpr uint64_t GOLDEN_GAMMA = 0x9E3779B97F4A7C15ull;

// Each xor-shift and each multiplication by an odd constant can be undone, so two different inputs
// never give the same output.
uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random random_stream(uint64_t seed, uint64_t stream) {
  return Random{mix(seed + GOLDEN_GAMMA) ^ mix(stream * GOLDEN_GAMMA + 0x632BE59BD9B4E019ull)};
}

uint64_t next_random(Random* random) {
  random->state += GOLDEN_GAMMA;
  return mix(random->state);
}

int64_t random_between(Random* random, int64_t low, int64_t high) {
  // For 85 to 105 the span is 21: an output of exactly half the 64-bit range scales to 10.5, and
  // its whole part 10 gives 95.
  uint64_t span = static_cast<uint64_t>(high - low) + 1;
  // The high half of a 128-bit product: an unbiased enough spread over span
  // without division by the 64-bit range.
  unsigned __int128 product = static_cast<unsigned __int128>(next_random(random)) * span;
  return low + static_cast<int64_t>(product >> 64);
}

int random_chance(Random* random, int per_mille) { return random_between(random, 0, 999) < per_mille; }

double random_amount(Random* random, int64_t low_cents, int64_t high_cents) {
  return static_cast<double>(random_between(random, low_cents, high_cents)) / 100.0;
}

// Takes each weight off the draw until the rest falls inside one. With weights 1 and 3, draw 2 is
// not below 1, becomes 1 and picks entry 1. The weights must add up to at least 1.
int random_weighted(Random* random, const int* weights, int count) {
  int64_t total = 0;
  for (int k = 0; k < count; ++k) total += weights[k];
  int64_t draw = random_between(random, 0, total - 1);
  for (int k = 0; k < count; ++k) {
    if (draw < weights[k]) return k;
    draw -= weights[k];
  }
  return count - 1;
}
