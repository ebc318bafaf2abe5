#include "numtext/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace numtext {

namespace {

struct Draw {
  uint32_t seed;
  int32_t lastOutput;
  int32_t amount;
};

TEST(RandomGenerator, FirstTenDrawsFromTheStartState) {
  const Draw draws[] = {
      {0xF7F77BFC, 2080095742, 938}, {0x33A35BED, 433171958, -597}, {0x84FEFFA2, 1115652049, 39},
      {0x21DA862B, 283984661, -736}, {0xDFCACAD8, 1877304684, 749}, {0x064D5639, 52865820, -951},
      {0x79C0131E, 1021315471, -49}, {0xF38BD797, 2043014091, 903}, {0x519D11F4, 684624122, -363},
      {0xC4F329C5, 1652135138, 539},
  };
  RandomGenerator generator;
  EXPECT_EQ(generator.seed, 0xFFFFFFFFu);
  EXPECT_EQ(generator.lastOutput, -1);
  for (const Draw& draw : draws) {
    EXPECT_EQ(RandomInRange(generator, -1000, 1000), draw.amount);
    EXPECT_EQ(generator.seed, draw.seed);
    EXPECT_EQ(generator.lastOutput, draw.lastOutput);
  }
}

std::vector<int32_t> DrawFiftyAmounts() {
  std::vector<int32_t> amounts;
  for (int row = 0; row < 50; ++row) amounts.push_back(RandomInRange(-1000, 1000));
  return amounts;
}

TEST(RandomGenerator, EveryRunDrawsTheSameFiftyAmounts) {
  const std::vector<int32_t> expected = {
      938,  -597, 39,   -736, 749,  -951, -49,  903,  -363, 539,  379,  758,  -400, 244,  653,  339, -67,
      923,  -557, 917,  102,  941,  -742, -99,  992,  -614, 371,  335,  -255, -848, 629,  -152, -77, 604,
      138,  -79,  -806, 898,  269,  799,  -723, 573,  960,  -99,  -648, -511, 797,  62,   666,  718};
  ResetRandomGenerator();
  EXPECT_EQ(DrawFiftyAmounts(), expected);
  ResetRandomGenerator();
  // Both words are back in the start state, not only the seed.
  EXPECT_EQ(ProcessRandomGenerator().seed, 0xFFFFFFFFu);
  EXPECT_EQ(ProcessRandomGenerator().lastOutput, -1);
  EXPECT_EQ(DrawFiftyAmounts(), expected);
}

TEST(RandomGenerator, BoundsInEitherOrderGiveTheSameAmount) {
  for (uint32_t seed : {0xFFFFFFFFu, 0u, 0x12345678u, 0x80000000u}) {
    RandomGenerator forward{seed, 0};
    RandomGenerator backward{seed, 0};
    EXPECT_EQ(RandomInRange(forward, -1000, 1000), RandomInRange(backward, 1000, -1000));
  }
}

// The seed whose advance gives `next`: the multiplier is odd, so it has an
// inverse modulo 2^32 (Newton's iteration doubles the good bits each round).
uint32_t SeedBefore(uint32_t next) {
  const uint32_t multiplier = 134775813u;
  uint32_t inverse = multiplier;
  for (int i = 0; i < 5; ++i) inverse *= 2u - multiplier * inverse;
  return (next - 1u) * inverse;
}

TEST(RandomGenerator, ExtremeOutputsGiveTheBounds) {
  struct Case {
    uint32_t seedAfter;
    int32_t lastOutput;
    int32_t amount;
  };
  const Case cases[] = {{0u, 0, -1000}, {1u, 0, -1000}, {0xFFFFFFFEu, 0x7FFFFFFF, 1000}, {0xFFFFFFFFu, 0x7FFFFFFF, 1000}};
  for (const Case& c : cases) {
    RandomGenerator generator{SeedBefore(c.seedAfter), 0};
    EXPECT_EQ(RandomInRange(generator, -1000, 1000), c.amount);
    EXPECT_EQ(generator.lastOutput, c.lastOutput);
  }
}

TEST(RandomGenerator, EqualAndWidestBounds) {
  RandomGenerator generator;
  EXPECT_EQ(RandomInRange(generator, 7, 7), 7);
  // The widest span, 2^32 values, stays between the bounds.
  RandomGenerator top{SeedBefore(0xFFFFFFFFu), 0};
  EXPECT_EQ(RandomInRange(top, INT32_MIN, INT32_MAX), INT32_MAX - 1);
  RandomGenerator bottom{SeedBefore(0u), 0};
  EXPECT_EQ(RandomInRange(bottom, INT32_MAX, INT32_MIN), INT32_MIN);
}

}  // namespace

}  // namespace numtext
