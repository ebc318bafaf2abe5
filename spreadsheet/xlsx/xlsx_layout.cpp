#include "xlsx_layout.h"

#include <string>

#include "xls/utf8_text.h"

namespace xlsx {
namespace {

constexpr double kPointsPerInch = 72;

// A centre alone gets its section code too, as readers such as openpyxl take no text without one.
std::string SectionedCodes(const xls::HeaderFooter& parts) {
  std::u16string codes = xls::HeaderFooterCodes(parts);
  if (parts.left.empty() && parts.right.empty() && !parts.center.empty()) codes = u"&C" + codes;
  return xls::Utf8FromUtf16(codes);
}

// A row of 15 points is left as the library's standard height, which it writes as none.
lxw_error WriteLines(lxw_worksheet* sheet, const xls::SheetLayout& layout) {
  lxw_row_col_options hidden{};
  hidden.hidden = 1;
  for (const auto& [column, width] : layout.columnWidths) {
    lxw_error error = width == 0 ? worksheet_set_column_opt(sheet, column, column, xls::kStandardColumnWidth, nullptr, &hidden)
                                 : worksheet_set_column(sheet, column, column, width, nullptr);
    if (error != LXW_NO_ERROR) return error;
  }
  for (const auto& [row, height] : layout.rowHeights) {
    lxw_error error = height.points == 0 ? worksheet_set_row_opt(sheet, row, xls::kStandardRowHeight, nullptr, &hidden)
                                         : worksheet_set_row(sheet, row, height.points, nullptr);
    if (error != LXW_NO_ERROR) return error;
  }
  for (const xls::CellBlock& block : layout.merged) {
    lxw_error error = worksheet_merge_range(sheet, block.firstRow, block.firstColumn, block.lastRow, block.lastColumn, "", nullptr);
    if (error != LXW_NO_ERROR) return error;
  }
  return LXW_NO_ERROR;
}

lxw_error WritePageSetup(lxw_worksheet* sheet, const xls::PageSetup& setup) {
  if (setup.orientation == xls::PageOrientation::kLandscape) worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, static_cast<std::uint8_t>(setup.paperSize));
  worksheet_set_margins(sheet, setup.leftMargin / kPointsPerInch, setup.rightMargin / kPointsPerInch,
                        setup.topMargin / kPointsPerInch, setup.bottomMargin / kPointsPerInch);
  lxw_header_footer_options header{}, footer{};
  header.margin = setup.headerMargin / kPointsPerInch;
  footer.margin = setup.footerMargin / kPointsPerInch;
  std::string headerText = SectionedCodes(setup.header), footerText = SectionedCodes(setup.footer);
  if (lxw_error error = worksheet_set_header_opt(sheet, headerText.c_str(), &header); error != LXW_NO_ERROR) return error;
  if (lxw_error error = worksheet_set_footer_opt(sheet, footerText.c_str(), &footer); error != LXW_NO_ERROR) return error;
  if (setup.centerHorizontally) worksheet_center_horizontally(sheet);
  if (setup.centerVertically) worksheet_center_vertically(sheet);
  if (setup.fitToPages) worksheet_fit_to_pages(sheet, static_cast<std::uint16_t>(setup.fitWide), static_cast<std::uint16_t>(setup.fitTall));
  else worksheet_set_print_scale(sheet, static_cast<std::uint16_t>(setup.zoom));
  if (setup.titleRows) {
    if (lxw_error error = worksheet_repeat_rows(sheet, setup.titleRows->first, setup.titleRows->last); error != LXW_NO_ERROR)
      return error;
  }
  if (setup.titleColumns) {
    auto first = static_cast<lxw_col_t>(setup.titleColumns->first), last = static_cast<lxw_col_t>(setup.titleColumns->last);
    if (lxw_error error = worksheet_repeat_columns(sheet, first, last); error != LXW_NO_ERROR) return error;
  }
  return LXW_NO_ERROR;
}

void WriteWindow(lxw_worksheet* sheet, const xls::WindowSettings& window, bool printGridlines) {
  // The library only ever turns gridlines on, after hiding both.
  worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
  worksheet_gridlines(sheet, static_cast<std::uint8_t>((window.gridlines ? LXW_SHOW_SCREEN_GRIDLINES : 0) |
                                                       (printGridlines ? LXW_SHOW_PRINT_GRIDLINES : 0)));
  if (window.frozen && (window.splitRows > 0 || window.splitColumns > 0))
    worksheet_freeze_panes(sheet, window.splitRows, window.splitColumns);
  if (window.zoom != 100) worksheet_set_zoom(sheet, static_cast<std::uint16_t>(window.zoom));
}

}  // namespace

lxw_error WriteLayout(lxw_worksheet* sheet, const xls::SheetLayout& layout) {
  if (lxw_error error = WriteLines(sheet, layout); error != LXW_NO_ERROR) return error;
  if (lxw_error error = WritePageSetup(sheet, layout.pageSetup); error != LXW_NO_ERROR) return error;
  WriteWindow(sheet, layout.window, layout.pageSetup.printGridlines);
  return LXW_NO_ERROR;
}

}  // namespace xlsx
