// Arguments coerced as OLE Automation coerces them, and cells that keep what
// they were given.
#include <gtest/gtest.h>


#include "server_session.h"

namespace spreadsheet_test {
namespace {

class CellValuesTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    workbook = AddWorkbook();
    sheet = FirstSheet(workbook.Get());
    cells = MemberObject(sheet.Get(), kCells);
  }

  HRESULT PutRaw(const VARIANT& row, const VARIANT& column, const VARIANT& value) {
    return RawCall(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {value, column, row}, {DISPID_PROPERTYPUT}).hr;
  }
  HRESULT Put(int row, int column, const Value& value) {
    return PutRaw(Value::Integer(row).Raw(), Value::Integer(column).Raw(), value.Raw());
  }

  ComPtr<IDispatch> workbook, sheet, cells;
};

TEST_F(CellValuesTest, IndexesAreCoercedAsVariantChangeTypeDoes) {
  ValuePool pool;
  auto keep = [&pool](Value value) { return pool.Keep(std::move(value)); };
  double seven = 7.0;
  VARIANT sevenByReference = ByReference(VT_R8, &seven);
  VARIANT twelve = keep(Value::Text(u"12"));
  VARIANT textByVariantReference = ByReference(VT_VARIANT, &twelve);
  struct Case {
    const char* name;
    VARIANT row;
    int expectedRow;
  } cases[] = {
      {"DoubleSeven", keep(Value::Number(7.0)), 7},
      {"HalfRoundsUpToEven", keep(Value::Number(7.5)), 8},
      {"HalfRoundsDownToEven", keep(Value::Number(6.5)), 6},
      {"FractionBelowHalf", keep(Value::Number(9.49)), 9},
      {"Short", keep(Value::Typed(VT_I2)), 0},  // filled below
      {"TextOfANumber", twelve, 12},
      {"DoubleByReference", sevenByReference, 7},
      {"TextInAVariantByReference", textByVariantReference, 12},
  };
  cases[4].row.iVal = 20;
  cases[4].expectedRow = 20;
  for (int column = 1; const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value label = Value::Text(U16(c.name));
    ASSERT_EQ(PutRaw(c.row, Value::Integer(column).Raw(), label.Raw()), S_OK);
    EXPECT_EQ(CellValue(sheet.Get(), c.expectedRow, column).TextValue(), U16(c.name));
    ++column;
  }
}

TEST_F(CellValuesTest, CellsKeepWhatTheyWereGiven) {
  Value date = Value::Typed(VT_DATE);
  date.Raw().date = 36526.5;
  Value single = Value::Typed(VT_R4);
  single.Raw().fltVal = 0.1f;
  Value currency = Value::Typed(VT_CY);
  currency.Raw().cyVal.int64 = 12345;  // 1.2345
  struct Case {
    const char* name;
    const Value& given;
    VARTYPE keptType;
    double keptNumber;
  } numbers[] = {
      {"Double", Value::Number(1.1), VT_R8, 1.1},
      {"Integer", Value::Integer(-42), VT_R8, -42},
      {"Single", single, VT_R8, static_cast<double>(0.1f)},
      {"Date", date, VT_R8, 36526.5},
      {"Currency", currency, VT_R8, 1.2345},
  };
  for (int row = 1; const Case& c : numbers) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Put(row, 1, c.given), S_OK);
    Value kept = CellValue(sheet.Get(), row, 1);
    EXPECT_EQ(kept.Raw().vt, c.keptType);
    EXPECT_EQ(kept.Raw().dblVal, c.keptNumber);
    ++row;
  }

  ASSERT_EQ(Put(1, 2, Value::Boolean(true)), S_OK);
  Value boolean = CellValue(sheet.Get(), 1, 2);
  EXPECT_EQ(boolean.Raw().vt, VT_BOOL);
  EXPECT_EQ(boolean.Raw().boolVal, VARIANT_TRUE);

  // Texts keep their exact units: an embedded zero, units beyond Latin-1 and a lone
  // surrogate (texts that read as numbers become them: typed_values_test.cpp).
  const std::u16string texts[] = {std::u16string(u"a\0b", 3), u"\u20AC \u4E2D \U0001F600", u"\xD800"};
  for (int row = 1; const std::u16string& text : texts) {
    ASSERT_EQ(Put(row, 3, Value::Text(text)), S_OK);
    Value kept = CellValue(sheet.Get(), row, 3);
    EXPECT_EQ(kept.Raw().vt, VT_BSTR);
    EXPECT_EQ(kept.TextValue(), text);
    ++row;
  }
}

// Error values travel as VT_ERROR holding the application's CVErr numbers as failures of the
// control facility (2007, #DIV/0!, as 0x800A07D7); any other VT_ERROR is no cell value.
TEST_F(CellValuesTest, ErrorValuesKeepTheApplicationsNumbers) {
  for (int row = 1; int number : {2000, 2007, 2015, 2023, 2029, 2036, 2042}) {
    SCOPED_TRACE(number);
    Value error = Value::Error(static_cast<SCODE>(0x800A0000u + number));
    ASSERT_EQ(Put(row, 1, error), S_OK);
    Value kept = CellValue(sheet.Get(), row, 1);
    EXPECT_EQ(kept.Raw().vt, VT_ERROR);
    EXPECT_EQ(kept.Raw().scode, error.Raw().scode);
    ++row;
  }
  ASSERT_EQ(Put(1, 2, Value::Text(u"kept")), S_OK);
  for (std::uint32_t code : {0x800A07D1u, 0x800A0000u, 0x80004005u, 2007u, 0x800B07D7u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Put(1, 2, Value::Error(static_cast<SCODE>(code))), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(CellValue(sheet.Get(), 1, 2).TextValue(), u"kept");
  }
}

TEST_F(CellValuesTest, EmptyAndNullClearACell) {
  for (const Value& clearing : {Value(), Value::Null()}) {
    ASSERT_EQ(Put(4, 4, Value::Text(u"here")), S_OK);
    ASSERT_EQ(Put(4, 4, clearing), S_OK);
    EXPECT_EQ(CellValue(sheet.Get(), 4, 4).Raw().vt, VT_EMPTY);
  }
}

TEST_F(CellValuesTest, ValueAndTheDefaultMemberReachTheSameCell) {
  ComPtr<IDispatch> cell = MemberObject(cells.Get(), kItem, {Value::Integer(65536), Value::Integer(256)});
  Value text = Value::Text(u"corner");
  ASSERT_EQ(Call(cell.Get(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {}, &text).hr, S_OK);
  EXPECT_EQ(Call(cell.Get(), kValue, DISPATCH_PROPERTYGET).result.TextValue(), u"corner");
  // Cells(row, column) through the default member, and Item counted from a cell.
  Value number = Value::Number(5);
  ASSERT_EQ(Call(cells.Get(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {Value::Integer(2), Value::Integer(3)}, &number).hr,
            S_OK);
  ComPtr<IDispatch> b2 = MemberObject(cells.Get(), kItem, {Value::Integer(2), Value::Integer(2)});
  ComPtr<IDispatch> c2 = MemberObject(b2.Get(), kItem, {Value::Integer(1), Value::Integer(2)});
  EXPECT_EQ(Call(c2.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET).result.Raw().dblVal, 5);
  // The method-or-get form a script client uses reads the same.
  EXPECT_EQ(Call(c2.Get(), kValue, DISPATCH_METHOD | DISPATCH_PROPERTYGET).result.Raw().dblVal, 5);
}

}  // namespace
}  // namespace spreadsheet_test
