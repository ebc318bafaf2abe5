// Recalculation after changes: exactly the dependents of a change, in the order their
// precedents need, across sheets and through ranges; circular references found and held at 0.
#include <gtest/gtest.h>

#include "formula/print_formula.h"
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

// Areas of every size are found from the cells inside them and only from those: small blocks,
// tall and wide ones, whole columns and rows, the whole sheet, on either side of the grids'
// block edges. A formula not calculated keeps the stale text it was given.
TEST(Recalculation, AreasOfEverySizeFindTheirDependents) {
  struct Case {
    const char* area;
    const char* inside;
    const char* outside;
  };
  const Case cases[] = {
      {"C3:D4", "D4", "E4"},           {"A64:A65", "A65", "A66"},      {"D1:E1", "E1", "F1"},
      {"B2:B5000", "B4097", "B5001"},  {"A1:AF1024", "AF1024", "AG1"}, {"E:E", "E65536", "F65536"},
      {"7:7", "IV7", "IV8"},           {"A1:IV65536", "IV65536", ""},  {"A1000:Z3000", "Z3000", "Z3001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    TestWorkbook book;
    xls::SheetData& results = book.AddSheet(u"Results");
    book.Formula("A1", U16(std::string("=COUNT(Sheet1!") + c.area + ")"), &results);
    book.calculation.Recalculate();
    auto stale = [&] { results.cells[CellAt("A1")] = std::u16string(u"stale"); };
    stale();
    if (*c.outside != 0) {
      book.Put(c.outside, 1.0);
      book.calculation.Recalculate();
      EXPECT_EQ(Shown(book.Get("A1", &results)), "\"stale\"") << c.outside;
    }
    book.Put(c.inside, 1.0);
    book.calculation.Recalculate();
    EXPECT_EQ(Shown(book.Get("A1", &results)), "1") << c.inside;
  }
}

// A formula given another text no longer hears from the areas it read before.
TEST(Recalculation, AReplacedFormulaForgetsItsOldAreas) {
  TestWorkbook book;
  book.Formula("Z1", u"=SUM(A1:B10)");
  book.Formula("Z1", u"=SUM(C1:D10)");
  book.calculation.Recalculate();
  book.First().cells[CellAt("Z1")] = std::u16string(u"stale");
  book.Put("A5", 1.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("Z1")), "\"stale\"");
  book.Put("C5", 2.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("Z1")), "2");
}

std::string Printed(TestWorkbook& book, std::string_view address, xls::SheetData* sheet = nullptr) {
  xls::SheetData& on = sheet ? *sheet : book.First();
  xls::CellRef cell = CellAt(address);
  const Formula* held = book.calculation.FormulaAt(on, cell);
  if (held == nullptr) return "(no formula)";
  std::u16string text = PrintFormula(*held, ReferenceStyle::kA1, cell.row, cell.column);
  return std::string(text.begin(), text.end());
}

// A formula names a sheet as the sheet spells its name; a renamed sheet is named by its new
// name in every formula that named it, quoted where the new name needs it; what the formulas read stays.
TEST(SheetChanges, RenamingASheetRenamesItInFormulas) {
  TestWorkbook book;
  xls::SheetData& data = book.AddSheet(u"Data");
  xls::SheetData& other = book.AddSheet(u"Other");
  book.Put("A1", 5.0, &data);
  book.Put("A2", 1.0, &data);
  book.Formula("B1", u"=Data!A1*2+SUM(data!A1:A2)+Other!A1");
  book.Formula("A1", u"=A1", &other);  // circular, but on another sheet: unaffected by the rename
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1")), "16");
  // As the sheet spells its name, whatever case was typed.
  EXPECT_EQ(Printed(book, "B1"), "=Data!A1*2+SUM(Data!A1:A2)+Other!A1");
  struct Case {
    const char16_t* name;
    const char* printed;
  } cases[] = {
      {u"My data", "='My data'!A1*2+SUM('My data'!A1:A2)+Other!A1"},
      {u"it's", "='it''s'!A1*2+SUM('it''s'!A1:A2)+Other!A1"},
      {u"B2", "='B2'!A1*2+SUM('B2'!A1:A2)+Other!A1"},
      {u"Plain_2", "=Plain_2!A1*2+SUM(Plain_2!A1:A2)+Other!A1"},
  };
  for (const Case& c : cases) {
    book.RenameSheet(data, c.name);
    EXPECT_EQ(Printed(book, "B1"), c.printed);
  }
  book.Put("A1", 10.0, &data);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1")), "31");
  EXPECT_EQ(Printed(book, "A1", &other), "=A1");
}

// References to a deleted sheet become #REF!A1 and give #REF!, as does what reads them; the
// sheet's own formulas are gone and never written again, even when what they read changes.
TEST(SheetChanges, DeletingASheetTurnsItsReferencesIntoRefErrors) {
  TestWorkbook book;
  xls::SheetData& data = book.AddSheet(u"Data");
  book.Put("A1", 5.0, &data);
  book.Put("C1", 1.0);
  book.Formula("B1", u"=Data!A1+1");
  book.Formula("B2", u"=IFERROR(SUM(Data!A1:B3),7)");
  book.Formula("B3", u"=B1*2");
  book.Formula("B4", u"=C1*2");
  book.Formula("A2", u"=Sheet1!C1+1", &data);
  book.calculation.Recalculate();
  book.DeleteSheet(data);
  EXPECT_EQ(Printed(book, "B1"), "=#REF!A1+1");
  EXPECT_EQ(Printed(book, "B2"), "=IFERROR(SUM(#REF!A1:B3),7)");
  EXPECT_EQ(Printed(book, "A2", &data), "(no formula)");
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1")), "#REF!");
  EXPECT_EQ(Shown(book.Get("B2")), "7");
  EXPECT_EQ(Shown(book.Get("B3")), "#REF!");
  data.cells[CellAt("A2")] = std::u16string(u"gone");
  book.Put("C1", 3.0);
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B4")), "6");
  EXPECT_EQ(Shown(book.Get("A2", &data)), "\"gone\"");
  // A new sheet of the old name is not what the references named.
  book.Put("A1", 1.0, &book.AddSheet(u"Data"));
  book.calculation.Recalculate();
  EXPECT_EQ(Shown(book.Get("B1")), "#REF!");
}

}  // namespace
}  // namespace formula::testing
