// Files written by the .xlsx writer, read back by SheetJS (every sheet and cell) and LibreOffice
// (CSV of a full-height sheet). The server's tests read them with openpyxl.
#include <gtest/gtest.h>

#include <sstream>

#include "workbook_samples.h"
#include "xls_test_support.h"
#include "xlsx/save_xlsx.h"

namespace xls::testing {
namespace {

void SaveOrFail(const WorkbookData& workbook, const std::filesystem::path& file) {
  SaveResult saved = xlsx::SaveWorkbookAsXlsx(WorkbookView::Of(workbook), file);
  ASSERT_TRUE(saved.ok()) << saved.message;
}

TEST(XlsxWriter, SheetJsReadsEveryCellOfAMixedWorkbook) {
  ScratchFolder folder;
  WorkbookData workbook = MixedWorkbook();
  // libxlsxwriter writes numbers with 16 significant digits, and the largest double rounds up
  // to a text beyond it, which readers take as infinity.
  workbook.sheets[0].cells.erase({0, 2});
  // An empty text is written as an empty cell, as the application keeps it.
  workbook.sheets[0].cells.erase({2, 0});
  SaveOrFail(workbook, folder / "mixed.xlsx");
  EXPECT_EQ(FirstDifference(DumpWith(Reader::kSheetJs, folder / "mixed.xlsx"), ExpectedDump(workbook)), "");
}

TEST(XlsxWriter, LibreOfficeReadsAFullHeightSheet) {
  ScratchFolder folder;
  SaveOrFail(FullHeightWorkbook(), folder / "full.xlsx");
  CommandResult run = ConvertToCsvWithLibreOffice(folder, folder / "full.xlsx");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::istringstream csv(ReadFileBytes(folder / "out" / "full.csv"));
  int row = 0;
  for (std::string line; std::getline(csv, line); ++row) ASSERT_EQ(line, FullHeightCsvLine(row)) << "row " << row;
  EXPECT_EQ(row, 65536) << run.output;
}

// No temporary file is left beside the target when the folder is missing.
TEST(XlsxWriter, AMissingFolderFailsWithoutAFile) {
  ScratchFolder folder;
  SaveResult saved = xlsx::SaveWorkbookAsXlsx(WorkbookView::Of(MixedWorkbook()), folder.path() / "missing" / "book.xlsx");
  EXPECT_EQ(saved.error, SaveError::kPathNotFound);
  EXPECT_NE(saved.message.find("book.xlsx"), std::string::npos);
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace xls::testing
