// Ranges by address, their blocks of values as 2-D arrays, the members that
// move and size them, and the sheet's names, indexes and used range.
#include <gtest/gtest.h>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Checks ranges by sending addresses, offsets and blocks of values to a live session and reading
// back what the server made of them. SetUp adds a workbook whose sheet serves as the target. Range
// and RangeOf turn an address into an object or a full outcome, and AddressOf turns a range back
// into text, so most area checks compare two addresses. Block tests write through a range and read
// through CellValue, which asks the sheet for single cells and so shows where the values really
// landed.
constexpr DISPID kValue2 = 0x56C, kRange = 0xC5, kAddress = 0xEC, kOffset = 0xFE, kResize = 0x100, kRows = 0x102,
                 kColumns = 0xF1, kRow = 0x101, kColumn = 0xF0, kEntireRow = 0xF7, kEntireColumn = 0xF6,
                 kUsedRange = 0x19C, kIndex = 0x1E6;
// The low word 0x3EC is 1004, the number of the application's general error.
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);

class RangeMembersTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    objects = AddSheetWithCells();
  }

  // Gives back the whole outcome, so that a test can look at the error of a refused address;
  // Range() below is for addresses that must work.
  Outcome RangeOf(IDispatch* target, std::u16string_view address) {
    return Call(target, kRange, DISPATCH_PROPERTYGET, {Value::Text(address)});
  }
  ComPtr<IDispatch> Range(std::u16string_view address) {
    return MemberObject(objects.sheet.Get(), kRange, {Value::Text(address)});
  }
  // Address is asked without arguments, which gives the absolute form with dollar signs, such as
  // $B$7.
  std::u16string AddressOf(IDispatch* range) {
    return Call(range, kAddress, DISPATCH_PROPERTYGET).result.TextValue();
  }
  // A wrong type is reported but does not end the test; the lVal returned is then meaningless.
  int32_t Integer(IDispatch* target, DISPID member) {
    Outcome got = Call(target, member, DISPATCH_PROPERTYGET);
    EXPECT_EQ(got.result.Raw().vt, VT_I4);
    return got.result.Raw().lVal;
  }

  SheetObjects objects;
};


TEST_F(RangeMembersTest, AddressesNameTheirAreas) {
  // The address is the normal form expected back: corners run from top left to bottom right, and
  // whole columns and rows keep their short form. "5:3" becomes $3:$5 with 3 * 256 = 768 cells. IV
  // is column 9 * 26 + 22 = 256, the last one.
  struct Case {
    std::u16string_view given, address;
    int32_t count, row, column;
  } cases[] = {
      {u"B7", u"$B$7", 1, 7, 2},           {u"A1:C3", u"$A$1:$C$3", 9, 1, 1},
      {u"c3:a1", u"$A$1:$C$3", 9, 1, 1},   {u"$B$2:$c4", u"$B$2:$C$4", 6, 2, 2},
      {u"A:A", u"$A:$A", 65536, 1, 1},     {u"B:D", u"$B:$D", 3 * 65536, 1, 2},
      {u"1:1", u"$1:$1", 256, 1, 1},       {u"5:3", u"$3:$5", 3 * 256, 3, 1},
      {u"IV65536", u"$IV$65536", 1, 65536, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given.begin(), c.given.end()));
    ComPtr<IDispatch> range = Range(c.given);
    ASSERT_TRUE(range);
    EXPECT_EQ(AddressOf(range.Get()), c.address);
    EXPECT_EQ(Integer(range.Get(), kCount), c.count);
    EXPECT_EQ(Integer(range.Get(), kRow), c.row);
    EXPECT_EQ(Integer(range.Get(), kColumn), c.column);
  }
  // Among these are a column without a row, a row without a column, row 0, column 257 (IW), row
  // 65537, a list of two areas, a missing end and a trailing blank. Each must raise an error and
  // not be trimmed to something valid.
  for (std::u16string_view bad : {u"", u"A", u"7", u"A0", u"IW1", u"A65537", u"A1,B2", u"A1:", u"A1 ", u"1A"}) {
    SCOPED_TRACE(std::string(bad.begin(), bad.end()));
    Outcome refused = RangeOf(objects.sheet.Get(), bad);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, kApplicationError);
  }
}

