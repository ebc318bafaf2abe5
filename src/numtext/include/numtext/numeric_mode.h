// The floating-point mode every computation of the program runs in: a 64-bit
// significand, rounding to nearest with ties to even, every exception masked.
#pragma once

#include <cstdint>
#include <limits>

namespace numtext {

static_assert(std::numeric_limits<long double>::digits == 64,
              "number text needs the x86 extended format for long double");

inline constexpr uint16_t kNumericControlWord = 0x133F;

// Loads kNumericControlWord into the x87 control word. Start-up calls this
// before anything computes.
void SetNumericMode();

}  // namespace numtext
