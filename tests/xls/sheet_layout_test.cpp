// Column widths as the application keeps them: a width takes whole pixels, and what a column
// shows is the width of those pixels.
#include <gtest/gtest.h>

#include "xls/sheet_layout.h"

namespace xls::testing {
namespace {

struct WidthCase {
  double put;      // ColumnWidth as a script sets it
  int pixels;      // what the column takes at 96 dots per inch
  double shown;    // ColumnWidth read back
};

// 8.43 is the default (64 pixels, 48 points); below one character the padding shrinks; 255
// is the widest column.
constexpr WidthCase kWidths[] = {
    {8.43, 64, 8.43}, {10, 75, 10},   {10.3, 77, 10.29}, {1, 12, 1},       {0.5, 6, 0.5},
    {0.04, 0, 0},     {0, 0, 0},      {2.5, 23, 2.57},   {255, 1790, 255}, {0.95, 11, 0.92},
};

TEST(ColumnWidth, TakesWholePixelsAndShowsTheirWidth) {
  for (const WidthCase& c : kWidths) {
    EXPECT_EQ(ColumnPixels(c.put), c.pixels) << c.put;
    EXPECT_DOUBLE_EQ(SnappedColumnWidth(c.put), c.shown) << c.put;
  }
  EXPECT_DOUBLE_EQ(ColumnPoints(kStandardColumnWidth), 48);
}

// A width read back and put again stays what it is, so a saved and reopened sheet keeps its
// columns to the pixel.
TEST(ColumnWidth, ShownWidthIsStable) {
  for (int pixels = 0; pixels <= ColumnPixels(kMaxColumnWidth); ++pixels) {
    ASSERT_EQ(ColumnPixels(ColumnCharacters(pixels)), pixels) << pixels;
  }
}

}  // namespace
}  // namespace xls::testing
