// Recalculation after one change, in the engine (spreadsheet/formula):
// - a chain of 100,000 cells, each the one before plus 1 (A2=A1+1, down column A and on down
//   column B), after its first cell changes, beside LibreOffice converting the same workbook
//   (.xlsx, its saved results stale) to CSV headless with recalculation on load: the only way
//   it recalculates a workbook without a desktop, so its time holds its start and the file's
//   reading and writing too;
// - one change among 1,000, 10,000 and 100,000 formulas that each read an area of their own
//   (SUM of two cells): the cost should not grow with the formulas that do not read the cell.
// Repetitions interleaved (bench/support), minimum, median, ratios.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>

#include "formula/calculation.h"
#include "formula/parse_formula.h"
#include "formula/print_formula.h"
#include "interleaved_ratios.h"
#include "run_process.h"
#include "scratch_folder.h"
#include "xlsx/save_xlsx.h"

namespace {

constexpr int kChainCells = 100000;
constexpr int kRows = 65536;

class Book : public formula::SheetLookup {
 public:
  Book() { sheet_.name = u"Sheet1"; }
  const xls::SheetData* FindSheet(std::u16string_view name) const override {
    return name == sheet_.name ? &sheet_ : nullptr;
  }
  xls::SheetData& Sheet() { return sheet_; }
  formula::Calculation& Calculation() { return calculation_; }

  void SetFormula(int row, int column, const std::u16string& text) {
    auto parsed = formula::ParseFormula(text, formula::ReferenceStyle::kA1, row, column);
    if (!parsed.formula) std::abort();
    sheet_.formulas[Ref(row, column)] = xls::CellFormula{text, {}, false};
    calculation_.SetFormula(sheet_, Ref(row, column), std::move(*parsed.formula));
  }
  void SetNumber(int row, int column, double value) {
    sheet_.cells[Ref(row, column)] = value;
    calculation_.SetValue(sheet_, Ref(row, column));
  }
  double Number(int row, int column) { return std::get<double>(sheet_.cells.at(Ref(row, column))); }

  static xls::CellRef Ref(int row, int column) {
    return {static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)};
  }

 private:
  xls::SheetData sheet_;
  formula::Calculation calculation_{*this};
};

std::u16string U16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::string CellName(int row, int column) {
  std::u16string letters = formula::ColumnLetters(column);
  return std::string(letters.begin(), letters.end()) + std::to_string(row + 1);
}

// The k-th cell of the chain, down column A and on down column B.
std::pair<int, int> ChainCell(int k) { return {k % kRows, k / kRows}; }

// The chain with its first cell 1, calculated.
Book& Chain() {
  static Book* book = [] {
    auto* made = new Book;
    made->SetNumber(0, 0, 1);
    for (int k = 1; k < kChainCells; ++k) {
      auto [row, column] = ChainCell(k);
      auto [before, beforeColumn] = ChainCell(k - 1);
      made->SetFormula(row, column, U16("=" + CellName(before, beforeColumn) + "+1"));
    }
    made->Calculation().Recalculate();
    return made;
  }();
  return *book;
}

void BM_ChainRecalculation(benchmark::State& state) {
  Book& book = Chain();
  auto [lastRow, lastColumn] = ChainCell(kChainCells - 1);
  double first = 1;
  for (auto _ : state) {
    book.SetNumber(0, 0, ++first);
    book.Calculation().Recalculate();
  }
  if (book.Number(lastRow, lastColumn) != first + kChainCells - 1) state.SkipWithError("wrong result");
}
BENCHMARK(BM_ChainRecalculation)->Unit(benchmark::kMillisecond)->UseRealTime();

// LibreOffice's profile with recalculation of every formula when an .xlsx loads.
void WriteProfile(const std::filesystem::path& profile) {
  std::filesystem::create_directories(profile / "user");
  std::ofstream(profile / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
}

void BM_LibreOfficeChainRecalculation(benchmark::State& state) {
  bench::ScratchFolder folder("formula-bench");
  // The chain as saved after its first cell became 2 with calculation held back: each result
  // in the file is one less than LibreOffice must find.
  Book& book = Chain();
  xls::WorkbookData data;
  data.sheets.push_back(book.Sheet());
  data.sheets[0].cells[Book::Ref(0, 0)] = 2.0;
  std::filesystem::path file = folder.path() / "chain.xlsx", out = folder.path() / "out";
  if (!xlsx::SaveWorkbookAsXlsx(xls::WorkbookView::Of(data), file).ok()) return state.SkipWithError("cannot save");
  WriteProfile(folder.path() / "profile");
  const std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
                                         "--headless", "--convert-to", "csv", "--outdir", out.string(), file.string()};
  if (!bench::RunToEnd(argv)) return state.SkipWithError("soffice failed");  // the profile's first start
  // The chain's last cell ends its row of the CSV.
  auto [lastRow, lastColumn] = ChainCell(kChainCells - 1);
  std::ifstream csv(out / "chain.csv");
  std::string line;
  for (int row = 0; row <= lastRow && std::getline(csv, line); ++row) {
  }
  if (lastColumn != 1 || line.substr(line.find(',') + 1) != std::to_string(kChainCells + 1))
    return state.SkipWithError(("not recalculated: " + line).c_str());
  for (auto _ : state) {
    if (!bench::RunToEnd(argv)) return state.SkipWithError("soffice failed");
  }
}
BENCHMARK(BM_LibreOfficeChainRecalculation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// `count` formulas, the k-th reading the two cells of its own column of numbers from its
// row: SUM(A1:A2) in CA1, SUM(A2:A3) in CA2, …, on into the next columns.
Book& Independent(int count) {
  static std::map<int, Book*> books;
  Book*& book = books[count];
  if (book != nullptr) return *book;
  book = new Book;
  for (int k = 0; k < count; ++k) {
    int row = k % (kRows - 1), column = k / (kRows - 1);
    book->SetNumber(row, column, 1);
    book->SetFormula(row, 78 + column, U16("=SUM(" + CellName(row, column) + ":" + CellName(row + 1, column) + ")"));
  }
  book->Calculation().Recalculate();
  return *book;
}

void BM_OneChangeAmongIndependentFormulas(benchmark::State& state) {
  Book& book = Independent(static_cast<int>(state.range(0)));
  double value = 1;
  for (auto _ : state) {
    book.SetNumber(500, 0, ++value);
    book.Calculation().Recalculate();
  }
  if (book.Number(500, 78) != value + 1) state.SkipWithError("wrong result");
}
BENCHMARK(BM_OneChangeAmongIndependentFormulas)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(
      argc, argv, 7,
      {{"BM_ChainRecalculation", "BM_LibreOfficeChainRecalculation", "at most 0.1"},
       {"BM_OneChangeAmongIndependentFormulas/100000", "BM_OneChangeAmongIndependentFormulas/1000", "about 1"},
       {"BM_OneChangeAmongIndependentFormulas/10000", "BM_OneChangeAmongIndependentFormulas/1000", "about 1"}});
}
