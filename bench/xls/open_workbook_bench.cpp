// Opening the benchmark's table (65,536 × 7, table_data.h) saved as .xls and as .xlsx by the
// server's writers, whole process against whole process: xls_table_reader (our readers) beside
// xlrd and Apache POI HSSF on the .xls file, beside openpyxl (read-only mode) and SheetJS on
// the .xlsx file, each reading every cell; and in this process the readers alone beside
// reading the file's bytes. Repetitions interleaved (bench/support), minimum, median, ratios;
// then the readers' memory: the peak of an opening xls_table_reader less that of one that only
// builds the same table in memory, against the file's size.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interleaved_ratios.h"
#include "openxml/read_xlsx.h"
#include "peak_memory.h"
#include "run_process.h"
#include "scratch_folder.h"
#include "table_data.h"
#include "xls/open_workbook.h"
#include "xls/save_workbook.h"
#include "xlsx/save_xlsx.h"

namespace {

const bench::ScratchFolder& Folder() {
  static bench::ScratchFolder folder("open-bench");
  return folder;
}

std::string FileOf(const char* extension) { return (Folder().path() / (std::string("table") + extension)).string(); }

// The table written once in each format, and POI's program compiled once, so that the runs
// time the reading.
bool Prepare() {
  static bool prepared = [] {
    xls::WorkbookData table = bench::TableWorkbook();
    if (!xls::SaveWorkbook(table, FileOf(".xls")).ok()) return false;
    if (!xlsx::SaveWorkbookAsXlsx(xls::WorkbookView::Of(table), FileOf(".xlsx")).ok()) return false;
    setenv("NODE_PATH", OPEN_BENCH_NODE_MODULES, 1);
    std::string javac = "javac -d '" + Folder().path().string() + "' -cp " OPEN_BENCH_POI_CLASSPATH " '" OPEN_BENCH_PEERS
                        "/ReadTablePoi.java'";
    return std::system(javac.c_str()) == 0;
  }();
  return prepared;
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& argv) {
  if (!Prepare()) return state.SkipWithError("cannot write the table or compile the POI peer");
  for (auto _ : state) {
    if (!bench::RunToEnd(argv)) return state.SkipWithError(("failed: " + argv[0]).c_str());
  }
}

void BM_XlsOurs(benchmark::State& state) { TimeProcess(state, {OPEN_BENCH_TABLE_READER, FileOf(".xls")}); }
void BM_XlsXlrd(benchmark::State& state) {
  TimeProcess(state, {OPEN_BENCH_PYTHON, OPEN_BENCH_PEERS "/read_table_xlrd.py", FileOf(".xls")});
}
void BM_XlsPoi(benchmark::State& state) {
  TimeProcess(state, {"java", "-cp", Folder().path().string() + ":" OPEN_BENCH_POI_CLASSPATH, "ReadTablePoi", FileOf(".xls")});
}
void BM_XlsxOurs(benchmark::State& state) { TimeProcess(state, {OPEN_BENCH_TABLE_READER, FileOf(".xlsx")}); }
void BM_XlsxOpenpyxl(benchmark::State& state) {
  TimeProcess(state, {OPEN_BENCH_PYTHON, OPEN_BENCH_PEERS "/read_table_openpyxl.py", FileOf(".xlsx")});
}
void BM_XlsxSheetJs(benchmark::State& state) {
  TimeProcess(state, {"node", OPEN_BENCH_PEERS "/read_table_sheetjs.js", FileOf(".xlsx")});
}

// In this process: the reader alone, after the file is in memory, against reading the file.
void BM_ReadXlsInProcess(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot write the table");
  for (auto _ : state) {
    xls::WorkbookData workbook;
    if (!xls::OpenWorkbook(FileOf(".xls"), workbook).ok()) return state.SkipWithError("cannot open the .xls file");
    benchmark::DoNotOptimize(workbook);
  }
}
void BM_ReadXlsxInProcess(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot write the table");
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    xls::WorkbookData workbook;
    if (!xls::ReadWholeFile(FileOf(".xlsx"), bytes).ok() || !openxml::ReadXlsxWorkbook(bytes, workbook).ok()) {
      return state.SkipWithError("cannot open the .xlsx file");
    }
    benchmark::DoNotOptimize(workbook);
  }
}
void BM_ReadXlsBytesFloor(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot write the table");
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    if (!xls::ReadWholeFile(FileOf(".xls"), bytes).ok()) return state.SkipWithError("cannot read the file");
    benchmark::DoNotOptimize(bytes);
  }
}

void PrintMemory() {
  long build_kib = bench::ReportedPeakKib(OPEN_BENCH_TABLE_READER, "--build-only");
  for (const char* extension : {".xls", ".xlsx"}) {
    long open_kib = bench::ReportedPeakKib(OPEN_BENCH_TABLE_READER, FileOf(extension));
    std::uintmax_t file_bytes = std::filesystem::file_size(FileOf(extension));
    std::printf("memory of opening %s (peak %ld KiB less %ld KiB for the table alone) / file size (%ju bytes): %.2f; "
                "goal below 2\n",
                extension, open_kib, build_kib, file_bytes, (open_kib - build_kib) * 1024.0 / static_cast<double>(file_bytes));
  }
}

}  // namespace

BENCHMARK(BM_XlsOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsXlrd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsPoi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsxOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsxOpenpyxl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_XlsxSheetJs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReadXlsInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadXlsxInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadXlsBytesFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
  int status = bench::RunInterleaved(argc, argv, 5,
                                     {{"BM_XlsXlrd", "BM_XlsOurs", "at least 10"},
                                      {"BM_XlsPoi", "BM_XlsOurs", "at least 10"},
                                      {"BM_XlsxOpenpyxl", "BM_XlsxOurs", "at least 10"},
                                      {"BM_XlsxSheetJs", "BM_XlsxOurs", "at least 10"},
                                      {"BM_ReadXlsInProcess", "BM_ReadXlsBytesFloor", "as small as it gets"}});
  if (status == 0 && Prepare()) PrintMemory();
  return status;
}
