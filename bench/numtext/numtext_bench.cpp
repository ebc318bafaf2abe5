// FormatNumber and PlainNumberText beside snprintf on the same values, in the
// same run: "$#,.00" against "%.2f" over the program's 2001 amounts, the
// plain text against "%.15g" over the row numbers and over random doubles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "numtext/format_number.h"
#include "numtext/numeric_mode.h"
#include "numtext/plain_number_text.h"

using namespace automation;
using namespace numtext;

namespace {

// 2001 whole amounts from -1000 to 1000, zero included, so both signs and texts with and without a
// thousands separator are covered.
std::vector<double> Amounts() {
  std::vector<double> values;
  for (int amount = -1000; amount <= 1000; ++amount) values.push_back(amount);
  return values;
}

std::vector<double> RowNumbers() {
  std::vector<double> values;
  for (int row = 1; row <= 50; ++row) values.push_back(row);
  return values;
}

// Doubles of every sign and of magnitudes from 1e-300 to 1e300, fixed seed.
std::vector<double> RandomDoubles() {
  // The constant seed gives each run the same values, so figures of different runs stay
  // comparable.
  std::mt19937_64 engine(20261220);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::vector<double> values;
  for (int i = 0; i < 2001; ++i) {
    // The product stays a normal finite double at both ends: at least about 1e-300 and below about
    // 1e301, within the range of roughly 2.2e-308 to 1.8e308.
    const double value = mantissa(engine) * std::pow(10.0, exponent(engine));
    // Signs alternate by index: of the 2001 values, the 1001 at even indexes stay positive and the
    // 1000 at odd ones are negated.
    values.push_back(i % 2 == 0 ? value : -value);
  }
  return values;
}

// These are built before main runs, hence before SetNumericMode; the captures further down take
// their addresses.
const std::vector<double> kAmounts = Amounts();
const std::vector<double> kRowNumbers = RowNumbers();
const std::vector<double> kRandomDoubles = RandomDoubles();

constexpr char kCurrencyMask[] = "$#,.00";

AnsiText CurrencyMask() {
  // sizeof counts the terminating zero, so one is taken off: 7 - 1 = 6 bytes are allocated and
  // copied.
  AnsiText mask = AllocText(sizeof kCurrencyMask - 1);
  std::memcpy(TextBytes(mask), kCurrencyMask, sizeof kCurrencyMask - 1);
  return mask;
}

// Every call consumes its mask, so a new one is made for each call, outside
// the timed part.
void FormatNumberCurrency(benchmark::State& state) {
  ErrorState errors;
  std::vector<AnsiText> masks(kAmounts.size());
  for (auto _ : state) {
    // The clock stops once for a whole batch of masks, not once for each call, which keeps the
    // cost of pausing small beside 2001 calls. The handles left from the last batch were consumed,
    // so they are overwritten without being freed.
    state.PauseTiming();
    for (AnsiText& mask : masks) mask = CurrencyMask();
    state.ResumeTiming();
    for (size_t i = 0; i < kAmounts.size(); ++i) {
      AnsiText text = FormatNumber(kAmounts[i], masks[i], errors);
      benchmark::DoNotOptimize(TextBytes(text));
      FreeText(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kAmounts.size()));
}

void PlainNumberTextOf(benchmark::State& state, const std::vector<double>* values) {
  for (auto _ : state) {
    for (double value : *values) {
      AnsiText text = PlainNumberText(value);
      benchmark::DoNotOptimize(TextBytes(text));
      FreeText(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values->size()));
}

// The baseline writes into one stack buffer that it reuses, while the functions beside it hand
// back a text to free for each value. 64 bytes are ample: a "%.15g" text such as
// -1.23456789012345e-300 takes 22 characters.
void SnprintfOf(benchmark::State& state, const char* format, const std::vector<double>* values) {
  char buffer[64];
  for (auto _ : state) {
    for (double value : *values) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, format, value));
      // Makes the compiler assume the buffer is read here, so the characters written count as
      // used.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values->size()));
}

BENCHMARK(FormatNumberCurrency);
BENCHMARK_CAPTURE(SnprintfOf, Amounts_2f, "%.2f", &kAmounts);
BENCHMARK_CAPTURE(PlainNumberTextOf, RowNumbers, &kRowNumbers);
BENCHMARK_CAPTURE(SnprintfOf, RowNumbers_15g, "%.15g", &kRowNumbers);
BENCHMARK_CAPTURE(PlainNumberTextOf, RandomDoubles, &kRandomDoubles);
BENCHMARK_CAPTURE(SnprintfOf, RandomDoubles_15g, "%.15g", &kRandomDoubles);

}  // namespace

int main(int argc, char** argv) {
  // Set before the first benchmark runs, so all of them are measured in the same mode.
  SetNumericMode();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
