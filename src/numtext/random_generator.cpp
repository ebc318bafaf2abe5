#include "numtext/random_generator.h"

namespace numtext {

namespace {

constexpr uint32_t kMultiplier = 134775813u;  // 0x08088405
constexpr uint32_t kIncrement = 1u;

RandomGenerator processGenerator;

}  // namespace

RandomGenerator& ProcessRandomGenerator() { return processGenerator; }

void ResetRandomGenerator() { processGenerator = RandomGenerator{}; }

void AdvanceRandom(RandomGenerator& generator) {
  generator.seed = generator.seed * kMultiplier + kIncrement;
  generator.lastOutput = static_cast<int32_t>(generator.seed >> 1);
}

int32_t RandomInRange(RandomGenerator& generator, int32_t a, int32_t b) {
  const int64_t lo = a < b ? a : b;
  const int64_t hi = a < b ? b : a;
  // Up to 2^32 values; k * count stays below 2^63, so all of it is exact.
  const int64_t count = hi - lo + 1;
  AdvanceRandom(generator);
  const int64_t k = generator.lastOutput;
  return static_cast<int32_t>(lo + ((k * count) >> 31));
}

int32_t RandomInRange(int32_t a, int32_t b) { return RandomInRange(processGenerator, a, b); }

}  // namespace numtext
