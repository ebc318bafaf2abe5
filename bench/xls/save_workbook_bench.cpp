// How long saving a full-height table takes, against gnumeric's ssconvert converting the same
// table from CSV to xls in the same run. The last line gives the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "xls/save_workbook.h"
#include "xls/utf8_text.h"

namespace {

constexpr int kRows = 65536;
const char* const kCategories[] = {"Fasteners", "Tools", "Paint", "Garden", "Electrical", "Plumbing", "Lumber"};

// Row `row` of the table: id, product text, category text, price, quantity, total, note text.
struct Row {
  double id, price, quantity, total;
  std::string product, category, note;
};

Row TableRow(int row) {
  double price = (row % 997) * 0.25 + 1;
  double quantity = row % 50 + 1;
  return {static_cast<double>(row + 1), price, quantity, price * quantity,
          "Product " + std::to_string(row * 7919 % 100000), kCategories[row % 7],
          row % 3 ? "in stock" : "reorder \u20AC " + std::to_string(row)};
}

xls::WorkbookData TableWorkbook() {
  xls::WorkbookData workbook;
  xls::SheetData& sheet = workbook.sheets.emplace_back(xls::SheetData{u"Table", {}});
  for (int row = 0; row < kRows; ++row) {
    Row r = TableRow(row);
    auto at = [&](int column) { return xls::CellRef{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)}; };
    sheet.cells[at(0)] = r.id;
    sheet.cells[at(1)] = xls::Utf16FromUtf8(r.product);
    sheet.cells[at(2)] = xls::Utf16FromUtf8(r.category);
    sheet.cells[at(3)] = r.price;
    sheet.cells[at(4)] = r.quantity;
    sheet.cells[at(5)] = r.total;
    sheet.cells[at(6)] = xls::Utf16FromUtf8(r.note);
  }
  return workbook;
}

void WriteTableCsv(const std::filesystem::path& path) {
  std::ofstream csv(path);
  for (int row = 0; row < kRows; ++row) {
    Row r = TableRow(row);
    csv << r.id << ',' << r.product << ',' << r.category << ',' << r.price << ',' << r.quantity << ','
        << r.total << ',' << r.note << '\n';
  }
}

std::filesystem::path ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "xls-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void BM_SaveWorkbook(benchmark::State& state) {
  std::filesystem::path folder = ScratchFolder();
  xls::WorkbookData workbook = TableWorkbook();
  for (auto _ : state) {
    xls::SaveResult result = xls::SaveWorkbook(workbook, folder / "table.xls");
    if (!result.ok()) state.SkipWithError(result.message.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "table.xls"));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SsconvertCsvToXls(benchmark::State& state) {
  std::filesystem::path folder = ScratchFolder();
  WriteTableCsv(folder / "table.csv");
  std::string command = "ssconvert -T Gnumeric_Excel:excel_biff8 '" + (folder / "table.csv").string() + "' '" +
                        (folder / "table.xls").string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ssconvert failed");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "table.xls"));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SsconvertCsvToXls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints the results as usual, then how many times faster our writer is than ssconvert.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (seconds_.count("BM_SaveWorkbook") && seconds_.count("BM_SsconvertCsvToXls")) {
      std::cout << "ssconvert / SaveWorkbook: "
                << seconds_["BM_SsconvertCsvToXls"] / seconds_["BM_SaveWorkbook"] << " times faster (goal: 10)" << std::endl;
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
