#include "page_drawing.h"

#include <string>
#include <utility>

#include "celltext/general_number_text.h"
#include "page_setup.h"
#include "xls/utf8_text.h"

namespace preview {
namespace {

// Room between a cell's edge and its text: 2 pixels at 96 dots per inch.
constexpr double kCellPadding = 1.5;
using celltext::GeneralNumberText;
using celltext::kGeneralMaxCharacters;

enum class Alignment { kLeft, kCentre, kRight };

// A horizontal stretch of the page and the row it lies in, in points.
struct CellBox {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Draws `text` on the cell's baseline (cells align their text to the bottom),
// clipped to the box.
void DrawCellText(cairo_t* cr, const std::string& text, const CellBox& box, Alignment alignment) {
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double width = TextWidth(cr, text);
  double x = box.left + kCellPadding;
  if (alignment == Alignment::kRight) x = box.right - kCellPadding - width;
  if (alignment == Alignment::kCentre) x = (box.left + box.right - width) / 2;
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
  cairo_clip(cr);
  cairo_move_to(cr, x, box.bottom - font.descent - kCellPadding / 2);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// Header and footer lines, centred across the paper.
void DrawCentredLine(cairo_t* cr, const std::string& text, double baseline) {
  cairo_move_to(cr, (kPaperWidth - TextWidth(cr, text)) / 2, baseline);
  cairo_show_text(cr, text.c_str());
}

// The General format gives up digits until the number fits its cell; in a
// column of default width even the shortest form of any number fits.
std::string FittingNumberText(cairo_t* cr, double value, double room) {
  std::string text = GeneralNumberText(value, kGeneralMaxCharacters);
  for (int characters = kGeneralMaxCharacters - 1;
       characters >= 1 && TextWidth(cr, text) > room; --characters) {
    std::string shorter = GeneralNumberText(value, characters);
    if (shorter.empty()) break;
    text = std::move(shorter);
  }
  return text;
}

bool IsEmpty(const xls::SheetData& sheet, int row, int column) {
  const auto cell = sheet.cells.find(
      {static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)});
  return cell == sheet.cells.end() || std::holds_alternative<std::monostate>(cell->second);
}

// A text runs on to the right over empty neighbours, up to the page's edge.
double OverflowRight(const xls::SheetData& sheet, const PrintPage& page, int row, int column,
                     double right) {
  for (int next = column + 1;
       next < page.firstColumn + page.columnCount && IsEmpty(sheet, row, next); ++next) {
    right += kColumnWidth;
  }
  return right;
}

void DrawCell(cairo_t* cr, const xls::SheetData& sheet, const PrintPage& page, int row,
              int column, const xls::CellValue& value) {
  CellBox box;
  box.left = kLeftMargin + (column - page.firstColumn) * kColumnWidth;
  box.right = box.left + kColumnWidth;
  box.top = kTopMargin + (row - page.firstRow) * kRowHeight;
  box.bottom = box.top + kRowHeight;
  if (const auto* number = std::get_if<double>(&value)) {
    DrawCellText(cr, FittingNumberText(cr, *number, kColumnWidth - 2 * kCellPadding), box,
                 Alignment::kRight);
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    box.right = OverflowRight(sheet, page, row, column, box.right);
    DrawCellText(cr, xls::Utf8FromUtf16(*text), box, Alignment::kLeft);
  } else if (const auto* truth = std::get_if<bool>(&value)) {
    DrawCellText(cr, *truth ? "TRUE" : "FALSE", box, Alignment::kCentre);
  }
}

}  // namespace

void DrawPage(cairo_t* cr, const xls::SheetData& sheet, const PrintPage& page) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);

  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  DrawCentredLine(cr, xls::Utf8FromUtf16(sheet.name), kHeaderMargin + font.ascent);
  DrawCentredLine(cr, "Page " + std::to_string(page.number),
                  kPaperHeight - kFooterMargin - font.descent);

  const xls::CellRef first{static_cast<std::uint16_t>(page.firstRow), 0};
  for (auto cell = sheet.cells.lower_bound(first);
       cell != sheet.cells.end() && cell->first.row < page.firstRow + page.rowCount; ++cell) {
    const int column = cell->first.column;
    if (column < page.firstColumn || column >= page.firstColumn + page.columnCount) continue;
    DrawCell(cr, sheet, page, cell->first.row, column, cell->second);
  }
}

}  // namespace preview
