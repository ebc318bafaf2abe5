/*
 * Divides a sheet's used range into printed pages. LayOutPages takes the range from UsedRangeOf,
 * asks FrameOf for the room on the paper in unscaled sheet points, then cuts columns and rows
 * separately and pairs the resulting blocks. Both directions go through Lines, so the rules for
 * titles and oversized lines hold for widths and heights alike. An empty range ends the work
 * before a frame is computed.
 */
#include "page_layout.h"

#include <algorithm>
#include <optional>

#include "page_metrics.h"

namespace preview {
namespace {

// The lines (rows or columns) of one direction, the room a page has for them, and the titles
// that print first on each page that starts after them.
struct Lines {
  int count = 0;
  double room = 0;  // points for the lines of one page
  LinePoints points;
  std::optional<xls::LineSpan> titles;
  double titlesExtent = 0;
};

// Lines from `first` that fit beside the titles the page repeats: at least one.
int LinesFitting(const Lines& lines, int first) {
  const double room = lines.titles && first > lines.titles->last ? lines.room - lines.titlesExtent : lines.room;
  int taken = 0;
  for (double used = 0; first + taken < lines.count; ++taken) {
    used += lines.points(first + taken);
    // The first line goes in even when it alone exceeds the room, so Cut moves on by at least one
    // line each time.
    if (taken > 0 && used > room) break;
  }
  return std::max(taken, 1);
}

std::vector<std::pair<int, int>> Cut(const Lines& lines) {
  std::vector<std::pair<int, int>> blocks;
  for (int first = 0; first < lines.count;) {
    int count = LinesFitting(lines, first);
    blocks.emplace_back(first, count);
    first += count;
  }
  return blocks;
}

}  // namespace

UsedRange UsedRangeOf(const xls::SheetData& sheet) {
  UsedRange range;
  for (const auto& [ref, value] : sheet.cells) {
    if (std::holds_alternative<std::monostate>(value)) continue;
    range.rows = std::max(range.rows, ref.row + 1);
    range.columns = std::max(range.columns, ref.column + 1);
  }
  if (range.empty()) return range;
  for (const xls::CellBlock& merged : sheet.layout.merged) {
    // An area that starts outside the range does not widen it; one that starts inside extends it
    // to its last row and column.
    if (merged.firstRow >= range.rows || merged.firstColumn >= range.columns) continue;
    range.rows = std::max(range.rows, merged.lastRow + 1);
    range.columns = std::max(range.columns, merged.lastColumn + 1);
  }
  return range;
}

PageFrame FrameOf(const xls::SheetData& sheet) {
  const xls::PageSetup& setup = sheet.layout.pageSetup;
  xls::PaperSize paper = xls::PaperOf(setup.paperSize).value_or(*xls::PaperOf(xls::kPaperLetter));
  if (setup.orientation == xls::PageOrientation::kLandscape) std::swap(paper.width, paper.height);
  PageFrame frame{paper.width, paper.height, setup.zoom / 100.0, 0, 0};
  const double width = paper.width - setup.leftMargin - setup.rightMargin;
  const double height = paper.height - setup.topMargin - setup.bottomMargin;
  if (setup.fitToPages) {
    // The largest scale up to 100 % at which the used range takes no more pages than asked.
    const UsedRange range = UsedRangeOf(sheet);
    const SheetMetrics metrics(sheet);
    double scale = 1;
    if (setup.fitWide > 0) scale = std::min(scale, setup.fitWide * width / metrics.ColumnsWidth(0, range.columns));
    if (setup.fitTall > 0) scale = std::min(scale, setup.fitTall * height / metrics.RowsHeight(0, range.rows));
    // The lower bound wins over the page counts asked for, so a very large sheet can still take
    // more pages.
    frame.scale = std::clamp(scale, xls::kMinZoom / 100.0, 1.0);
  }
  // Paper points become sheet points: 468 points of paper at scale 0.5 hold 936 points of columns.
  frame.roomWidth = width / frame.scale;
  frame.roomHeight = height / frame.scale;
  return frame;
}

std::vector<PrintPage> LayOutPages(const xls::SheetData& sheet) {
  std::vector<PrintPage> pages;
  const UsedRange range = UsedRangeOf(sheet);
  if (range.empty()) return pages;
  const PageFrame frame = FrameOf(sheet);
  const SheetMetrics metrics(sheet);
  const xls::PageSetup& setup = sheet.layout.pageSetup;
  // The lambdas hold `metrics` by reference, so it has to outlive both Lines.
  Lines rows{range.rows, frame.roomHeight, [&](int row) { return metrics.RowHeight(row); }, setup.titleRows,
             metrics.TitleRowsHeight()};
  Lines columns{range.columns, frame.roomWidth, [&](int column) { return metrics.ColumnWidth(column); },
                setup.titleColumns, metrics.TitleColumnsWidth()};
  for (auto [firstColumn, columnCount] : Cut(columns)) {
    for (auto [firstRow, rowCount] : Cut(rows)) {
      pages.push_back({static_cast<int>(pages.size()) + 1, firstRow, rowCount, firstColumn, columnCount});
    }
  }
  return pages;
}

}  // namespace preview