TEST_F(RangeMembersTest, MovingAndSizingStayOnTheSheet) {
  // The cases below start from rows 2 to 3 and columns 2 to 3.
  ComPtr<IDispatch> block = Range(u"B2:C3");
  struct Case {
    const char* what;
    DISPID member;
    std::vector<Value> arguments;
    std::u16string_view address;  // empty: the application's error
  };
  std::vector<Case> cases;
  // Rows 2 to 3 move down by 1 to 3 to 4, columns B to C move right by 2 to D to E; the size stays
  // the same.
  cases.push_back({"offset", kOffset, {Value::Integer(1), Value::Integer(2)}, u"$D$3:$E$4"});
  cases.push_back({"offset of rows only", kOffset, {Value::Integer(-1)}, u"$B$1:$C$2"});
  cases.push_back({"offset of columns only", kOffset, {Value::Missing(), Value::Integer(1)}, u"$C$2:$D$3"});
  // The top row would be 2 - 2 = 0, one above the sheet.
  cases.push_back({"offset above the sheet", kOffset, {Value::Integer(-2)}, u""});
  // The left column would be 2 + 254 = 256 and still fit, but the right one would be 257, so the
  // whole area has to be checked and not just its corner.
  cases.push_back({"offset past the last column", kOffset, {Value::Integer(0), Value::Integer(254)}, u""});
  // With the column count left out, the two columns stay and only the rows grow, from row 2 to row
  // 4.
  cases.push_back({"resize", kResize, {Value::Integer(3)}, u"$B$2:$C$4"});
  cases.push_back({"resize both", kResize, {Value::Integer(1), Value::Integer(1)}, u"$B$2"});
  cases.push_back({"resize to nothing", kResize, {Value::Integer(0)}, u""});
  // 65536 rows are as many as a sheet has, but starting at row 2 they would end at row 65537.
  cases.push_back({"resize past the last row", kResize, {Value::Integer(65536)}, u""});
  cases.push_back({"entire rows", kEntireRow, {}, u"$2:$3"});
  cases.push_back({"entire columns", kEntireColumn, {}, u"$B:$C"});
  // An address asked of a range counts from its top left cell, so A1 is B2 here.
  cases.push_back({"a range within", kRange, {Value::Text(u"A1")}, u"$B$2"});
  // The result may reach outside the block: column C of the inner address is column D of the
  // sheet.
  cases.push_back({"a block within", kRange, {Value::Text(u"B1:C2")}, u"$C$2:$D$3"});
  // Row 2 and column C, the third, count from B2 and give D3, although the block ends at column C.
  cases.push_back({"an item by row and column letter", kItem, {Value::Integer(2), Value::Text(u"C")}, u"$D$3"});
  // A single index runs along a row before going down. The block is two columns wide, so 1 is B2,
  // 2 is C2 and 3 is B3.
  cases.push_back({"an item by index along the rows", kItem, {Value::Integer(3)}, u"$B$3"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome got = Call(block.Get(), c.member, DISPATCH_PROPERTYGET, c.arguments);
    if (c.address.empty()) {
      EXPECT_EQ(got.hr, DISP_E_EXCEPTION);
      EXPECT_EQ(got.scode, kApplicationError);
      // A refused call gives no range whose address could be read.
      continue;
    }
    ASSERT_EQ(got.hr, S_OK);
    EXPECT_EQ(AddressOf(got.result.Raw().pdispVal), c.address);
  }
}

TEST_F(RangeMembersTest, RowsAndColumnsCountAndIndexAlongTheirKind) {
  ComPtr<IDispatch> block = Range(u"B2:D3");
  ComPtr<IDispatch> rows = MemberObject(block.Get(), kRows);
  ComPtr<IDispatch> columns = MemberObject(block.Get(), kColumns);
  // The block has six cells, but Rows counts 2 and Columns 3, and an index picks a whole row or
  // column of the block.
  EXPECT_EQ(Integer(rows.Get(), kCount), 2);
  EXPECT_EQ(Integer(columns.Get(), kCount), 3);
  EXPECT_EQ(AddressOf(MemberObject(rows.Get(), kItem, {Value::Integer(2)}).Get()), u"$B$3:$D$3");
  EXPECT_EQ(AddressOf(MemberObject(columns.Get(), kItem, {Value::Integer(3)}).Get()), u"$D$2:$D$3");
  // A sheet's Columns("C") is column C, its Rows(4) row 4.
  EXPECT_EQ(AddressOf(MemberObject(MemberObject(objects.sheet.Get(), kColumns).Get(), kItem, {Value::Text(u"C")}).Get()),
            u"$C:$C");
  EXPECT_EQ(AddressOf(MemberObject(MemberObject(objects.sheet.Get(), kRows).Get(), kItem, {Value::Integer(4)}).Get()),
            u"$4:$4");
  EXPECT_EQ(Integer(MemberObject(objects.sheet.Get(), kColumns).Get(), kCount), 256);
}

TEST_F(RangeMembersTest, RangeOfTwoCellsSpansThem) {
  // Row 4, column 3 is C4. Together with A2 it spans rows 2 to 4 and columns A to C, whichever of
  // the two comes first.
  ComPtr<IDispatch> first = MemberObject(objects.cells.Get(), kItem, {Value::Integer(4), Value::Integer(3)});
  ComPtr<IDispatch> second = Range(u"A2");
  Value one, two;
  one.Raw().vt = VT_DISPATCH;
  one.Raw().pdispVal = first.Get();
  // A variant holding an object counts as owning a reference, so one is added for the pointer
  // copied into it.
  first.Get()->AddRef();
  two.Raw().vt = VT_DISPATCH;
  two.Raw().pdispVal = second.Get();
  second.Get()->AddRef();
  Outcome spanned = Call(objects.sheet.Get(), kRange, DISPATCH_PROPERTYGET, {Value(one), Value(two)});
  ASSERT_EQ(spanned.hr, S_OK);
  EXPECT_EQ(AddressOf(spanned.result.Raw().pdispVal), u"$A$2:$C$4");
  // Either end may itself be a block: B5 with A1:A2 covers columns A to B and rows 1 to 5.
  Outcome texts = Call(objects.sheet.Get(), kRange, DISPATCH_PROPERTYGET, {Value::Text(u"B5"), Value::Text(u"A1:A2")});
  ASSERT_EQ(texts.hr, S_OK);
  EXPECT_EQ(AddressOf(texts.result.Raw().pdispVal), u"$A$1:$B$5");
}

TEST_F(RangeMembersTest, ABlockReadsAsATwoDimensionalArrayWithLowerBoundsOne) {
  ComPtr<IDispatch> block = Range(u"B2:D3");
  // Values are listed row by row, so the error is row 2, column 3, and the third value leaves D2
  // empty.
  Value written = Block(2, 3, {Value::Integer(7), Value::Text(u"x"), Value(), Value::Boolean(true), Value::Number(0.5),
                               Value::Error(static_cast<SCODE>(0x800A07D7))});
  ASSERT_EQ(Call(block.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &written).hr, S_OK);
  for (DISPID member : {kValue, kValue2}) {
    Outcome read = Call(block.Get(), member, DISPATCH_PROPERTYGET);
    ASSERT_EQ(read.hr, S_OK);
    ASSERT_EQ(read.result.Raw().vt, VT_ARRAY | VT_VARIANT);
    SAFEARRAY* array = read.result.Raw().parray;
    // SafeArray dimensions are numbered from 1: the first one holds the rows, up to 2, and the
    // second the columns, up to 3.
    ASSERT_EQ(SafeArrayGetDim(array), 2u);
    LONG low = 0, high = 0;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 2);
    SafeArrayGetLBound(array, 2, &low);
    SafeArrayGetUBound(array, 2, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 3);
    Value number = Element(read.result, 1, 1);
    EXPECT_EQ(number.Raw().vt, VT_R8);  // an integer is kept as the number it is
    EXPECT_EQ(number.Raw().dblVal, 7);
    EXPECT_EQ(Element(read.result, 1, 2).TextValue(), u"x");
    // An empty cell comes back as VT_EMPTY, not as 0 or an empty text.
    EXPECT_EQ(Element(read.result, 1, 3).Raw().vt, VT_EMPTY);
    EXPECT_EQ(Element(read.result, 2, 1).Raw().vt, VT_BOOL);
    EXPECT_EQ(Element(read.result, 2, 2).Raw().dblVal, 0.5);
    Value error = Element(read.result, 2, 3);
    EXPECT_EQ(error.Raw().vt, VT_ERROR);
    EXPECT_EQ(error.Raw().scode, static_cast<SCODE>(0x800A07D7));  // #DIV/0!
  }
  // The cells are the sheet's own: C2 is "x".
  EXPECT_EQ(CellValue(objects.sheet.Get(), 2, 3).TextValue(), u"x");
}

