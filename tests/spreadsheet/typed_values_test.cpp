// Texts put through Value, Value2, Formula and blocks are read as the
// application reads typed input: the value and the number format a cell gets.
#include <gtest/gtest.h>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

constexpr DISPID kRange = 0xC5, kValue2 = 0x56C, kFormula = 0x105, kNumberFormat = 0xC1;

class TypedValuesTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    sheet = FirstSheet(AddWorkbook().Get());
  }
  ComPtr<IDispatch> Range(std::u16string_view address) {
    return MemberObject(sheet.Get(), kRange, {Value::Text(address)});
  }
  HRESULT Put(std::u16string_view address, DISPID member, const Value& value) {
    return Call(Range(address).Get(), member, DISPATCH_PROPERTYPUT, {}, &value).hr;
  }
  Value Get(std::u16string_view address, DISPID member) {
    return std::move(Call(Range(address).Get(), member, DISPATCH_PROPERTYGET).result);
  }

  ComPtr<IDispatch> sheet;
};

TEST_F(TypedValuesTest, TextsBecomeWhatTheyReadAs) {
  struct Case {
    std::u16string_view typed;
    DISPID through;
    VARTYPE type;  // of Value2
    double number;
    std::u16string_view format;
    std::u16string_view text = {};  // of a VT_BSTR
  } cases[] = {
      {u"3", kValue, VT_R8, 3, u"General"},
      {u" 3.5 ", kValue2, VT_R8, 3.5, u"General"},
      {u"(5)", kFormula, VT_R8, -5, u"General"},
      {u"50%", kValue, VT_R8, 0.5, u"0%"},
      {u"1e3", kValue, VT_R8, 1000, u"0.00E+00"},
      {u"1/31/2020", kValue, VT_R8, 43861, u"m/d/yyyy"},
      {u"2020-01-31", kFormula, VT_R8, 43861, u"m/d/yyyy"},
      {u"TRUE", kValue, VT_BOOL, 0, u"General"},
      {u"'3", kValue, VT_BSTR, 0, u"General", u"3"},
      {u"$-597.00", kValue, VT_BSTR, 0, u"General", u"$-597.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    ASSERT_EQ(Put(u"B2", c.through, Value::Text(c.typed)), S_OK);
    Value value = Get(u"B2", kValue2);
    EXPECT_EQ(value.Raw().vt, c.type);
    if (c.type == VT_R8) {
      EXPECT_EQ(value.Raw().dblVal, c.number);
    } else if (c.type == VT_BSTR) {
      EXPECT_EQ(value.TextValue(), c.text);
    }
    EXPECT_EQ(Get(u"B2", kNumberFormat).TextValue(), c.format);
    ASSERT_EQ(Call(Range(u"B2").Get(), 0x6F /* Clear */, DISPATCH_METHOD).hr, S_OK);
  }
  // Value gives a date cell as a Date.
  ASSERT_EQ(Put(u"C1", kValue, Value::Text(u"1/31/2020")), S_OK);
  EXPECT_EQ(Get(u"C1", kValue).Raw().vt, VT_DATE);
  // An empty text empties the cell.
  ASSERT_EQ(Put(u"C1", kValue, Value::Text(u"")), S_OK);
  EXPECT_EQ(Get(u"C1", kValue).Raw().vt, VT_EMPTY);
}

// The format typed input brings goes only where nobody set one; a text format keeps texts
// (and formulas) as they were given.
TEST_F(TypedValuesTest, ACellsOwnNumberFormatWins) {
  ASSERT_EQ(Put(u"A1", kNumberFormat, Value::Text(u"0.000")), S_OK);
  ASSERT_EQ(Put(u"A1", kValue, Value::Text(u"50%")), S_OK);
  EXPECT_EQ(Get(u"A1", kValue2).Raw().dblVal, 0.5);
  EXPECT_EQ(Get(u"A1", kNumberFormat).TextValue(), u"0.000");

  ASSERT_EQ(Put(u"A2:A3", kNumberFormat, Value::Text(u"@")), S_OK);
  ASSERT_EQ(Put(u"A2", kValue, Value::Text(u"42")), S_OK);
  ASSERT_EQ(Put(u"A3", kFormula, Value::Text(u"=1+2")), S_OK);
  EXPECT_EQ(Get(u"A2", kValue2).Raw().vt, VT_BSTR);
  EXPECT_EQ(Get(u"A3", kValue2).TextValue(), u"=1+2");
}

TEST_F(TypedValuesTest, BlocksFollowTheSameRule) {
  Value block = Block(2, 3, {Value::Text(u"3"), Value::Text(u"25%"), Value::Text(u"x"),
                             Value::Text(u"'7"), Value::Text(u"FALSE"), Value::Text(u"2/29/2021")});
  ASSERT_EQ(Put(u"A1:C2", kValue, block), S_OK);
  EXPECT_EQ(Get(u"A1", kValue2).Raw().dblVal, 3);
  EXPECT_EQ(Get(u"B1", kValue2).Raw().dblVal, 0.25);
  EXPECT_EQ(Get(u"B1", kNumberFormat).TextValue(), u"0%");
  EXPECT_EQ(Get(u"C1", kValue2).TextValue(), u"x");
  EXPECT_EQ(Get(u"A2", kValue2).TextValue(), u"7");
  EXPECT_EQ(Get(u"B2", kValue2).Raw().vt, VT_BOOL);
  EXPECT_EQ(Get(u"C2", kValue2).TextValue(), u"2/29/2021");  // 2021 has no 29 February
  // One text over an area gives every cell its reading and format.
  ASSERT_EQ(Put(u"E1:F2", kValue, Value::Text(u"10%")), S_OK);
  EXPECT_EQ(Get(u"F2", kValue2).Raw().dblVal, 0.1);
  EXPECT_EQ(Get(u"F2", kNumberFormat).TextValue(), u"0%");
}

}  // namespace
}  // namespace spreadsheet_test
