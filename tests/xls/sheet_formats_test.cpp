// The table of a sheet's distinct formats and each cell's place in it.
#include <gtest/gtest.h>

#include "xls/sheet_formats.h"

namespace xls::testing {
namespace {

// A format of its own for each `n`, none of them the default.
CellFormat Numbered(int n) {
  CellFormat format;
  // Heights stay distinct while 1000 + n fits in 16 bits, that is for n up to 64535. The tests go
  // no higher than 9999, which gives 10999.
  format.font.height = static_cast<std::uint16_t>(1000 + n);
  return format;
}

TEST(SheetFormats, EqualFormatsShareOneIndexAndCellsStartWithTheDefault) {
  SheetFormats formats;
  CellFormat bold;
  bold.font.bold = true;
  std::uint16_t first = formats.Intern(bold).value();
  EXPECT_EQ(formats.Intern(bold), first);
  EXPECT_EQ(formats.Intern(CellFormat{}), 0);
  // The default takes index 0 from the start, so one new format makes two entries, and interning
  // the default or `bold` again adds none.
  EXPECT_EQ(formats.size(), 2u);

  // The first cell, the last one a sheet has (row 65536, column IV) and one in between.
  const CellRef cells[] = {{0, 0}, {65535, 255}, {70, 3}};
  for (CellRef at : cells) {
    EXPECT_EQ(formats.IndexAt(at), 0);
    formats.Assign(at, first);
    EXPECT_TRUE(formats.At(at).font.bold);
  }
  EXPECT_EQ(formats.IndexAt({70, 2}), 0) << "a neighbour keeps the default";
  EXPECT_EQ(formats.IndexAt({71, 3}), 0);
  // A row is kept only as far as its last assigned column: column 3 makes four entries, 0 to 3. A
  // row never assigned to is empty.
  EXPECT_EQ(formats.Row(70).size(), 4u);
  EXPECT_TRUE(formats.Row(71).empty());
}

TEST(SheetFormats, DroppingTheFormatsNoCellHasMakesRoom) {
  SheetFormats formats;
  // The default stands at 0, so `indexes[i]` is the index of Numbered(i). It also counts towards
  // kMaxFormats, which is why the loop adds one format fewer.
  std::vector<std::uint16_t> indexes = {0};
  for (int i = 1; i < static_cast<int>(SheetFormats::kMaxFormats); ++i) indexes.push_back(formats.Intern(Numbered(i)).value());
  ASSERT_EQ(formats.size(), SheetFormats::kMaxFormats);
  // Every format on a cell of its own, then the first half given back to the default.
  for (std::uint16_t i = 1; i < indexes.size(); ++i) formats.Assign({i, 1}, indexes[i]);
  // Frees rows 1 to 1999, so 1999 formats are left without a cell. That alone makes no room:
  // Intern still refuses until DropUnused runs.
  for (std::uint16_t i = 1; i < 2000; ++i) formats.Assign({i, 1}, 0);

  EXPECT_EQ(formats.Intern(Numbered(9999)), std::nullopt) << "full";
  formats.DropUnused();
  std::optional<std::uint16_t> fresh = formats.Intern(Numbered(9999));
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(formats.size(), SheetFormats::kMaxFormats - 1999 + 1);
  // DropUnused renumbers what stays, so `indexes` is out of date from here on and the cells are
  // compared by format, not by number.
  for (std::uint16_t i = 2000; i < indexes.size(); ++i) {
    ASSERT_EQ(formats.At({i, 1}), Numbered(i)) << "row " << i << " keeps its format under its new number";
  }
  EXPECT_EQ(formats.At({5, 1}), CellFormat{});
  EXPECT_EQ(formats.Intern(Numbered(3000)), formats.IndexAt({3000, 1}));
  EXPECT_EQ(formats[*fresh], Numbered(9999));
}

TEST(SheetFormats, ATableFullOfFormatsInUseTakesNoMore) {
  SheetFormats formats;
  for (int i = 1; i < static_cast<int>(SheetFormats::kMaxFormats); ++i) {
    formats.Assign({static_cast<std::uint16_t>(i), 0}, formats.Intern(Numbered(i)).value());
  }
  // Each format has a cell, so there is nothing to drop and the table stays full.
  formats.DropUnused();
  EXPECT_EQ(formats.Intern(Numbered(9999)), std::nullopt);
  EXPECT_EQ(formats.size(), SheetFormats::kMaxFormats);
  EXPECT_EQ(formats.Intern(Numbered(17)), formats.IndexAt({17, 0})) << "a known format still has its index";
}

}  // namespace
}  // namespace xls::testing
