// Writing the benchmark's table (65,536 × 7, table_data.h) as .xls beside its peers on the same
// data, whole process against whole process: our writer's xls_table_writer, python3-xlwt, Apache
// POI HSSF and SheetJS; and in this process the save alone beside writing a file of the same size
// the same way (flushed and renamed). Repetitions interleaved (bench/support), minimum, median,
// ratios; then the writer's memory: the peak of a saving process less that of one that only
// builds the table, against the file's size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interleaved_ratios.h"
#include "peak_memory.h"
#include "run_process.h"
#include "scratch_folder.h"
#include "table_data.h"
#include "xls/atomic_file.h"
#include "xls/save_workbook.h"

namespace {

const bench::ScratchFolder& Folder() {
  static bench::ScratchFolder folder("xls-bench");
  return folder;
}

std::string Out() { return (Folder().path() / "table.xls").string(); }

const xls::WorkbookData& Table() {
  static const xls::WorkbookData table = bench::TableWorkbook();
  return table;
}

// POI's program compiled once, so that its runs time the writing, not the compiler; and the
// table saved once, whose size the floor writes.
bool Prepare() {
  static bool prepared = [] {
    setenv("NODE_PATH", XLS_BENCH_NODE_MODULES, 1);
    std::string javac = "javac -d '" + Folder().path().string() + "' -cp " XLS_BENCH_POI_CLASSPATH " '" XLS_BENCH_PEERS
                        "/WriteTablePoi.java'";
    return std::system(javac.c_str()) == 0 && xls::SaveWorkbook(Table(), Out()).ok();
  }();
  return prepared;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& argv) {
  if (!Prepare()) return state.SkipWithError("cannot compile the POI peer or save the table");
  for (auto _ : state) {
    if (!bench::RunToEnd(argv)) return state.SkipWithError(("failed: " + argv[0]).c_str());
  }
}

void BM_XlsOurs(benchmark::State& state) { TimeProcess(state, {XLS_BENCH_TABLE_WRITER, Out()}); }
void BM_XlsXlwt(benchmark::State& state) {
  TimeProcess(state, {XLS_BENCH_PYTHON, XLS_BENCH_PEERS "/write_table_xlwt.py", Out()});
}
void BM_XlsPoi(benchmark::State& state) {
  TimeProcess(state, {"java", "-cp", Folder().path().string() + ":" XLS_BENCH_POI_CLASSPATH, "WriteTablePoi", Out()});
}
void BM_XlsSheetJs(benchmark::State& state) {
  TimeProcess(state, {"node", XLS_BENCH_PEERS "/write_table_sheetjs.js", Out()});
}
// Our process building the table and writing nothing: what of BM_XlsOurs is not the writing.
void BM_XlsTableOnly(benchmark::State& state) { TimeProcess(state, {XLS_BENCH_TABLE_WRITER, "--build-only"}); }

void BM_SaveWorkbookInProcess(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot save the table");
  for (auto _ : state) {
    if (!xls::SaveWorkbook(Table(), Out()).ok()) return state.SkipWithError("save failed");
  }
}
void BM_WriteFileOfItsSize(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot save the table");
  const std::vector<std::uint8_t> bytes(std::filesystem::file_size(Out()), 0x5A);
  for (auto _ : state) {
    if (!xls::ReplaceFileAtomically(Folder().path() / "plain.bin", bytes).ok()) return state.SkipWithError("write failed");
  }
}

void PrintMemory() {
  long build_kib = bench::ReportedPeakKib(XLS_BENCH_TABLE_WRITER, "--build-only");
  long save_kib = bench::ReportedPeakKib(XLS_BENCH_TABLE_WRITER, Out());
  std::uintmax_t file_bytes = std::filesystem::file_size(Out());
  std::printf("memory of saving (peak %ld KiB less %ld KiB for the table alone) / file size (%ju bytes): %.2f; goal "
              "below 2\n",
              save_kib, build_kib, file_bytes, (save_kib - build_kib) * 1024.0 / static_cast<double>(file_bytes));
}

}  // namespace

BENCHMARK(BM_XlsOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsXlwt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsPoi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsSheetJs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsTableOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SaveWorkbookInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WriteFileOfItsSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
  int status = bench::RunInterleaved(argc, argv, 5,
                                     {{"BM_XlsXlwt", "BM_XlsOurs", "at least 10"},
                                      {"BM_XlsPoi", "BM_XlsOurs", "at least 10"},
                                      {"BM_XlsSheetJs", "BM_XlsOurs", "at least 10"},
                                      {"BM_SaveWorkbookInProcess", "BM_WriteFileOfItsSize", "at most 5"}});
  if (status == 0 && Prepare()) PrintMemory();
  return status;
}
