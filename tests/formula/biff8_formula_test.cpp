// Formulas read back from the tokens of Excel 97 files: what the server writes reads back as
// the formula that was written, tokens of other writers (their attributes, cached areas, a
// missing pair of parentheses) read as they mean, and what the engine does not read gives none.
#include <gtest/gtest.h>

#include <vector>

#include "formula/biff8_formula.h"
#include "formula/biff8_tokens.h"
#include "formula/parse_formula.h"
#include "formula/print_formula.h"
#include "formula/file_functions.h"
#include "function_table.h"

namespace formula {
namespace {

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Entry 0 names "My data", entry 1 "Sheet2"; entry 2 lies outside the workbook.
std::optional<std::u16string> SheetOf(std::uint16_t entry) {
  if (entry == 0) return u"My data";
  if (entry == 1) return u"Sheet2";
  return std::nullopt;
}

std::u16string Read(const std::vector<std::uint8_t>& tokens, int row = 4, int column = 2) {
  std::optional<Formula> formula = FormulaOfBiff8Tokens(tokens, row, column, SheetOf);
  return formula ? PrintFormula(*formula, ReferenceStyle::kA1, row, column) : u"(none)";
}

struct Written {
  const char16_t* typed;
  const char16_t* read;  // null: as typed
};

void PrintTo(const Written& c, std::ostream* os) { *os << Narrow(c.typed); }

// Every formula stands in C5.
constexpr Written kWritten[] = {
    {u"=SUM(A1:B2)", nullptr},
    {u"=$A$1+A$2+$A3+B7", nullptr},
    {u"=A:A", nullptr},
    {u"=$B:$D", nullptr},
    {u"=2:3", nullptr},
    {u"=SUM('My data'!A1:A4)*2", nullptr},
    {u"=Sheet2!$B$3-'My data'!C:C", nullptr},
    {u"=IF(A1>10,\"big\",\"small\")", nullptr},
    {u"=IFERROR(1/0,-1)", u"=IF(ISERROR(1/0),-1,1/0)"},
    {u"=-A2%+2^3^2", nullptr},
    {u"=(1+2)*3-(4-5)", nullptr},
    {u"=1-(2-3)", nullptr},
    {u"=\"say \"\"hi\"\"\"&\"\u4E2D\"", nullptr},
    {u"=#N/A", nullptr},
    {u"=TRUE<>FALSE", nullptr},
    {u"=IF(A1,,)", nullptr},
    {u"=SUM(D2:E2 E1:E2)", nullptr},
    {u"=SUM((A1,C3))", nullptr},
    {u"=1.5+65536+0.1", nullptr},
    {u"=NOW()-TODAY()", nullptr},
    {u"=STDEV(A1:A3)+SIN(PI())", nullptr},
    {u"=A1<=B1", nullptr},
};

class WrittenTokens : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenTokens, ReadBackAsTheFormulaWritten) {
  const Written& c = GetParam();
  std::optional<Formula> typed = ParseFormula(c.typed, ReferenceStyle::kA1, 4, 2).formula;
  ASSERT_TRUE(typed);
  SheetIndexOf index = [](std::u16string_view name) -> std::optional<int> {
    if (name == u"My data") return 0;
    if (name == u"Sheet2") return 1;
    return std::nullopt;
  };
  std::vector<std::uint8_t> tokens = Biff8Tokens(*typed, 4, 2, index);
  EXPECT_EQ(Narrow(Read(tokens)), Narrow(c.read ? c.read : c.typed));
  EXPECT_EQ(FormulaOfBiff8Tokens(tokens, 4, 2, SheetOf)->volatileFunctions, typed->volatileFunctions);
}

INSTANTIATE_TEST_SUITE_P(Formulas, WrittenTokens, ::testing::ValuesIn(kWritten));

struct Foreign {
  const char* what;
  std::vector<std::uint8_t> tokens;
  const char16_t* read;
};

void PrintTo(const Foreign& c, std::ostream* os) { *os << c.what; }

class ForeignTokens : public ::testing::TestWithParam<Foreign> {};

TEST_P(ForeignTokens, ReadAsTheyMean) { EXPECT_EQ(Narrow(Read(GetParam().tokens)), Narrow(GetParam().read)); }

// ptgRefV A1 relative, ptgAreaV, ptgInt, the sum attribute, spaces and the jumps of IF.
const Foreign kForeign[] = {
    {"sum attribute", {0x25, 0, 0, 2, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}, u"=SUM(A1:A3)"},
    {"space and volatile attributes", {0x19, 0x01, 0, 0, 0x19, 0x40, 0x00, 1, 0x1E, 1, 0}, u"=1"},
    {"if with its jumps",
     {0x44, 0, 0, 0, 0xC0, 0x19, 0x02, 4, 0, 0x1E, 1, 0, 0x19, 0x08, 3, 0, 0x1E, 2, 0, 0x19, 0x08, 3, 0, 0x42, 3, 1, 0},
     u"=IF(A1,1,2)"},
    {"choose with its jump table",
     {0x1E, 1, 0, 0x19, 0x04, 1, 0, 4, 0, 8, 0, 0x1E, 7, 0, 0x1E, 8, 0, 0x42, 3, 100, 0},
     u"=CHOOSE(1,7,8)"},
    {"cached area before a union",
     {0x29, 15, 0, 0x24, 0, 0, 0, 0xC0, 0x24, 2, 0, 2, 0xC0, 0x10, 0x42, 1, 4, 0},
     u"=SUM((A1,C3))"},
    {"operands without the parentheses they need", {0x1E, 1, 0, 0x1E, 2, 0, 0x03, 0x1E, 3, 0, 0x05}, u"=(1+2)*3"},
    {"a right operand of the same precedence", {0x1E, 1, 0, 0x1E, 2, 0, 0x1E, 3, 0, 0x04, 0x04}, u"=1-(2-3)"},
    {"reference to a sheet outside the workbook", {0x3A, 2, 0, 0, 0, 0, 0xC0}, u"=#REF!"},
    {"deleted references", {0x2A, 0, 0, 0, 0, 0x1E, 1, 0, 0x03, 0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0x03}, u"=#REF!+1+#REF!"},
    {"8-bit text", {0x17, 2, 0, 'h', 'i'}, u"=\"hi\""},
    {"array class of a reference", {0x64, 0, 0, 1, 0xC0}, u"=B1"},
    {"shared formula", {0x01, 0, 0, 0, 0}, u"(none)"},
    {"defined name", {0x23, 1, 0, 0, 0}, u"(none)"},
    {"function of no known number", {0x21, 0xFF, 0x01}, u"(none)"},
    {"a function of varying count called as fixed", {0x21, 1, 0}, u"(none)"},
    {"too few operands", {0x1E, 1, 0, 0x03}, u"(none)"},
    {"two operands left over", {0x1E, 1, 0, 0x1E, 2, 0}, u"(none)"},
    {"nothing", {}, u"(none)"},
    {"cut short", {0x1F, 0, 0, 0}, u"(none)"},
    {"error of no known code", {0x1C, 0x99}, u"(none)"},
    {"choose table cut short", {0x1E, 1, 0, 0x19, 0x04, 200, 0}, u"(none)"},
};

INSTANTIATE_TEST_SUITE_P(Tokens, ForeignTokens, ::testing::ValuesIn(kForeign));

// Each function the engine calculates has its number in files, with the count of arguments a
// fixed call takes; IFERROR, which Excel 97 lacks, is written as IF(ISERROR(…)).
TEST(FileFunctions, EveryFunctionOfTheEngineHasItsFileNumber) {
  for (auto group : {AggregateFunctions(), LogicalFunctions(), MathFunctions(), TextFunctions(), DateFunctions(), LookupFunctions()}) {
    for (const FunctionInfo& info : group) {
      if (info.name == u"IFERROR") continue;
      SCOPED_TRACE(Narrow(info.name));
      const FileFunction* function = FileFunctionNamed(info.name);
      ASSERT_NE(function, nullptr);
      EXPECT_EQ(FileFunctionNumbered(function->number), function);
      if (function->fixedArguments != kVariableArguments) {
        EXPECT_EQ(info.minArguments, function->fixedArguments);
        EXPECT_EQ(info.maxArguments, function->fixedArguments);
      }
    }
  }
}

}  // namespace
}  // namespace formula
