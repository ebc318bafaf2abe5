// Small helpers for the number text tests: texts to and from std::string,
// extended values from raw bits, and a count of the heap blocks our code takes.
#pragma once

#include <cstdint>
#include <string>

#include "automation/ansi_text.h"

namespace numtext {

automation::AnsiText MakeText(const std::string& chars);
// The text's bytes; the text is released.
std::string TakeText(automation::AnsiText text);

// The digits with ',' between groups of three, counted from the right.
std::string GroupThousands(const std::string& digits);

// FormatNumber of value under mask, as a string; records a test failure
// when it reports an error.
std::string Format(long double value, const std::string& mask);

// An extended value from its sign-and-exponent word and its 64-bit significand.
long double ExtendedFromBits(uint16_t signAndExponent, uint64_t significand);

// Counts the malloc and free calls of the code under test (the text
// allocator), and can make the next malloc fail.
struct HeapCounts {
  int allocations = 0;
  int releases = 0;
};
void ResetHeapCounts();
HeapCounts CurrentHeapCounts();
void FailNextAllocation();

}  // namespace numtext
