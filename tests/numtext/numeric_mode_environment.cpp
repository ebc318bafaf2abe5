// Every test runs in the numeric mode the program sets at start-up.
#include <gtest/gtest.h>

#include "numtext/numeric_mode.h"

namespace numtext {

namespace {

class NumericModeEnvironment : public testing::Environment {
 public:
  void SetUp() override { SetNumericMode(); }
};

[[maybe_unused]] testing::Environment* const numericMode =
    testing::AddGlobalTestEnvironment(new NumericModeEnvironment);

TEST(NumericMode, ControlWordIsSet) {
  uint16_t controlWord = 0;
  asm volatile("fnstcw %0" : "=m"(controlWord));
  // Bit 6 is reserved; the processor may read it back as one.
  constexpr uint16_t kReserved = 0x40;
  EXPECT_EQ(controlWord | kReserved, kNumericControlWord | kReserved);
}

}  // namespace

}  // namespace numtext