TEST_F(RangeMembersTest, WritingABlockFillsRepeatsOrClears) {
  ComPtr<IDispatch> block = Range(u"A1:C2");
  Value row = Value::Number(1);
  // One value goes into every cell.
  ASSERT_EQ(Call(block.Get(), kValue2, DISPATCH_PROPERTYPUT, {}, &row).hr, S_OK);
  EXPECT_EQ(CellValue(objects.sheet.Get(), 2, 3).Raw().dblVal, 1);
  // One row of values is repeated down the rows; a column past the array is #N/A (2042).
  SAFEARRAY* oneRow = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  // The variant is given the array made above, which has two elements and a lower bound of 0.
  Value rowValues;
  rowValues.Raw().vt = VT_ARRAY | VT_VARIANT;
  rowValues.Raw().parray = oneRow;
  // Index 0 is the first element. Written arrays may thus start at 0, although those read back
  // start at 1.
  LONG at = 0;
  Value first = Value::Text(u"a");
  // This copies the text into the array. The second element is never set and stays VT_EMPTY.
  SafeArrayPutElement(oneRow, &at, &first.Raw());
  ASSERT_EQ(Call(block.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &rowValues).hr, S_OK);
  EXPECT_EQ(CellValue(objects.sheet.Get(), 2, 1).TextValue(), u"a");
  // B2 lies within the array, whose second element is empty, so the 1 written before is cleared
  // and no #N/A appears.
  EXPECT_EQ(CellValue(objects.sheet.Get(), 2, 2).Raw().vt, VT_EMPTY);
  for (int beyond : {1, 2}) {
    Value notReached = CellValue(objects.sheet.Get(), beyond, 3);
    EXPECT_EQ(notReached.Raw().vt, VT_ERROR);
    EXPECT_EQ(notReached.Raw().scode, static_cast<SCODE>(0x800A07FA));
  }
  // A block of two rows and columns fills a larger area's top left corner; the rest is #N/A.
  ComPtr<IDispatch> larger = Range(u"A1:C3");
  // Row by row, which puts 1 and 2 into the first row, 3 and 4 into the second.
  Value square = Block(2, 2, {Value::Number(1), Value::Number(2), Value::Number(3), Value::Number(4)});
  ASSERT_EQ(Call(larger.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &square).hr, S_OK);
  EXPECT_EQ(CellValue(objects.sheet.Get(), 2, 2).Raw().dblVal, 4);
  // The square covers four of the nine cells; these are four of the five cells outside it.
  for (auto [r, c] : {std::pair{1, 3}, {2, 3}, {3, 1}, {3, 3}})
    EXPECT_EQ(CellValue(objects.sheet.Get(), r, c).Raw().vt, VT_ERROR) << r << "," << c;
  // Empty clears the block, and only the block.
  Value outside = Value::Number(9);
  // D1 touches the block on its right, so a clear that reached one column too far would show.
  ASSERT_EQ(Call(Range(u"D1").Get(), kValue, DISPATCH_PROPERTYPUT, {}, &outside).hr, S_OK);
  Value empty;
  ASSERT_EQ(Call(block.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &empty).hr, S_OK);
  EXPECT_EQ(CellValue(objects.sheet.Get(), 2, 1).Raw().vt, VT_EMPTY);
  EXPECT_EQ(CellValue(objects.sheet.Get(), 1, 4).Raw().dblVal, 9);
}

