// Formulas read as typed and printed back as the application shows them, in both reference
// styles, and the texts that are no formula.
#include <gtest/gtest.h>

#include "formula/parse_formula.h"
#include "formula/print_formula.h"

namespace formula {
namespace {

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

struct Printed {
  const char16_t* typed;
  ReferenceStyle style;
  const char16_t* a1;
  const char16_t* r1c1;
};

void PrintTo(const Printed& c, std::ostream* os) { *os << Narrow(c.typed); }

// Every formula stands in B2.
constexpr Printed kPrinted[] = {
    {u"=sum(a1:b2)", ReferenceStyle::kA1, u"=SUM(A1:B2)", u"=SUM(R[-1]C[-1]:RC)"},
    {u"=$A$1+a$1+$a1", ReferenceStyle::kA1, u"=$A$1+A$1+$A1", u"=R1C1+R1C[-1]+R[-1]C1"},
    {u"= 1 +  2 ", ReferenceStyle::kA1, u"= 1 +  2 ", u"= 1 +  2 "},
    {u"=SUM( A1 , B1 )", ReferenceStyle::kA1, u"=SUM( A1 , B1 )", u"=SUM( R[-1]C[-1] , R[-1]C )"},
    {u"=A:A", ReferenceStyle::kA1, u"=A:A", u"=C[-1]"},
    {u"=$A:$C", ReferenceStyle::kA1, u"=$A:$C", u"=C1:C3"},
    {u"=1:3", ReferenceStyle::kA1, u"=1:3", u"=R[-1]:R[1]"},
    {u"='My sheet'!A1+Sheet2!$B$3", ReferenceStyle::kA1, u"='My sheet'!A1+Sheet2!$B$3",
     u"='My sheet'!R[-1]C[-1]+Sheet2!R3C2"},
    {u"='it''s'!A1", ReferenceStyle::kA1, u"='it''s'!A1", u"='it''s'!R[-1]C[-1]"},
    {u"=1.50+1e3", ReferenceStyle::kA1, u"=1.5+1000", u"=1.5+1000"},
    {u"=\"say \"\"hi\"\"\"", ReferenceStyle::kA1, u"=\"say \"\"hi\"\"\"", u"=\"say \"\"hi\"\"\""},
    {u"=#n/a&true", ReferenceStyle::kA1, u"=#N/A&TRUE", u"=#N/A&TRUE"},
    {u"=-a1%", ReferenceStyle::kA1, u"=-A1%", u"=-R[-1]C[-1]%"},
    {u"=IF(A1,,)", ReferenceStyle::kA1, u"=IF(A1,,)", u"=IF(R[-1]C[-1],,)"},
    {u"=A1:B2 B1:C2", ReferenceStyle::kA1, u"=A1:B2 B1:C2", u"=R[-1]C[-1]:RC R[-1]C:RC[1]"},
    {u"=SUM((A1,C3))", ReferenceStyle::kA1, u"=SUM((A1,C3))", u"=SUM((R[-1]C[-1],R[1]C[1]))"},
    {u"=foo(1)+bar", ReferenceStyle::kA1, u"=FOO(1)+bar", u"=FOO(1)+bar"},
    {u"=r1c1+rc[-1]", ReferenceStyle::kR1C1, u"=$A$1+A2", u"=R1C1+RC[-1]"},
    {u"=SUM(R[-1]:R[1])+C", ReferenceStyle::kR1C1, u"=SUM(1:3)+B:B", u"=SUM(R[-1]:R[1])+C"},
    {u"=ROUND(R2C[2],0)", ReferenceStyle::kR1C1, u"=ROUND(D$2,0)", u"=ROUND(R2C[2],0)"},
    // A reference whose sheet was deleted, as the application shows it and takes it back.
    {u"=#ref!a1+SUM(#REF!$B$2:C3)", ReferenceStyle::kA1, u"=#REF!A1+SUM(#REF!$B$2:C3)",
     u"=#REF!R[-1]C[-1]+SUM(#REF!R2C2:R[1]C[1])"},
    {u"=#REF!+1", ReferenceStyle::kA1, u"=#REF!+1", u"=#REF!+1"},
    // Sheet names that read as addresses are quoted, others of letters and digits are not.
    {u"='A1'!A1+'r2c3'!A1+'R'!A1+'XFD9'!A1+ABCD1!A1+Sheet1!A1", ReferenceStyle::kA1,
     u"='A1'!A1+'r2c3'!A1+'R'!A1+'XFD9'!A1+ABCD1!A1+Sheet1!A1",
     u"='A1'!R[-1]C[-1]+'r2c3'!R[-1]C[-1]+'R'!R[-1]C[-1]+'XFD9'!R[-1]C[-1]+ABCD1!R[-1]C[-1]+Sheet1!R[-1]C[-1]"},
};

class PrintedBack : public ::testing::TestWithParam<Printed> {};

TEST_P(PrintedBack, InBothStyles) {
  ParseResult parsed = ParseFormula(GetParam().typed, GetParam().style, 1, 1);
  ASSERT_TRUE(parsed.formula) << Narrow(parsed.problem);
  EXPECT_EQ(Narrow(PrintFormula(*parsed.formula, ReferenceStyle::kA1, 1, 1)), Narrow(GetParam().a1));
  EXPECT_EQ(Narrow(PrintFormula(*parsed.formula, ReferenceStyle::kR1C1, 1, 1)), Narrow(GetParam().r1c1));
}

INSTANTIATE_TEST_SUITE_P(Table, PrintedBack, ::testing::ValuesIn(kPrinted));

// A formula filled down keeps its relative references relative: one parsed in B2 reads as
// A2 in B3, and one that would leave the sheet shows #REF!.
TEST(PrintedBack, RelativeReferencesFollowTheirCell) {
  ParseResult parsed = ParseFormula(u"=A1+$A$1", ReferenceStyle::kA1, 1, 1);
  ASSERT_TRUE(parsed.formula);
  EXPECT_EQ(Narrow(PrintFormula(*parsed.formula, ReferenceStyle::kA1, 2, 1)), "=A2+$A$1");
  EXPECT_EQ(Narrow(PrintFormula(*parsed.formula, ReferenceStyle::kA1, 0, 1)), "=#REF!+$A$1");
}

TEST(Malformed, FormulasAreRefusedWithAReason) {
  const char16_t* malformed[] = {u"=1+",   u"=SUM(1", u"=(1",    u"=\"abc", u"=)",          u"=1+*2",
                                 u"=#FOO!", u"=A1:",   u"=Sheet1!", u"=PI(1)", u"=ROUND(1)",   u"=1 2 (",
                                 u"='a'A1", u"=1..2",  u"=2a",      u"=SUM(A1;B1)"};
  for (const char16_t* text : malformed) {
    ParseResult parsed = ParseFormula(text, ReferenceStyle::kA1, 0, 0);
    EXPECT_FALSE(parsed.formula) << Narrow(text);
    EXPECT_NE(parsed.problem.find(u"The formula contains an error"), std::u16string::npos) << Narrow(text);
  }
  // In A1 style R0C1 and IV65537, past the last row, are names, which give #NAME?.
  for (const char16_t* name : {u"=R0C1", u"=IV65537"}) EXPECT_TRUE(ParseFormula(name, ReferenceStyle::kA1, 0, 0).formula);
}

TEST(Malformed, OnlyATextBeginningWithEqualsIsAFormula) {
  EXPECT_TRUE(IsFormulaText(u"=1"));
  for (const char16_t* text : {u"", u"=", u" =1", u"1=1", u"'=1"}) EXPECT_FALSE(IsFormulaText(text)) << Narrow(text);
}

}  // namespace
}  // namespace formula
