#include "mask_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace numtext {

namespace {

struct SectionCase {
  const char* name;
  std::string mask;
  long double value;
  std::string section;
  long double formatted;
};

class SelectMaskSectionTable : public testing::TestWithParam<SectionCase> {};

TEST_P(SelectMaskSectionTable, ChoosesSection) {
  const SectionCase& c = GetParam();
  const SelectedMaskSection selected = SelectMaskSection(c.mask, c.value);
  EXPECT_EQ(std::string(selected.section), c.section);
  if (std::isnan(c.formatted)) {
    EXPECT_TRUE(std::isnan(selected.value));
  } else {
    EXPECT_EQ(selected.value, c.formatted);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SelectMaskSectionTable,
    testing::Values(SectionCase{"PositiveTakesFirst", "#;(#);\"zero\"", 5, "#", 5},
                    SectionCase{"NegativeTakesSecondWithMagnitude", "#;(#);\"zero\"", -5, "(#)", 5},
                    SectionCase{"ZeroTakesThird", "#;(#);\"zero\"", 0, "\"zero\"", 0},
                    SectionCase{"NegativeZeroIsZero", "#;(#);z", -0.0L, "z", 0},
                    SectionCase{"EmptySecondKeepsSign", "#;;\"z\"", -12, "#", -12},
                    SectionCase{"MissingThirdGivesFirstForZero", "#;(#)", 0, "#", 0},
                    SectionCase{"EmptyThirdGivesFirstForZero", "0;(0);", 0, "0", 0},
                    SectionCase{"EmptyFirst", ";#", 5, "", 5}, SectionCase{"SecondAfterEmptyFirst", ";#", -5, "#", 5},
                    SectionCase{"QuotedSeparator", "\"a;b\"#;x", 5, "\"a;b\"#", 5},
                    SectionCase{"UnterminatedQuoteRunsToTheEnd", "\"a;b", -5, "\"a;b", -5},
                    SectionCase{"EscapedSeparator", "\\;#;(#)", -1, "(#)", 1},
                    SectionCase{"BackslashInsideQuotesIsOrdinary", "\"\\\";#", -1, "#", 1},
                    SectionCase{"StopsAtTheThirdSeparator", "a;b;c;d;e", 0, "c", 0},
                    SectionCase{"NotANumberTakesSecond", "p;n", std::numeric_limits<long double>::quiet_NaN(), "n",
                                std::numeric_limits<long double>::quiet_NaN()}),
    [](const testing::TestParamInfo<SectionCase>& instance) { return std::string(instance.param.name); });

}  // namespace

}  // namespace numtext
