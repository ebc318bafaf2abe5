/*
 * Runs a workbook reader, passed in as a function pointer, on bytes in memory and checks either
 * the single sheet it yields or the error, message and empty workbook a refusal leaves.
 */
#include "reader_cases.h"

#include <gtest/gtest.h>

#include "xls_test_support.h"

namespace xls::testing {

void ExpectOneSheet(FileReader read, std::span<const std::uint8_t> file, const std::map<CellRef, CellValue>& expected) {
  WorkbookData workbook;
  OpenResult result = read(file, workbook);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(workbook.sheets.size(), 1u);
  EXPECT_EQ(workbook.sheets[0].name, u"S");
  EXPECT_EQ(CellDifference(workbook, WorkbookData{{SheetData{u"S", expected}}, {}}), "");
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void ExpectRefused(FileReader read, const DamageCase& damage) {
  WorkbookData workbook;
  // A sheet is already present before the read, so the empty check below proves that a refusing
  // reader clears the workbook.
  workbook.sheets.emplace_back();
  OpenResult result = read(damage.make(), workbook);
  EXPECT_EQ(result.error, damage.error) << result.message;
  EXPECT_NE(result.message.find(damage.message_part), std::string::npos) << result.message;
  EXPECT_TRUE(workbook.sheets.empty());
}

}  // namespace xls::testing
