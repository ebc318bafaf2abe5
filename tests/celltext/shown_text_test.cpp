// Cell texts within the width of their column, measured in the sheet's font as AutoFit and
// the print preview measure them.
#include "celltext/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "xls/sheet_layout.h"

namespace celltext {
namespace {

// A column of the default width, 8.43 characters or 48 points.
const double kDefaultRoom = TextRoom(48);
const textwidth::Font kArial10{};

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::string Fitted(const xls::CellValue& value, std::u16string_view code, double room = kDefaultRoom) {
  return Narrow(FittedText(FormatValue(value, code), kArial10, room));
}

TEST(FittedText, TheRoomIsTheColumnsWidthInDigits) {
  EXPECT_NEAR(kDefaultRoom, 48 - 1.5, 0.01);  // 8.43 digits would pass the edges by a little
  EXPECT_NEAR(TextRoom(xls::ColumnPoints(4)), 4 * textwidth::TextWidth(u"0"), 0.01);
  EXPECT_NEAR(TextRoom(xls::ColumnPoints(20)), xls::ColumnPoints(20) - 1.5, 0.01);  // a pixel each side
  EXPECT_EQ(TextRoom(0), 0);
  EXPECT_EQ(Fitted(45000.0, u"d-mmm-yy"), "15-Mar-23");  // wider than 45 points, within 8.43 digits
}

TEST(FittedText, NumbersThatDoNotFitShowHashesFillingTheColumn) {
  EXPECT_EQ(Fitted(123456789.0, u"0.00"), "########");
  EXPECT_EQ(Fitted(45000.0, u"dddd, mmmm d, yyyy"), "########");
  EXPECT_EQ(Fitted(-1.0, u"m/d/yyyy"), "########");  // no date before 1900, however wide
  EXPECT_EQ(Fitted(-1.0, u"m/d/yyyy", 200), std::string(35, '#'));
  EXPECT_EQ(Fitted(1234.5, u"#,##0.00", 10), "#");
  EXPECT_EQ(Fitted(1234.5, u"#,##0.00", 3), "");
}

TEST(FittedText, WhatFitsShowsAsItIs) {
  EXPECT_EQ(Fitted(1234.5, u"#,##0.00"), "1,234.50");
  EXPECT_EQ(Fitted(45000.0, u"m/d/yyyy"), "3/15/2023");
  EXPECT_EQ(Fitted(0.5, u"0%"), "50%");
}

TEST(FittedText, GeneralGivesUpDigitsBeforeItShowsHashes) {
  EXPECT_EQ(Fitted(123456789012.0, u"General"), "1.23E+11");
  EXPECT_EQ(Fitted(3.14159265358979, u"General"), "3.141593");
  EXPECT_EQ(Fitted(3.14159265358979, u"General", 200), "3.141592654");
  EXPECT_EQ(Fitted(123456789.0, u"General", 20), "###");
}

TEST(FittedText, TextsBooleansAndErrorsShowWholeHoweverNarrow) {
  EXPECT_EQ(Fitted(std::u16string(u"a text longer than its column"), u"General"), "a text longer than its column");
  EXPECT_EQ(Fitted(true, u"0.00", 5), "TRUE");
  EXPECT_EQ(Fitted(xls::CellError::kDiv0, u"0.00", 5), "#DIV/0!");
}

TEST(FittedText, FillRepeatsToTheColumnsWidth) {
  // " $" and "1,234 " with spaces between: as wide as the room leaves, never wider.
  const std::u16string accounting = FittedText(FormatNumber(1234, u"_(\"$\"* #,##0_)"), kArial10, kDefaultRoom);
  ASSERT_GE(accounting.size(), 8u);
  EXPECT_EQ(Narrow(accounting.substr(0, 2)), " $");
  EXPECT_EQ(Narrow(accounting.substr(accounting.size() - 6)), "1,234 ");
  EXPECT_LE(textwidth::TextWidth(accounting, kArial10), kDefaultRoom);
  EXPECT_GT(textwidth::TextWidth(accounting + u" ", kArial10), kDefaultRoom);
  EXPECT_EQ(Fitted(5.0, u"0*-"), "5" + std::string(12, '-'));  // 5.56 and 12 of 3.33 points in 46.9
}

TEST(ShownText, TheWholeTextWhateverTheColumn) {
  EXPECT_EQ(Narrow(ShownText(123456789.0, u"#,##0.00")), "123,456,789.00");
  EXPECT_EQ(Narrow(ShownText(1234.0, u"_(\"$\"* #,##0_)")), " $1,234 ");
  EXPECT_EQ(Narrow(ShownText(-1.0, u"m/d/yyyy")), "-1");  // a number no date shows keeps its value
  EXPECT_EQ(Narrow(ShownText(std::u16string(u"x"), u"\"<\"@\">\"")), "<x>");
  EXPECT_EQ(Narrow(ShownText(false, u"General")), "FALSE");
  EXPECT_EQ(Narrow(ShownText(std::monostate{}, u"0.00")), "");
}

}  // namespace
}  // namespace celltext
