// 65,536 rows by 7 columns of numbers written into a server process of its
// own through Range.Value as one 2-D array, beside the same values written
// cell by cell through Cells(row, column) = value; the repetitions of both run
// interleaved (bench/support), each with its minimum, median and their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "interleaved_ratios.h"
#include "late_bound_calls.h"
#include "platform.h"
#include "scratch_folder.h"

namespace {

constexpr DISPID kValue = 0x6, kRange = 0xC5;
constexpr LONG kRows = 65'536, kColumns = 7;

using bench::Call;
using bench::Integer;
using bench::Number;
using bench::Put;

// The sheet both write, in a server started for the run with a running object table of its own.
IDispatch* Sheet() {
  static bench::ScratchFolder folder("block-write-bench");
  static IDispatch* sheet = [] {
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    if (chdir(folder.path().c_str()) != 0) std::abort();
    return bench::SheetOfNewServer();
  }();
  return sheet;
}

// Range("A1:G65536").Value = the array, made for each iteration.
void BlockWrite(benchmark::State& state) {
  VARIANT address;
  VariantInit(&address);
  address.vt = VT_BSTR;
  address.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(u"A1:G65536"));
  IDispatch* range = Call(Sheet(), kRange, &address, 1);
  VariantClear(&address);
  for (auto _ : state) {
    VARIANT block = bench::NumberBlock(kRows, kColumns);
    HRESULT hr = Put(range, kValue, &block, 1);
    VariantClear(&block);
    if (FAILED(hr)) return state.SkipWithError("the block put failed");
  }
  range->Release();
}
BENCHMARK(BlockWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cells(row, column) = value for each cell: one call each, on the default member of Cells.
void CellByCell(benchmark::State& state) {
  IDispatch* cells = Call(Sheet(), bench::kCells);
  for (auto _ : state) {
    for (LONG r = 0; r < kRows; ++r) {
      for (LONG c = 0; c < kColumns; ++c) {
        // Arguments in reverse: the value, then the column, then the row.
        VARIANT args[3] = {Number(bench::BlockValue(r, c, kColumns)), Integer(c + 1), Integer(r + 1)};
        if (FAILED(Put(cells, DISPID_VALUE, args, 3))) return state.SkipWithError("a cell put failed");
      }
    }
  }
  cells->Release();
}
BENCHMARK(CellByCell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(argc, argv, 5,
                               {{"CellByCell", "BlockWrite",
                                 "at least 100 (cell by cell over one block)"}});
}
