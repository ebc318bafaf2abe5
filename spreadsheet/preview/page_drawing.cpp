#include "page_drawing.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "celltext/shown_text.h"
#include "page_metrics.h"
#include "page_setup.h"
#include "cell_painting.h"
#include "xls/utf8_text.h"

namespace preview {
namespace {

constexpr double kGridlineWidth = 0.5;

void ShowText(cairo_t* cr, const std::string& text, double x, double baseline) {
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
}

// Where the printed rows or columns of a page go: the titles first, unless the page starts
// within them, then the page's own, each at its offset from the first.
struct PrintedLines {
  std::vector<std::pair<int, double>> lines;  // line, offset in points
  double extent = 0;

  PrintedLines(const std::optional<xls::LineSpan>& titles, int first, int count, const LinePoints& points) {
    if (titles && first > titles->last) {
      for (int line = titles->first; line <= titles->last; ++line) Add(line, points(line));
    }
    for (int line = first; line < first + count; ++line) Add(line, points(line));
  }
  void Add(int line, double points) {
    lines.emplace_back(line, extent);
    extent += points;
  }
};

class PagePainter {
 public:
  PagePainter(cairo_t* cr, const xls::SheetData& sheet, const PrintPage& page)
      : cr_(cr),
        sheet_(sheet),
        metrics_(sheet),
        rows_(sheet.layout.pageSetup.titleRows, page.firstRow, page.rowCount,
              [this](int row) { return metrics_.RowHeight(row); }),
        columns_(sheet.layout.pageSetup.titleColumns, page.firstColumn, page.columnCount,
                 [this](int column) { return metrics_.ColumnWidth(column); }) {
    columnAt_.fill(-1);
    for (std::size_t i = 0; i < columns_.lines.size(); ++i) columnAt_[columns_.lines[i].first] = static_cast<int>(i);
  }

  double Width() const { return columns_.extent; }
  double Height() const { return rows_.extent; }

  // Every cell's edges, but none inside a merged area.
  void DrawGridlines() {
    cairo_save(cr_);
    cairo_set_line_width(cr_, kGridlineWidth);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    for (std::size_t r = 0; r < rows_.lines.size(); ++r) {
      for (std::size_t c = 0; c < columns_.lines.size(); ++c) {
        const double left = columns_.lines[c].second, top = rows_.lines[r].second;
        const double right = ColumnRight(c), bottom = RowBottom(r);
        if (r == 0 || !SameMergedArea(r - 1, c, r, c)) Line(left, top, right, top);
        if (c == 0 || !SameMergedArea(r, c - 1, r, c)) Line(left, top, left, bottom);
      }
    }
    Line(0, Height(), Width(), Height());
    Line(Width(), 0, Width(), Height());
    cairo_stroke(cr_);
    cairo_restore(cr_);
  }

  // Fills go under the gridlines, borders over them, texts over everything.
  void DrawFills() {
    ForEachPrintedCell([this](const CellBox& box, const xls::CellFormat& format) { PaintFill(cr_, box, format.fill); });
  }
  void DrawBorders() {
    ForEachPrintedCell([this](const CellBox& box, const xls::CellFormat& format) { PaintBorders(cr_, box, format); });
  }

  void DrawTexts() {
    for (std::size_t r = 0; r < rows_.lines.size(); ++r) {
      const int row = rows_.lines[r].first;
      const xls::CellRef first{static_cast<std::uint16_t>(row), 0};
      for (auto cell = sheet_.cells.lower_bound(first); cell != sheet_.cells.end() && cell->first.row == row; ++cell) {
        const int at = columnAt_[cell->first.column];
        if (at < 0) continue;
        DrawCell(r, static_cast<std::size_t>(at), cell->first, cell->second);
      }
    }
  }

 private:
  void Line(double x0, double y0, double x1, double y1) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
  }

  double RowBottom(std::size_t r) const {
    return r + 1 < rows_.lines.size() ? rows_.lines[r + 1].second : rows_.extent;
  }
  double ColumnRight(std::size_t c) const {
    return c + 1 < columns_.lines.size() ? columns_.lines[c + 1].second : columns_.extent;
  }

