// The program's pseudo-random source: a 32-bit linear congruential generator
// with one process-wide state and a fixed start, so every run draws the same.
#pragma once

#include <cstdint>

namespace numtext {

struct RandomGenerator {
  uint32_t seed = 0xFFFFFFFFu;  // advanced once per draw
  int32_t lastOutput = -1;      // seed after the latest advance, shifted right by one
};

// The one generator of the process; it holds the start state from the start.
RandomGenerator& ProcessRandomGenerator();

// Puts the process-wide generator into its start state (both words all ones).
void ResetRandomGenerator();

// One step: seed <- seed * 134775813 + 1 (mod 2^32), lastOutput <- seed >> 1.
void AdvanceRandom(RandomGenerator& generator);

// Advances once and gives an integer between the bounds, both included; the
// bounds may come in either order.
int32_t RandomInRange(RandomGenerator& generator, int32_t a, int32_t b);

// RandomInRange on the process-wide generator.
int32_t RandomInRange(int32_t a, int32_t b);

}  // namespace numtext
