// How cell puts across processes scale: 1,000 to 100,000 puts of numbers into
// a sheet of a server process of its own (cells(r, c) = v, one Invoke each,
// ten to a row), each count beside its floor, as many raw round trips of the
// same size between two processes (bench/support's echo); repetitions
// interleaved. The ratios between steps show whether the time grows with the
// puts and no faster.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "echo_process.h"
#include "interleaved_ratios.h"
#include "late_bound_calls.h"
#include "platform.h"
#include "scratch_folder.h"

namespace {

constexpr int kColumns = 10;
const std::vector<int> kPutCounts = {1000, 10000, 100000};

// The sheet's Cells, in a server started for this benchmark with a running
// object table and a working folder of its own.
IDispatch* Cells() {
  static const bench::ScratchFolder folder("cell-puts-bench");
  static IDispatch* cells = [] {
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    if (chdir(folder.path().c_str()) != 0) std::abort();
    return bench::Call(bench::SheetOfNewServer(), bench::kCells);
  }();
  return cells;
}

void BM_CellPuts(benchmark::State& state) {
  IDispatch* cells = Cells();
  const int puts = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < puts; ++i) {
      // Arguments in reverse: the value first, then column, then row.
      VARIANT args[3] = {bench::Number(i * 0.5), bench::Integer(i % kColumns + 1), bench::Integer(i / kColumns + 1)};
      if (FAILED(bench::Put(cells, DISPID_VALUE, args, 3))) return state.SkipWithError("put failed");
    }
  }
}

void BM_RawRoundTrips(benchmark::State& state) {
  bench::EchoProcess echo;
  const int trips = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < trips; ++i) {
      if (!echo.RoundTrip()) return state.SkipWithError("the echo failed");
    }
  }
}

void PutCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("puts")->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int puts : kPutCounts) benchmark->Arg(puts);
}
BENCHMARK(BM_CellPuts)->Apply(PutCounts);
BENCHMARK(BM_RawRoundTrips)->Apply(PutCounts);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(argc, argv, 5,
                               bench::ScalingRatios("BM_CellPuts", "puts", kPutCounts, "BM_RawRoundTrips",
                                                    "at most 2, a call at most twice a round trip"));
}