  // The merged area a cell starts, or the cell alone; cells merged under another print nothing.
  std::optional<CellBox> BoxOf(std::size_t r, std::size_t c) const {
    const int row = rows_.lines[r].first, column = columns_.lines[c].first;
    CellBox box{columns_.lines[c].second, ColumnRight(c), rows_.lines[r].second, RowBottom(r)};
    if (const xls::CellBlock* area = MergedAreaAt(row, column)) {
      const xls::CellBlock& merged = *area;
      if (row != merged.firstRow || column != merged.firstColumn) return std::nullopt;
      std::size_t lastC = c, lastR = r;
      while (lastC + 1 < columns_.lines.size() && columns_.lines[lastC + 1].first <= merged.lastColumn &&
             columns_.lines[lastC + 1].first == columns_.lines[lastC].first + 1)
        ++lastC;
      while (lastR + 1 < rows_.lines.size() && rows_.lines[lastR + 1].first <= merged.lastRow &&
             rows_.lines[lastR + 1].first == rows_.lines[lastR].first + 1)
        ++lastR;
      box.right = ColumnRight(lastC);
      box.bottom = RowBottom(lastR);
      return box;
    }
    return box;
  }

  const xls::CellBlock* MergedAreaAt(int row, int column) const {
    for (const xls::CellBlock& merged : sheet_.layout.merged) {
      if (row >= merged.firstRow && row <= merged.lastRow && column >= merged.firstColumn && column <= merged.lastColumn)
        return &merged;
    }
    return nullptr;
  }
  // Two printed cells next to each other in one merged area.
  bool SameMergedArea(std::size_t r0, std::size_t c0, std::size_t r1, std::size_t c1) const {
    const xls::CellBlock* area = MergedAreaAt(rows_.lines[r0].first, columns_.lines[c0].first);
    return area && area == MergedAreaAt(rows_.lines[r1].first, columns_.lines[c1].first) &&
           rows_.lines[r1].first - rows_.lines[r0].first <= 1 && columns_.lines[c1].first - columns_.lines[c0].first <= 1;
  }

  bool IsEmpty(int row, int column) const {
    const auto cell = sheet_.cells.find({static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)});
    if (cell != sheet_.cells.end() && !std::holds_alternative<std::monostate>(cell->second)) return false;
    return MergedAreaAt(row, column) == nullptr;
  }

  // A text runs on over the empty neighbours on either side, up to the page's edge.
  double OverflowRight(std::size_t r, std::size_t c, double right) const {
    const int row = rows_.lines[r].first;
    for (std::size_t next = c + 1; next < columns_.lines.size() && IsEmpty(row, columns_.lines[next].first); ++next) {
      right = ColumnRight(next);
    }
    return right;
  }
  double OverflowLeft(std::size_t r, std::size_t c, double left) const {
    const int row = rows_.lines[r].first;
    for (std::size_t before = c; before > 0 && IsEmpty(row, columns_.lines[before - 1].first); --before) {
      left = columns_.lines[before - 1].second;
    }
    return left;
  }

  // Each printed cell, or merged area, with its box and format.
  template <class Paint>
  void ForEachPrintedCell(Paint paint) {
    for (std::size_t r = 0; r < rows_.lines.size(); ++r) {
      for (std::size_t c = 0; c < columns_.lines.size(); ++c) {
        const xls::CellRef at{static_cast<std::uint16_t>(rows_.lines[r].first),
                              static_cast<std::uint8_t>(columns_.lines[c].first)};
        if (sheet_.formats.IndexAt(at) == 0) continue;
        if (const std::optional<CellBox> box = BoxOf(r, c)) paint(*box, sheet_.formats.At(at));
      }
    }
  }