TEST_F(RangeMembersTest, ABadValueInABlockWritesNothing) {
  ComPtr<IDispatch> block = Range(u"A1:B1");
  Value kept = Value::Text(u"kept");
  // The single text goes into both cells, A1 and B1.
  ASSERT_EQ(Call(block.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &kept).hr, S_OK);
  Value object;
  object.Raw().vt = VT_DISPATCH;
  object.Raw().pdispVal = block.Get();
  block.Get()->AddRef();
  // One character more than the 32767 a cell can hold.
  Value tooLong = Value::Text(std::u16string(32768, u'x'));
  for (const Value* bad : {&object, &tooLong}) {
    // The good number comes first on purpose. A server that wrote cell by cell would have replaced
    // the text in A1 before meeting the bad value, so the whole array must be checked before the
    // first write.
    Value values = Block(1, 2, {Value::Number(1), Value(*bad)});
    Outcome refused = Call(block.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &values);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(CellValue(objects.sheet.Get(), 1, 1).TextValue(), u"kept");
  }
}

TEST_F(RangeMembersTest, SheetNamesFollowTheApplicationsRules) {
  ComPtr<IDispatch> second = MemberObject(MemberObject(objects.workbook.Get(), kWorksheets).Get(), kItem,
                                          {Value::Integer(2)});
  struct Case {
    // The order matters: "sheet1" is the last name accepted, and each refused name after it must
    // leave that one in place. 31 characters are the limit, and SHEET2 clashes with the second
    // sheet because case is ignored.
    std::u16string name;
    bool taken;
  } cases[] = {
      {u"Data 2026", true},         {std::u16string(31, u'n'), true}, {u"sheet1", true},  // its own name in other case
      {std::u16string(32, u'n'), false}, {u"", false},   {u"a:b", false}, {u"a\\b", false}, {u"a/b", false},
      {u"a?b", false},              {u"a*b", false},    {u"[a]", false},  {u"SHEET2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    Value name = Value::Text(c.name);
    Outcome put = Call(objects.sheet.Get(), kName, DISPATCH_PROPERTYPUT, {}, &name);
    if (c.taken) {
      EXPECT_EQ(put.hr, S_OK);
      EXPECT_EQ(Call(objects.sheet.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), c.name);
    } else {
      EXPECT_EQ(put.hr, DISP_E_EXCEPTION);
      EXPECT_EQ(put.scode, kApplicationError);
      EXPECT_EQ(Call(objects.sheet.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"sheet1");
    }
  }
  // Renaming has not moved the sheet, so both indexes are still those of the start.
  EXPECT_EQ(Integer(objects.sheet.Get(), kIndex), 1);
  EXPECT_EQ(Integer(second.Get(), kIndex), 2);
}

TEST_F(RangeMembersTest, UsedRangeSpansTheCellsThatHoldValues) {
  // An empty sheet still gives a range, its first cell, and no error.
  EXPECT_EQ(AddressOf(MemberObject(objects.sheet.Get(), kUsedRange).Get()), u"$A$1");
  Value value = Value::Number(1);
  ASSERT_EQ(Call(Range(u"C5").Get(), kValue, DISPATCH_PROPERTYPUT, {}, &value).hr, S_OK);
  ASSERT_EQ(Call(Range(u"E2").Get(), kValue, DISPATCH_PROPERTYPUT, {}, &value).hr, S_OK);
  // The smallest rectangle around C5 and E2 spans columns C to E and rows 2 to 5, although its own
  // corners C2 and E5 are empty.
  EXPECT_EQ(AddressOf(MemberObject(objects.sheet.Get(), kUsedRange).Get()), u"$C$2:$E$5");
}

TEST_F(RangeMembersTest, ABlockWrittenAtOnceIsSavedCellByCell) {
  Value values = Block(2, 2, {Value::Text(u"name"), Value::Number(2.5), Value(), Value::Boolean(false)});
  ASSERT_EQ(Call(Range(u"B2:C3").Get(), kValue, DISPATCH_PROPERTYPUT, {}, &values).hr, S_OK);
  ASSERT_EQ(Call(objects.workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(u"Block.xls")}).hr, S_OK);
  CommandResult read = RunCommand(Quoted(std::string(SPREADSHEET_PYTHON)) + " " +
                                  Quoted(std::string(SPREADSHEET_READ_CELLS)) + " " +
                                  Quoted(folder.Path() / "Block.xls"));
  ASSERT_EQ(read.exitCode, 0) << read.output;
  // The reader lists filled cells only, as row and column from 1. B3 was written as empty and so
  // has no line between C2 and C3.
  EXPECT_EQ(read.output,
            "sheet\t\"Sheet1\"\n"
            "Sheet1\t2\t2\ttext\t\"name\"\n"
            "Sheet1\t2\t3\tnumber\t2.5\n"
            "Sheet1\t3\t3\tboolean\tfalse\n"
            "sheet\t\"Sheet2\"\n"
            "sheet\t\"Sheet3\"\n");
}

}  // namespace
}  // namespace spreadsheet_test
