#include "mask_compile.h"

#include <gtest/gtest.h>

#include <string>

namespace numtext {

namespace {

// The items in a compact form: a literal as itself, an optional place as
// '#', a padded place as '[' and its pad.
std::string DescribeItems(const MaskTemplate& compiled) {
  std::string described;
  for (int i = 0; i < compiled.itemCount; ++i) {
    const MaskItem& item = compiled.items[i];
    switch (item.kind) {
      case MaskItemKind::kLiteral:
        described += item.shown;
        break;
      case MaskItemKind::kOptionalPlace:
        described += '#';
        break;
      case MaskItemKind::kPaddedPlace:
        described += '[';
        described += item.pad;
        break;
    }
  }
  return described;
}

struct CompileCase {
  const char* name;
  std::string section;
  std::string items;
  int integerPlaces, fractionPlaces, exponentPlaces, zeroPlaces;
  bool grouping, percent;
  ExponentMode exponentMode;
  int exponentSplit;
};

class CompileMaskSectionTable : public testing::TestWithParam<CompileCase> {};

TEST_P(CompileMaskSectionTable, GivesTemplate) {
  const CompileCase& c = GetParam();
  const MaskTemplate compiled = CompileMaskSection(c.section);
  EXPECT_EQ(DescribeItems(compiled), c.items);
  EXPECT_EQ(compiled.integerPlaces, c.integerPlaces);
  EXPECT_EQ(compiled.fractionPlaces, c.fractionPlaces);
  EXPECT_EQ(compiled.exponentPlaces, c.exponentPlaces);
  EXPECT_EQ(compiled.zeroPlaces, c.zeroPlaces);
  EXPECT_EQ(compiled.grouping, c.grouping);
  EXPECT_EQ(compiled.percent, c.percent);
  EXPECT_EQ(compiled.exponentMode, c.exponentMode);
  if (c.exponentMode != ExponentMode::kNone) {
    EXPECT_EQ(compiled.exponentSplit, c.exponentSplit);
  }
}

constexpr ExponentMode kNone = ExponentMode::kNone;
constexpr ExponentMode kPlus = ExponentMode::kPlus;
constexpr ExponentMode kMinus = ExponentMode::kMinus;

INSTANTIATE_TEST_SUITE_P(
    Rows, CompileMaskSectionTable,
    testing::Values(
        CompileCase{"Currency", "$#,.00", "$#.[0[0", 1, 2, 0, 2, true, false, kNone, 0},
        CompileCase{"GroupingInsideIntegerPlaces", "#,##0.00", "###[0.[0[0", 4, 2, 0, 3, true, false, kNone, 0},
        CompileCase{"FillPadsLaterPlaces", "*x#,###", "[x[x[x[x[x[x", 6, 0, 0, 0, true, false, kNone, 0},
        CompileCase{"StarAtTheEndIsLiteral", "#*", "#*", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"SecondPointIsLiteral", "0.0.0", "[0.[0.[0", 1, 2, 0, 3, false, false, kNone, 0},
        CompileCase{"CommaWithoutPlaceIsLiteral", ",#", ",#", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"PercentAfterPlaceOnly", "%0%%", "[0%", 1, 0, 0, 1, false, true, kNone, 0},
        CompileCase{"ExponentPlus", "0.00E+00", "[0.[0[0E[0[0", 1, 2, 2, 3, false, false, kPlus, 5},
        CompileCase{"ExponentMinus", "#e-#", "#e#", 1, 0, 1, 0, false, false, kMinus, 2},
        CompileCase{"ExponentWithoutPlacesTurnsOff", "0E+", "[0E", 1, 0, 0, 1, false, false, kNone, 0},
        CompileCase{"ExponentBeforeAnyPlaceIsIgnored", "E+0", "+[0", 1, 0, 0, 1, false, false, kNone, 0},
        CompileCase{"ExponentWithoutSignStartsNothing", "0E0", "[0E[0", 2, 0, 0, 2, false, false, kNone, 0},
        CompileCase{"NoGroupingOrZerosInTheExponent", "0E+0,0", "[0E[0,[0", 1, 0, 2, 1, false, false, kPlus, 2},
        CompileCase{"QuotedRunAndEscape", "\"a;b\"\\c#", "a;bc#", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"UnterminatedQuote", "#\"ab", "#ab", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"BackslashAtTheEndIsIgnored", "#\\", "#", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"OtherLettersAreIgnored", "abc#xyz", "#", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"LiteralCharacters", "-+()$ #", "-+()$ #", 1, 0, 0, 0, false, false, kNone, 0},
        CompileCase{"IgnoredCharacterEndsTheAfterPlaceRun", "#a,", "#,", 1, 0, 0, 0, false, false, kNone, 0}),
    [](const testing::TestParamInfo<CompileCase>& instance) { return std::string(instance.param.name); });

TEST(CompileMaskSection, CompilesAtMostTheFirstFiveThousandCharacters) {
  const MaskTemplate compiled = CompileMaskSection(std::string(6000, '0') + ".00");
  EXPECT_EQ(compiled.itemCount, kMaxMaskItems);
  EXPECT_EQ(compiled.integerPlaces, kMaxMaskItems);
  EXPECT_EQ(compiled.fractionPlaces, 0);
}

}  // namespace

}  // namespace numtext
