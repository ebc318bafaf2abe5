// Formulas against the values the application's function reference gives for them, over a
// small sheet: A1:A3 1, 2, 3; A4 "text"; A5 TRUE; A6 empty; D1:E3 a table of 1 "one", 2
// "two", 3 "three"; G1:I2 "Axles" 4, "Bearings" 4, "Bolts" 9; F1:F3 10, 20, 30.
#include <gtest/gtest.h>

#include "test_workbook.h"

namespace formula::testing {
namespace {

// The expected text settles the type as well as the value, because Shown() puts text in quotes: 1
// is a number and "1" in quotes would be a text, TRUE is a boolean and "TRUE" in quotes a text.
struct Case {
  const char16_t* formula;
  const char* expected;  // as Shown() writes it
};

// GoogleTest finds this by argument-dependent lookup and names the formula in a failure instead of
// dumping the struct's bytes. Each UTF-16 unit is cut to a char, which keeps the text only while
// the formulas stay ASCII.
void PrintTo(const Case& c, std::ostream* os) {
  std::u16string_view text = c.formula;
  *os << std::string(text.begin(), text.end());
}

// Rows worth tracing before the sheet is changed: =2^3^2 groups from the left, 8^2 = 64, and =-2^2
// binds the sign first, so 4. =SUM(1:2) adds 1+1+10 in row 1 and 2+2+20+4+4+9 in row 2, 53 in all,
// so any further number in those rows breaks it. SUM skips the TRUE in A5 but counts a TRUE given
// as an argument. =SUMIF(E1:E3,"t*",F1) stretches F1 to the height of the tested range and adds
// 20+30. =MOD(-3,2) takes the divisor's sign: -3 - 2*(-2) = 1.
constexpr Case kCases[] = {
    // Operators and their precedence
    {u"=2+3*4", "14"},
    {u"=(2+3)*4", "20"},
    {u"=2^3^2", "64"},
    {u"=-2^2", "4"},
    {u"=2^-1", "0.5"},
    {u"=10%", "0.1"},
    {u"=-A1%", "-0.01"},
    {u"=\"a\"&1&TRUE", "\"a1TRUE\""},
    {u"=1=1", "TRUE"},
    {u"=\"a\"=\"A\"", "TRUE"},
    {u"=\"a\"<1", "FALSE"},
    {u"=TRUE>1", "TRUE"},
    {u"=A6=0", "TRUE"},
    {u"=A6=\"\"", "TRUE"},
    {u"=A6", "0"},
    {u"=1/0", "#DIV/0!"},
    {u"=\"x\"+1", "#VALUE!"},
    {u"=\"2\"*\"3\"", "6"},
    {u"=#N/A+1", "#N/A"},
    {u"=0^0", "#NUM!"},
    {u"=SUM(A1:A3 A2:C2)", "2"},
    {u"=SUM(A1:A2 C1:C2)", "#NULL!"},
    {u"=SUM((A1,A3))", "4"},
    {u"=FOO(1)", "#NAME?"},
    {u"=undefined_name", "#NAME?"},
    {u"=Nosuch!A1", "#REF!"},
    {u"=SUM(A:A)", "6"},
    {u"=SUM(1:2)", "53"},
    // SUM and its kind
    {u"=SUM(A1:A3)", "6"},
    {u"=SUM(A1:A6)", "6"},
    {u"=SUM(1,TRUE,\"2\")", "4"},
    {u"=SUM(\"x\")", "#VALUE!"},
    {u"=SUM(A1:A3,#DIV/0!)", "#DIV/0!"},
    {u"=AVERAGE(A1:A4)", "2"},
    {u"=AVERAGE(A6)", "#DIV/0!"},
    {u"=MIN(A1:A4)", "1"},
    {u"=MAX(A1:A3,10)", "10"},
    {u"=MAX(A4)", "0"},
    {u"=PRODUCT(A1:A3,2)", "12"},
    {u"=COUNT(A1:A6)", "3"},
    {u"=COUNT(1,\"2\",\"x\",TRUE)", "3"},
    {u"=COUNTA(A1:A6)", "5"},
    {u"=COUNTBLANK(A1:A6)", "1"},
    {u"=COUNTIF(A1:A3,\">1\")", "2"},
    {u"=COUNTIF(A1:A4,\"t*\")", "1"},
    {u"=COUNTIF(A1:A6,\"\")", "1"},
    {u"=COUNTIF(A1:A6,\"<>\")", "5"},
    {u"=COUNTIF(D1:D3,2)", "1"},
    {u"=SUMIF(A1:A3,\">=2\")", "5"},
    {u"=SUMIF(D1:D3,\">1\",F1:F3)", "50"},
    {u"=SUMIF(E1:E3,\"t*\",F1)", "50"},
    // Logical
    {u"=IF(A1>0,\"pos\",\"neg\")", "\"pos\""},
    {u"=IF(FALSE,1)", "FALSE"},
    {u"=IF(FALSE,1,)", "0"},
    {u"=IF(\"x\",1,2)", "#VALUE!"},
    {u"=IF(TRUE,1,1/0)", "1"},
    {u"=AND(TRUE,1)", "TRUE"},
    {u"=AND(A1:A5)", "TRUE"},
    {u"=AND(A4)", "#VALUE!"},
    {u"=OR(FALSE,0)", "FALSE"},
    {u"=NOT(1)", "FALSE"},
    {u"=IFERROR(1/0,\"div\")", "\"div\""},
    {u"=IFERROR(5,\"div\")", "5"},
    {u"=ISBLANK(A6)", "TRUE"},
    {u"=ISBLANK(\"\")", "FALSE"},
    {u"=ISNUMBER(A4)", "FALSE"},
    {u"=ISTEXT(A4)", "TRUE"},
    {u"=ISERROR(#N/A)", "TRUE"},
    // Mathematics
    {u"=ROUND(2.15,1)", "2.2"},
    {u"=ROUND(-1.475,2)", "-1.48"},
    {u"=ROUND(21.5,-1)", "20"},
    {u"=ROUND(2.675,2)", "2.68"},
    {u"=ROUNDUP(3.2,0)", "4"},
    {u"=ROUNDUP(-3.14159,1)", "-3.2"},
    {u"=ROUNDUP(31415.92654,-2)", "31500"},
    {u"=ROUNDDOWN(3.14159,3)", "3.141"},
    {u"=ROUNDDOWN(-3.14159,1)", "-3.1"},
    {u"=INT(8.9)", "8"},
    {u"=INT(-8.9)", "-9"},
    {u"=ABS(-4)", "4"},
    {u"=MOD(3,2)", "1"},
    {u"=MOD(-3,2)", "1"},
    {u"=MOD(3,-2)", "-1"},
    {u"=MOD(-3,-2)", "-1"},
    {u"=MOD(1,0)", "#DIV/0!"},
    {u"=SQRT(16)", "4"},
    {u"=SQRT(-16)", "#NUM!"},
    {u"=POWER(5,2)", "25"},
    {u"=PI()", "3.14159265358979"},
    // Text
    {u"=LEN(\"Phoenix, AZ\")", "11"},
    {u"=LEFT(\"Sale Price\",4)", "\"Sale\""},
    {u"=LEFT(\"Sweden\")", "\"S\""},
    {u"=LEFT(\"x\",-1)", "#VALUE!"},
    {u"=RIGHT(\"Sale Price\",5)", "\"Price\""},
    {u"=MID(\"Fluid Flow\",1,5)", "\"Fluid\""},
    {u"=MID(\"Fluid Flow\",7,20)", "\"Flow\""},
    {u"=MID(\"Fluid Flow\",20,5)", "\"\""},
    {u"=MID(\"Fluid Flow\",0,5)", "#VALUE!"},
    {u"=UPPER(\"total\")", "\"TOTAL\""},
    {u"=LOWER(\"E. E. Cummings\")", "\"e. e. cummings\""},
    {u"=TRIM(\" First Quarter   Earnings \")", "\"First Quarter Earnings\""},
    {u"=CONCATENATE(\"Stream population for \",\"brook trout\",\" is \",32,\"/mile\")",
     "\"Stream population for brook trout is 32/mile\""},
    {u"=TEXT(1234.567,\"$#,##0.00\")", "\"$1,234.57\""},
    {u"=TEXT(0.285,\"0.0%\")", "\"28.5%\""},
    {u"=TEXT(12200000,\"0.00E+00\")", "\"1.22E+07\""},
    {u"=TEXT(1234.567,\"0\")", "\"1235\""},
    {u"=TEXT(-5,\"0.00;(0.00)\")", "\"(5.00)\""},
    {u"=TEXT(DATE(2024,3,14),\"yyyy-mm-dd\")", "\"2024-03-14\""},
    {u"=TEXT(DATE(2024,3,14),\"dddd, mmmm d\")", "\"Thursday, March 14\""},
    {u"=VALUE(\"1.5e3\")", "1500"},
    {u"=VALUE(\"abc\")", "#VALUE!"},
    {u"=FIND(\"M\",\"Miriam McGovern\")", "1"},
    {u"=FIND(\"m\",\"Miriam McGovern\")", "6"},
    {u"=FIND(\"M\",\"Miriam McGovern\",3)", "8"},
    {u"=FIND(\"z\",\"abc\")", "#VALUE!"},
    {u"=SEARCH(\"e\",\"Statements\",6)", "7"},
    {u"=SEARCH(\"margin\",\"Profit Margin\")", "8"},
    {u"=SEARCH(\"f?t\",\"Profit\")", "4"},
    {u"=SUBSTITUTE(\"Sales Data\",\"Sales\",\"Cost\")", "\"Cost Data\""},
    {u"=SUBSTITUTE(\"Quarter 1, 2008\",\"1\",\"2\",1)", "\"Quarter 2, 2008\""},
    {u"=SUBSTITUTE(\"Quarter 1, 2011\",\"1\",\"2\",3)", "\"Quarter 1, 2012\""},
    {u"=REPT(\"*-\",3)", "\"*-*-*-\""},
    // Dates
    {u"=DATE(2008,1,2)", "39449"},
    {u"=DATE(2008,14,2)", "39846"},
    {u"=DATE(2008,1,-15)", "39432"},
    {u"=DATE(1900,1,1)", "1"},
    {u"=DATE(1900,3,1)", "61"},
    {u"=DATE(108,1,2)", "39449"},
    {u"=DATE(-1,1,1)", "#NUM!"},
    {u"=YEAR(DATE(2008,7,5))", "2008"},
    {u"=MONTH(39449)", "1"},
    {u"=DAY(DATE(2011,4,15))", "15"},
    {u"=DAY(60)", "29"},
    {u"=TODAY()=INT(NOW())", "TRUE"},
    // Lookup and reference
    {u"=VLOOKUP(2,D1:E3,2,FALSE)", "\"two\""},
    {u"=VLOOKUP(2.5,D1:E3,2)", "\"two\""},
    {u"=VLOOKUP(0,D1:E3,2)", "#N/A"},
    {u"=VLOOKUP(2,D1:E3,3,FALSE)", "#REF!"},
    {u"=VLOOKUP(\"TW*\",E1:E3,1,FALSE)", "\"two\""},
    {u"=HLOOKUP(\"Axles\",G1:I2,2,TRUE)", "4"},
    {u"=HLOOKUP(\"Bolts\",G1:I2,2,FALSE)", "9"},
    {u"=HLOOKUP(\"B\",G1:I2,2,TRUE)", "4"},
    {u"=INDEX(D1:E3,2,2)", "\"two\""},
    {u"=INDEX(A1:A3,3)", "3"},
    {u"=SUM(INDEX(D1:F3,0,3))", "60"},
    {u"=INDEX(D1:E3,4,1)", "#REF!"},
    {u"=MATCH(2,A1:A3,0)", "2"},
    {u"=MATCH(2.5,A1:A3)", "2"},
    {u"=MATCH(0,A1:A3)", "#N/A"},
    {u"=MATCH(\"th*\",E1:E3,0)", "3"},
    {u"=ROW(C10)", "10"},
    {u"=COLUMN(D5)", "4"},
    {u"=ROWS(A1:C4)", "4"},
    {u"=COLUMNS(A1:C4)", "3"},
};

class FormulaValue : public ::testing::TestWithParam<Case> {};

// Each row of the table runs as a test of its own with a new workbook, so no formula sees a value
// left by another.
TEST_P(FormulaValue, IsTheApplicationsValue) {
  TestWorkbook book;
  book.Put("A1", 1.0);
  book.Put("A2", 2.0);
  book.Put("A3", 3.0);
  // The text is built as a u16string on purpose: a bare literal is a pointer, which under the
  // older variant rules converts to bool before it converts to a string.
  book.Put("A4", std::u16string(u"text"));
  // A6 gets no Put, so the sheet holds no cell there. ISBLANK(A6), COUNTBLANK and the comparisons
  // of A6 with 0 and with "" rest on that, and a Put of an empty text would be another case.
  book.Put("A5", true);
  const char16_t* names[] = {u"one", u"two", u"three"};
  // One pass fills one row of D1:F3: i = 1 gives D2 = 2, E2 = "two" and F2 = 20. Column D has to
  // stay ascending for the approximate VLOOKUP rows, where 2.5 falls back to 2.
  for (int i = 0; i < 3; ++i) {
    std::string row = std::to_string(i + 1);
    book.Put("D" + row, static_cast<double>(i + 1));
    book.Put("E" + row, std::u16string(names[i]));
    book.Put("F" + row, 10.0 * (i + 1));
  }
  // The headings ascend from left to right, as HLOOKUP with TRUE requires: "B" sorts after "Axles"
  // and before "Bearings", so the lookup settles on "Axles".
  book.Put("G1", std::u16string(u"Axles"));
  book.Put("H1", std::u16string(u"Bearings"));
  book.Put("I1", std::u16string(u"Bolts"));
  book.Put("G2", 4.0);
  book.Put("H2", 4.0);
  book.Put("I2", 9.0);
  // Z100 lies outside every range in the table, whole column A:A and whole rows 1:2 included; a
  // formula placed inside one of them would refer to itself. If the text does not parse, Formula
  // reports it and returns, and this test runs on with Z100 unset.
  book.Formula("Z100", GetParam().formula);
  // Get only reads what the sheet holds, so the recalculation comes between setting the formula
  // and reading its result.
  book.calculation.Recalculate();
  // Numbers are compared as text of 15 significant digits, so differences in the last bits of a
  // double pass, and PI() is expected as 3.14159265358979.
  EXPECT_EQ(Shown(book.Get("Z100")), GetParam().expected);
}

// No name generator is given, so the tests are numbered from 0 by their place in the table; a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, FormulaValue, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace formula::testing
