// Recalculation after changes: exactly the dependents of a change, in the order their
// precedents need, across sheets and through ranges; circular references found and held at 0.
#include <gtest/gtest.h>

#include "test_workbook.h"

namespace formula::testing {
namespace {

TEST(Recalculation, AChainFollowsItsFirstCell) {
  TestWorkbook book;
  book.Put("A1", 1.0);
  for (int row = 2; row <= 2000; ++row)
    book.Formula("A" + std::to_string(row), U16("=A" + std::to_string(row - 1) + "+1"));
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("A2000")), "2000");
  book.Put("A1", 10.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("A2000")), "2009");
}

// A formula that does not read the changed cell keeps its value, even one made stale on
// purpose: it is not calculated again.
TEST(Recalculation, OnlyTheDependentsOfAChangeAreCalculated) {
  TestWorkbook book;
  book.Put("A1", 1.0);
  book.Put("B1", 1.0);
  book.Formula("A2", u"=A1*2");
  book.Formula("B2", u"=B1*2");
  book.Formula("C1", u"=SUM(A1:A2)");
  book.calculation.Recalculate();
  book.First().cells[CellAt("B2")] = std::u16string(u"stale");
  book.Put("A1", 5.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("A2")), "10");
  EXPECT_EQ(Shown(book.Get("C1")), "15");
  EXPECT_EQ(Shown(book.Get("B2")), "\"stale\"");
}

TEST(Recalculation, NothingChangesUntilCalculated) {
  TestWorkbook book;
  book.Put("A1", 1.0);
  book.Formula("B1", u"=A1+1");
  EXPECT_TRUE(book.calculation.HasMarkedCells());
  EXPECT_EQ(Shown(book.Get("B1")), "(empty)");
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1")), "2");
  EXPECT_FALSE(book.calculation.HasMarkedCells());
  book.Put("A1", 2.0);
  EXPECT_EQ(Shown(book.Get("B1")), "2");
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1")), "3");
}

// A cell given a value loses its formula and is no longer calculated; its dependents are.
TEST(Recalculation, AValueReplacesAFormula) {
  TestWorkbook book;
  book.Put("A1", 1.0);
  book.Formula("A2", u"=A1+1");
  book.Formula("A3", u"=A2*10");
  book.calculation.Recalculate();
  book.Put("A2", 7.0);
  book.calculation.Recalculate();
  EXPECT_EQ(book.calculation.FormulaAt(book.First(), CellAt("A2")), nullptr);
  EXPECT_EQ(Shown(book.Get("A3")), "70");
  book.Put("A1", 100.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("A2")), "7");
}

TEST(Recalculation, OtherSheetsAndWholeColumnsAreFollowed) {
  TestWorkbook book;
  xls::SheetData& other = book.AddSheet(u"My sheet");
  book.Put("A1", 2.0);
  book.Formula("B1", u"=Sheet1!A1*3", &other);
  book.Formula("C1", u"=SUM(A:A)+'My sheet'!B1");
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("C1")), "8");
  book.Put("A7", 1.0);
  book.Put("A1", 4.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1", &other)), "12");
  EXPECT_EQ(Shown(book.Get("C1")), "17");
}

// The cells of a circle hold 0 and are reported; cells that read the circle are calculated
// from that 0.
TEST(Recalculation, CircularReferencesHoldZeroAndAreReported) {
  TestWorkbook book;
  book.Formula("A1", u"=B1+1");
  book.Formula("B1", u"=A1+1");
  book.Formula("C1", u"=A1+5");
  book.Formula("D1", u"=D1");
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("A1")), "0");
  EXPECT_EQ(Shown(book.Get("B1")), "0");
  EXPECT_EQ(Shown(book.Get("C1")), "5");
  EXPECT_EQ(Shown(book.Get("D1")), "0");
  ASSERT_TRUE(book.calculation.CircularReference());
  int column = book.calculation.CircularReference()->column;
  EXPECT_TRUE(column == 0 || column == 1 || column == 3) << column;
  // Breaking the circle clears the report.
  book.Put("B1", 1.0);
  book.Put("D1", 1.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("A1")), "2");
  EXPECT_FALSE(book.calculation.CircularReference());
}

TEST(Recalculation, VolatileFunctionsAreCalculatedEveryTime) {
  TestWorkbook book;
  book.Formula("A1", u"=NOW()");
  book.calculation.Recalculate();
  book.First().cells[CellAt("A1")] = 0.0;
  book.calculation.Recalculate();
  EXPECT_GT(std::get<double>(book.Get("A1")), 40000);
}

TEST(Recalculation, ASheetCanBeCalculatedOnItsOwn) {
  TestWorkbook book;
  xls::SheetData& other = book.AddSheet(u"Other");
  book.Formula("A1", u"=1+1");
  book.Formula("A1", u"=2+2", &other);
  book.calculation.RecalculateSheet(other);
  EXPECT_EQ(Shown(book.Get("A1", &other)), "4");
  EXPECT_EQ(Shown(book.Get("A1")), "(empty)");
  book.calculation.RecalculateSheet(book.First(), [](xls::CellRef cell) { return cell.column == 0; });
  EXPECT_EQ(Shown(book.Get("A1")), "2");
}

}  // namespace
}  // namespace formula::testing
