#include "numtext_test_support.h"

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "numtext/format_number.h"

namespace numtext {

namespace {

HeapCounts counts;
bool failNext = false;

}  // namespace

// The test executable is linked with --wrap=malloc and --wrap=free, which
// routes the text allocator's calls through these.
extern "C" {
void* __real_malloc(size_t size);
void __real_free(void* block);

void* __wrap_malloc(size_t size) {
  if (failNext) {
    failNext = false;
    return nullptr;
  }
  ++counts.allocations;
  return __real_malloc(size);
}

void __wrap_free(void* block) {
  if (block != nullptr) ++counts.releases;
  __real_free(block);
}
}

void ResetHeapCounts() { counts = {}; }
HeapCounts CurrentHeapCounts() { return counts; }
void FailNextAllocation() { failNext = true; }

automation::AnsiText MakeText(const std::string& chars) {
  automation::AnsiText text = automation::AllocText(static_cast<uint32_t>(chars.size()));
  if (!chars.empty()) std::memcpy(automation::TextBytes(text), chars.data(), chars.size());
  return text;
}

std::string TakeText(automation::AnsiText text) {
  std::string chars(reinterpret_cast<const char*>(automation::TextBytes(text)), automation::TextLength(text));
  automation::FreeText(text);
  return chars;
}

std::string GroupThousands(const std::string& digits) {
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Format(long double value, const std::string& mask) {
  automation::ErrorState errors;
  const std::string text = TakeText(FormatNumber(value, MakeText(mask), errors));
  EXPECT_EQ(errors.Count(), 0) << "error " << errors.Last();
  return text;
}

long double ExtendedFromBits(uint16_t signAndExponent, uint64_t significand) {
  long double value = 0;
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + 8, &signAndExponent, sizeof signAndExponent);
  std::memcpy(&value, bytes, sizeof bytes);
  return value;
}

}  // namespace numtext
