// Texts read as the application reads what is typed into a cell with United States
// settings: the value each gives and the number format it brings along.
#include <gtest/gtest.h>

#include <ctime>

#include "formula/typed_input.h"
#include "test_workbook.h"

namespace formula::testing {
namespace {

struct Case {
  const char* typed;
  const char* value;   // as Shown gives it
  const char* format;  // "" for none
};

void ExpectReadings(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypedInput input = ReadTypedInput(U16(c.typed));
    EXPECT_EQ(Shown(input.value), c.value);
    EXPECT_EQ(input.numberFormat, U16(c.format));
  }
}

TEST(TypedInput, NumbersAndTheFormatsTheirSpellingBrings) {
  ExpectReadings({
      {"3", "3", ""},
      {" 3.5 ", "3.5", ""},
      {"-2", "-2", ""},
      {"+7", "7", ""},
      {".5", "0.5", ""},
      {"5.", "5", ""},
      {"(5)", "-5", ""},
      {"1e3", "1000", "0.00E+00"},
      {"-1.5E-2", "-0.015", "0.00E+00"},
      {"50%", "0.5", "0%"},
      {"12.5%", "0.125", "0.00%"},
      {"1,234", "1234", "#,##0"},
      {"1,234,567.25", "1234567.25", "#,##0.00"},
      {"-0", "0", ""},
  });
}

TEST(TypedInput, WhatIsNoNumberStaysText) {
  ExpectReadings({
      {"12,34", "\"12,34\"", ""},     // a group after the first has three digits
      {"1,2345", "\"1,2345\"", ""},
      {"1e", "\"1e\"", ""},
      {"$-597.00", "\"$-597.00\"", ""},  // a currency sign keeps the text
      {"$12", "\"$12\"", ""},
      {"(-5)", "\"(-5)\"", ""},
      {"--5", "\"--5\"", ""},
      {"1.2.3", "\"1.2.3\"", ""},
      {"abc", "\"abc\"", ""},
      {"1e999", "\"1e999\"", ""},     // beyond a double
      {"=", "\"=\"", ""},
      {"3 apples", "\"3 apples\"", ""},
  });
}

TEST(TypedInput, BooleansErrorsApostropheAndEmpty) {
  ExpectReadings({
      {"TRUE", "TRUE", ""},
      {"false", "FALSE", ""},
      {" True ", "TRUE", ""},
      {"#N/A", "#N/A", ""},
      {"#div/0!", "#DIV/0!", ""},
      {"'3", "\"3\"", ""},
      {"'TRUE", "\"TRUE\"", ""},
      {"'", "\"\"", ""},
      {"", "(empty)", ""},
      {"   ", "\"   \"", ""},
  });
}

// Serial numbers count days from 31 December 1899, with 1900's 29 February.
TEST(TypedInput, DatesAndTimesOfTheUnitedStates) {
  ExpectReadings({
      {"1/31/2020", "43861", "m/d/yyyy"},
      {"2020-01-31", "43861", "m/d/yyyy"},
      {"2020/1/31", "43861", "m/d/yyyy"},
      {"1-31-2020", "43861", "m/d/yyyy"},
      {"1/31/20", "43861", "m/d/yyyy"},
      {"1/31/30", "10989", "m/d/yyyy"},  // two digits from 30 on are the 1900s
      {"2/29/1900", "60", "m/d/yyyy"},
      {"31-Jan-2020", "43861", "d-mmm-yy"},
      {"31 January 2020", "43861", "d-mmm-yy"},
      {"Jan 31, 2020", "43861", "d-mmm-yy"},
      {"Jan-2020", "43831", "mmm-yy"},
      {"1/2020", "43831", "mmm-yy"},
      {"10:30", "0.4375", "h:mm"},
      {"0:00:30", "0.000347222222222222", "h:mm:ss"},
      {"2:15 PM", "0.59375", "h:mm AM/PM"},
      {"12:00 am", "0", "h:mm AM/PM"},
      {"1/31/2020 10:30", "43861.4375", "m/d/yyyy h:mm"},
  });
}

TEST(TypedInput, NoDateThatTheCalendarLacks) {
  ExpectReadings({
      {"2/30/2020", "\"2/30/2020\"", ""},
      {"13/1/2020", "\"13/1/2020\"", ""},
      {"1/31-2020", "\"1/31-2020\"", ""},  // one kind of separator
      {"1/1/1899", "\"1/1/1899\"", ""},
      {"1/1/999", "\"1/1/999\"", ""},
      {"Foo 3, 2020", "\"Foo 3, 2020\"", ""},
      {"24:00", "\"24:00\"", ""},
      {"10:60", "\"10:60\"", ""},
      {"13:00 PM", "\"13:00 PM\"", ""},
      {"1/31/202010:30", "\"1/31/202010:30\"", ""},
  });
}

TEST(TypedInput, ADateWithoutItsYearFallsInThisOne) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  TypedInput input = ReadTypedInput(u"1/31");
  ASSERT_TRUE(std::holds_alternative<double>(input.value));
  TypedInput full = ReadTypedInput(U16("1/31/" + std::to_string(local.tm_year + 1900)));
  EXPECT_EQ(std::get<double>(input.value), std::get<double>(full.value));
  EXPECT_EQ(input.numberFormat, u"d-mmm");
  EXPECT_EQ(ReadTypedInput(u"31-Jan").numberFormat, u"d-mmm");
}

}  // namespace
}  // namespace formula::testing
