// The benchmark's table (65,536 × 7, bench/xls/table_data.h) saved as .xlsx by the server's
// writer, from the plain cell data to the file in place, beside libxlsxwriter called directly
// with the same cells into a file of its own naming; repetitions interleaved (bench/support).
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "interleaved_ratios.h"
#include "scratch_folder.h"
#include "table_data.h"
#include "xls/utf8_text.h"
#include "xlsx/save_xlsx.h"

namespace {

const xls::WorkbookData& Table() {
  static const xls::WorkbookData table = bench::TableWorkbook();
  return table;
}

void BM_SaveWorkbookAsXlsx(benchmark::State& state) {
  bench::ScratchFolder folder("xlsx-bench");
  const xls::WorkbookView view = xls::WorkbookView::Of(Table());
  for (auto _ : state) {
    if (!xlsx::SaveWorkbookAsXlsx(view, folder.path() / "table.xlsx").ok()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveWorkbookAsXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a program using libxlsxwriter itself writes for the same cells: numbers as they are,
// texts as UTF-8.
void BM_LibxlsxwriterDirectly(benchmark::State& state) {
  bench::ScratchFolder folder("xlsx-bench");
  const std::string file = (folder.path() / "table.xlsx").string();
  const xls::SheetData& sheet = Table().sheets.front();
  for (auto _ : state) {
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* written = workbook_add_worksheet(book, "Table");
    for (const auto& [at, value] : sheet.cells) {
      if (const double* number = std::get_if<double>(&value))
        worksheet_write_number(written, at.row, at.column, *number, nullptr);
      else if (const std::u16string* text = std::get_if<std::u16string>(&value))
        worksheet_write_string(written, at.row, at.column, xls::Utf8FromUtf16(*text).c_str(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
  }
}
BENCHMARK(BM_LibxlsxwriterDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(argc, argv, 7,
                               {{"BM_SaveWorkbookAsXlsx", "BM_LibxlsxwriterDirectly", "at most 1.2"}});
}
