// How saving as .xls scales with the rows of the benchmark's table (table_data.h): 1,000 to
// 65,536 rows of 7 cells, each save beside its floor, writing a file of the same size the same
// way (flushed and renamed); repetitions interleaved (bench/support). The ratios between steps
// show whether the time grows with the rows and no faster.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interleaved_ratios.h"
#include "scratch_folder.h"
#include "table_data.h"
#include "xls/atomic_file.h"
#include "xls/save_workbook.h"

namespace {

const std::vector<int> kRowCounts = {1000, 4000, 16000, bench::kRows};

const std::filesystem::path& Folder() {
  static const bench::ScratchFolder folder("xls-rows-bench");
  return folder.path();
}

const xls::WorkbookData& Table(int rows) {
  static std::map<int, xls::WorkbookData> tables;
  auto found = tables.find(rows);
  if (found == tables.end()) found = tables.emplace(rows, bench::TableWorkbook(rows)).first;
  return found->second;
}

// The size of the file the save of `rows` rows makes, saved once to learn it.
std::uintmax_t SavedSize(int rows) {
  static std::map<int, std::uintmax_t> sizes;
  auto found = sizes.find(rows);
  if (found != sizes.end()) return found->second;
  const auto file = Folder() / "size.xls";
  if (!xls::SaveWorkbook(Table(rows), file).ok()) return 0;
  return sizes[rows] = std::filesystem::file_size(file);
}

void BM_SaveRows(benchmark::State& state) {
  const xls::WorkbookData& table = Table(static_cast<int>(state.range(0)));
  const auto file = Folder() / "rows.xls";
  for (auto _ : state) {
    if (!xls::SaveWorkbook(table, file).ok()) state.SkipWithError("save failed");
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_WriteFileOfItsSize(benchmark::State& state) {
  const std::uintmax_t size = SavedSize(static_cast<int>(state.range(0)));
  if (size == 0) return state.SkipWithError("cannot save the table");
  const std::vector<std::uint8_t> bytes(size, 0x5A);
  const auto file = Folder() / "plain.bin";
  for (auto _ : state) {
    if (!xls::ReplaceFileAtomically(file, bytes).ok()) state.SkipWithError("cannot write the file");
  }
}

void RowCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("rows")->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int rows : kRowCounts) benchmark->Arg(rows);
}
BENCHMARK(BM_SaveRows)->Apply(RowCounts);
BENCHMARK(BM_WriteFileOfItsSize)->Apply(RowCounts);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(argc, argv, 7,
                               bench::ScalingRatios("BM_SaveRows", "rows", kRowCounts, "BM_WriteFileOfItsSize", "at most 5"));
}
