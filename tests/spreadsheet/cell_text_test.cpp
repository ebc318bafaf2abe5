// Range.Text: each cell's value under its number format, within its column's width, as a
// script reads it through IDispatch.
#include <gtest/gtest.h>

#include "sheet_session.h"

namespace spreadsheet_test {
namespace {

// Checks the text a cell displays, which depends on its value, number format, font size and the
// width of its column or merged area. Tests put those through IDispatch and read Text back as a
// plain string, in which Null and failures have spellings of their own. A number or date that does
// not fit becomes a row of hashes, while a plain text is given whole.
constexpr DISPID kText = 0x8A, kNumberFormat = 0xC1, kColumnWidth = 0xF2, kFont = 0x92, kSize = 0x68,
                 kMerge = 0x234, kFormula = 0x105;

class CellTextTest : public SheetSession {
 protected:
  // What Text gives: the text, "Null", or the failure.
  std::string Text(std::u16string_view address) {
    Outcome got = Call(Range(address).Get(), kText, DISPATCH_PROPERTYGET);
    // Failures and unexpected types become readable strings, so a mismatch shows what came back
    // instead of an empty text.
    if (FAILED(got.hr)) return "error " + std::to_string(got.hr);
    if (got.result.Raw().vt == VT_NULL) return "Null";
    if (got.result.Raw().vt != VT_BSTR) return "vt " + std::to_string(got.result.Raw().vt);
    std::u16string text = got.result.TextValue();
    return std::string(text.begin(), text.end());
  }
};

TEST_F(CellTextTest, NumbersShowUnderTheirFormatWithinTheColumn) {
  struct Case {
    Value value;
    std::u16string_view format;
    // The width also sets the number of hashes: the default gives eight and a width of 2 gives
    // two.
    double columnWidth;  // 0: the default 8.43
    const char* text;
  };
  const Case cases[] = {
      {Value::Number(1234.5), u"#,##0.00", 0, "1,234.50"},
      {Value::Number(-234.5), u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)", 0, "($234.50)"},
      {Value::Number(0.285), u"0.0%", 0, "28.5%"},
      {Value::Number(45000), u"m/d/yyyy", 0, "3/15/2023"},
      {Value::Number(45000.75), u"h:mm AM/PM", 0, "6:00 PM"},
      {Value::Number(123456789), u"0.00", 0, "########"},
      {Value::Number(123456789), u"0.00", 20, "123456789.00"},
      {Value::Number(123456789), u"0.00", 2, "##"},
      {Value::Number(-1), u"m/d/yyyy", 0, "########"},
      {Value::Number(123456789012), u"General", 0, "1.23E+11"},
      {Value::Number(1.0 / 3), u"General", 0, "0.333333"},
      {Value::Number(1.0 / 3), u"# ?/?", 0, " 1/3"},
      {Value::Number(12345), u"0.00E+00", 0, "1.23E+04"},
      {Value::Text(u"a text much wider than its column"), u"0.00", 0, "a text much wider than its column"},
      {Value::Text(u"Kim"), u"0;-0;0;\"to \"@", 0, "to Kim"},
      {Value::Boolean(true), u"0.00", 0, "TRUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format.begin(), c.format.end()) + " -> " + c.text);
    ASSERT_EQ(Put(u"B2", kValue, c.value), S_OK);
    ASSERT_EQ(Put(u"B2", kNumberFormat, Value::Text(c.format)), S_OK);
    // The width is put for every case, even the default, because all cases share B2 and a width of
    // 20 would otherwise carry over to the next.
    ASSERT_EQ(Put(u"B2", kColumnWidth, Value::Number(c.columnWidth == 0 ? 8.43 : c.columnWidth)), S_OK);
    EXPECT_EQ(Text(u"B2"), c.text);
  }
}

TEST_F(CellTextTest, HashesFollowTheFontAndMergedCellsTakeTheirAreasWidth) {
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(123456789)), S_OK);
  ASSERT_EQ(Put(u"A1", kNumberFormat, Value::Text(u"#,##0.00")), S_OK);
  EXPECT_EQ(Text(u"A1"), "########");
  Value twenty = Value::Number(20);
  ASSERT_EQ(Call(MemberObject(Range(u"A1").Get(), kFont).Get(), kSize, DISPATCH_PROPERTYPUT, {}, &twenty).hr, S_OK);
  // At 20 points, double the default 10, half as many hashes fill the same column: four instead of
  // eight.
  EXPECT_EQ(Text(u"A1"), "####");  // digits twice as wide
  ASSERT_EQ(Call(Range(u"A1:D1").Get(), kMerge, DISPATCH_METHOD).hr, S_OK);
  // Four columns of 8.43 give about 33.7 digits at the default size and about 16.9 at 20 points,
  // enough for the 14 characters of this text.
  EXPECT_EQ(Text(u"A1"), "123,456,789.00");
}

TEST_F(CellTextTest, AFormulasResultShowsUnderTheFormat) {
  ASSERT_EQ(Put(u"C3", kFormula, Value::Text(u"=1/3")), S_OK);
  ASSERT_EQ(Put(u"C3", kNumberFormat, Value::Text(u"0.00")), S_OK);
  EXPECT_EQ(Text(u"C3"), "0.33");
  // TEXT works from C3's stored third, not from the "0.33" it displays; that would have given
  // 33.0%.
  ASSERT_EQ(Put(u"C4", kFormula, Value::Text(u"=TEXT(C3,\"0.0%\")")), S_OK);
  EXPECT_EQ(Text(u"C4"), "33.3%");
}

TEST_F(CellTextTest, ARangeGivesItsCellsCommonTextOrNull) {
  ASSERT_EQ(Put(u"A1:B2", kValue, Value::Number(5)), S_OK);
  ASSERT_EQ(Put(u"A1:B2", kNumberFormat, Value::Text(u"0.0")), S_OK);
  EXPECT_EQ(Text(u"A1:B2"), "5.0");
  // The values stay equal, but B2 now shows "5.00" beside "5.0". The displayed texts are compared,
  // so the range reads as Null.
  ASSERT_EQ(Put(u"B2", kNumberFormat, Value::Text(u"0.00")), S_OK);
  EXPECT_EQ(Text(u"A1:B2"), "Null");
  EXPECT_EQ(Text(u"A1:C1"), "Null");  // C1 shows nothing
  // Empty cells agree on an empty text, which is a string and not Null. Column A below mixes "5.0"
  // with empty cells and so gives Null.
  EXPECT_EQ(Text(u"D1:E5"), "");
  EXPECT_EQ(Text(u"Z1"), "");
  EXPECT_EQ(Text(u"A:A"), "Null");
}

TEST_F(CellTextTest, TextIsReadOnly) {
  Value text = Value::Text(u"x");
  Outcome put = Call(Range(u"A1").Get(), kText, DISPATCH_PROPERTYPUT, {}, &text);
  EXPECT_TRUE(FAILED(put.hr));
  // The refused put must not have reached the cell's value either.
  EXPECT_EQ(CellValue(objects.sheet.Get(), 1, 1).Raw().vt, VT_EMPTY);
}

}  // namespace
}  // namespace spreadsheet_test
