#include "xlsx_formats.h"

#include "xls/utf8_text.h"

namespace xlsx {
namespace {

// Colours are red + 256 × green + 65536 × blue in the object model, 0xRRGGBB in libxlsxwriter.
lxw_color_t ColorOf(xls::Rgb color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

bool Chosen(xls::Rgb color) { return color != xls::kAutomaticColor; }

uint8_t UnderlineOf(xls::Underline underline) {
  switch (underline) {
    case xls::Underline::kNone: return LXW_UNDERLINE_NONE;
    case xls::Underline::kSingle: return LXW_UNDERLINE_SINGLE;
    case xls::Underline::kDouble: return LXW_UNDERLINE_DOUBLE;
    case xls::Underline::kSingleAccounting: return LXW_UNDERLINE_SINGLE_ACCOUNTING;
    case xls::Underline::kDoubleAccounting: return LXW_UNDERLINE_DOUBLE_ACCOUNTING;
  }
  return LXW_UNDERLINE_NONE;
}

uint8_t HorizontalOf(xls::HorizontalAlignment alignment) {
  switch (alignment) {
    case xls::HorizontalAlignment::kGeneral: return LXW_ALIGN_NONE;
    case xls::HorizontalAlignment::kLeft: return LXW_ALIGN_LEFT;
    case xls::HorizontalAlignment::kCenter: return LXW_ALIGN_CENTER;
    case xls::HorizontalAlignment::kRight: return LXW_ALIGN_RIGHT;
    case xls::HorizontalAlignment::kFill: return LXW_ALIGN_FILL;
    case xls::HorizontalAlignment::kJustify: return LXW_ALIGN_JUSTIFY;
    case xls::HorizontalAlignment::kCenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    case xls::HorizontalAlignment::kDistributed: return LXW_ALIGN_DISTRIBUTED;
  }
  return LXW_ALIGN_NONE;
}

uint8_t VerticalOf(xls::VerticalAlignment alignment) {
  switch (alignment) {
    case xls::VerticalAlignment::kTop: return LXW_ALIGN_VERTICAL_TOP;
    case xls::VerticalAlignment::kCenter: return LXW_ALIGN_VERTICAL_CENTER;
    case xls::VerticalAlignment::kBottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case xls::VerticalAlignment::kJustify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case xls::VerticalAlignment::kDistributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
  }
  return LXW_ALIGN_VERTICAL_BOTTOM;
}

// 0 to 90 degrees counterclockwise, 91 to 180 for 1 to 90 clockwise, or stacked letters; in
// libxlsxwriter -90 to 90 degrees, or 270 for stacked.
int16_t RotationOf(uint8_t rotation) {
  if (rotation == xls::kStackedLetters) return 270;
  return rotation <= 90 ? rotation : static_cast<int16_t>(90 - rotation);
}

// BorderLine and FillPattern are numbered as the files number them, and so are libxlsxwriter's.
void SetBorders(lxw_format* format, const xls::CellFormat& cell) {
  struct Side {
    const xls::BorderFormat& border;
    void (*line)(lxw_format*, uint8_t);
    void (*color)(lxw_format*, lxw_color_t);
  };
  for (const Side& side : {Side{cell.left, format_set_left, format_set_left_color},
                           Side{cell.right, format_set_right, format_set_right_color},
                           Side{cell.top, format_set_top, format_set_top_color},
                           Side{cell.bottom, format_set_bottom, format_set_bottom_color}}) {
    side.line(format, static_cast<uint8_t>(side.border.line));
    if (Chosen(side.border.color)) side.color(format, ColorOf(side.border.color));
  }
}

lxw_format* MakeFormat(lxw_workbook* book, const xls::CellFormat& cell) {
  lxw_format* format = workbook_add_format(book);
  if (!format) return nullptr;
  format_set_font_name(format, xls::Utf8FromUtf16(cell.font.name).c_str());
  format_set_font_size(format, cell.font.height / 20.0);
  if (cell.font.bold) format_set_bold(format);
  if (cell.font.italic) format_set_italic(format);
  format_set_underline(format, UnderlineOf(cell.font.underline));
  if (Chosen(cell.font.color)) format_set_font_color(format, ColorOf(cell.font.color));
  // libxlsxwriter's background is the cell's colour and its foreground the pattern's; it turns
  // them round itself for a solid fill, as the file wants.
  format_set_pattern(format, static_cast<uint8_t>(cell.fill.pattern));
  if (Chosen(cell.fill.color)) format_set_bg_color(format, ColorOf(cell.fill.color));
  if (Chosen(cell.fill.pattern_color)) format_set_fg_color(format, ColorOf(cell.fill.pattern_color));
  SetBorders(format, cell);
  format_set_align(format, HorizontalOf(cell.horizontal));
  format_set_align(format, VerticalOf(cell.vertical));
  if (cell.wrap) format_set_text_wrap(format);
  format_set_rotation(format, RotationOf(cell.rotation));
  format_set_num_format(format, xls::Utf8FromUtf16(cell.number_format).c_str());
  return format;
}

}  // namespace

void UseTheDefaultFont(lxw_workbook* book) {
  const xls::FontFormat font;
  lxw_format* normal = STAILQ_FIRST(book->formats);
  format_set_font_name(normal, xls::Utf8FromUtf16(font.name).c_str());
  format_set_font_size(normal, font.height / 20.0);
}

SheetFormatMap::SheetFormatMap(lxw_workbook* book, const xls::SheetFormats& formats)
    : book_(book), formats_(formats), made_(formats.size(), nullptr) {}

lxw_format* SheetFormatMap::For(std::uint16_t index) {
  if (index == 0) return nullptr;
  if (!made_[index]) made_[index] = MakeFormat(book_, formats_[index]);
  return made_[index];
}

}  // namespace xlsx