  // The value as Range.Text gives it: under the cell's number format, in the colour of its
  // section, within the cell's width.
  void DrawCell(std::size_t r, std::size_t c, xls::CellRef at, const xls::CellValue& value) {
    const std::optional<CellBox> found = BoxOf(r, c);
    if (!found) return;
    const CellBox box = *found;
    const xls::CellFormat& format = sheet_.formats.At(at);
    const celltext::FormattedText formatted = celltext::FormatValue(value, format.number_format);
    xls::FontFormat font = format.font;
    if (formatted.color) font.color = *formatted.color;
    SelectCellFont(cr_, font);
    const std::string text = xls::Utf8FromUtf16(
        celltext::FittedText(formatted, celltext::MeasuredFont(format.font), celltext::TextRoom(box.width())));
    if (std::holds_alternative<double>(value)) {
      PaintText(cr_, box, box, text, ValueKind::kNumber, format);
    } else if (std::holds_alternative<std::u16string>(value)) {
      CellBox clip = box;
      if (!format.wrap && format.rotation == 0 && !MergedAreaAt(at.row, at.column)) {
        const Spill spill = SpillOf(format.horizontal);
        if (spill == Spill::kRight || spill == Spill::kBothWays) clip.right = OverflowRight(r, c, box.right);
        if (spill == Spill::kLeft || spill == Spill::kBothWays) clip.left = OverflowLeft(r, c, box.left);
      }
      PaintText(cr_, box, clip, text, ValueKind::kText, format);
    } else if (!std::holds_alternative<std::monostate>(value)) {
      PaintText(cr_, box, box, text, ValueKind::kBoolean, format);
    }
  }

  // Where a text on one level line wider than its cell runs on: away from the side it is
  // aligned to, both ways when centred; filled and justified texts stay in their cell.
  enum class Spill { kNone, kRight, kLeft, kBothWays };
  static Spill SpillOf(xls::HorizontalAlignment horizontal) {
    using enum xls::HorizontalAlignment;
    switch (horizontal) {
      case kGeneral:
      case kLeft: return Spill::kRight;
      case kRight: return Spill::kLeft;
      case kCenter: return Spill::kBothWays;
      default: return Spill::kNone;
    }
  }

  cairo_t* cr_;
  const xls::SheetData& sheet_;
  SheetMetrics metrics_;
  PrintedLines rows_, columns_;
  std::array<int, 256> columnAt_;  // the printed position of each column, -1 for none
};

// Left, centre and right parts of a header or footer on one baseline, between the margins.
void DrawBand(cairo_t* cr, const xls::HeaderFooter& band, const PrintedPageFacts& facts, double left, double right,
              double paperWidth, double baseline) {
  const std::string l = xls::Utf8FromUtf16(HeaderFooterText(band.left, facts));
  const std::string c = xls::Utf8FromUtf16(HeaderFooterText(band.center, facts));
  const std::string r = xls::Utf8FromUtf16(HeaderFooterText(band.right, facts));
  ShowText(cr, l, left, baseline);
  ShowText(cr, c, (paperWidth - TextWidth(cr, c)) / 2, baseline);
  ShowText(cr, r, paperWidth - right - TextWidth(cr, r), baseline);
}

}  // namespace

void DrawPage(cairo_t* cr, const SheetPage& printed) {
  const xls::SheetData& sheet = *printed.sheet;
  const PageFrame& frame = printed.frame;
  const PrintedPageFacts& facts = printed.facts;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  SelectCellFont(cr, xls::kDefaultCellFormat.font);
  // The font's own widths, unrounded, as AutoFit measures them.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  const xls::PageSetup& setup = sheet.layout.pageSetup;
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  DrawBand(cr, setup.header, facts, setup.leftMargin, setup.rightMargin, frame.paperWidth,
           setup.headerMargin + font.ascent);
  DrawBand(cr, setup.footer, facts, setup.leftMargin, setup.rightMargin, frame.paperWidth,
           frame.paperHeight - setup.footerMargin - font.descent);

  PagePainter painter(cr, sheet, printed.page);
  double left = setup.leftMargin, top = setup.topMargin;
  if (setup.centerHorizontally) left += (frame.roomWidth - painter.Width()) * frame.scale / 2;
  if (setup.centerVertically) top += (frame.roomHeight - painter.Height()) * frame.scale / 2;
  cairo_save(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, frame.scale, frame.scale);
  painter.DrawFills();
  if (setup.printGridlines) painter.DrawGridlines();
  painter.DrawBorders();
  painter.DrawTexts();
  cairo_restore(cr);
}

}  // namespace preview
