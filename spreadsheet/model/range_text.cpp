// Range.Text: what the range's cells show under their number formats and within their
// columns, as the print preview draws them.
#include <optional>

#include "celltext/shown_text.h"
#include "merged_areas.h"
#include "range_object.h"

namespace model {
namespace {

// The points across a cell's text may take in its column, or in its merged area.
double CellTextRoom(const xls::SheetLayout& layout, int32_t row, int32_t column) {
  const CellArea cell = MergedAreaAt(layout, row, column).value_or(CellArea::OneCell(row, column));
  double points = 0;
  for (int32_t c = cell.firstColumn; c <= cell.LastColumn(); ++c) {
    points += xls::ColumnPoints(layout.ColumnWidth(static_cast<std::uint8_t>(c - 1)));
  }
  return celltext::TextRoom(points);
}

std::u16string CellText(const xls::SheetData& sheet, xls::CellRef at, const xls::CellValue& value) {
  const xls::CellFormat& format = sheet.formats.At(at);
  return celltext::FittedText(celltext::FormatValue(value, format.number_format), celltext::MeasuredFont(format.font),
                              CellTextRoom(sheet.layout, at.row + 1, at.column + 1));
}

}  // namespace

// One cell's text; for more, their common text, or Null where they differ.
HRESULT RangeObject::GetText(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  const xls::SheetData& data = sheet->data;
  std::optional<std::u16string> common;
  std::int64_t shown = 0;
  for (int32_t row = area_.firstRow; row <= area_.LastRow(); ++row) {
    const xls::CellRef first{static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(area_.firstColumn - 1)};
    for (auto cell = data.cells.lower_bound(first);
         cell != data.cells.end() && cell->first.row == row - 1 && cell->first.column < area_.LastColumn(); ++cell) {
      std::u16string text = CellText(data, cell->first, cell->second);
      if (common && *common != text) return call.ReturnNull();
      common = std::move(text);
      ++shown;
    }
  }
  // Cells without a value show nothing.
  if (shown < static_cast<std::int64_t>(area_.rows) * area_.columns) {
    if (common && !common->empty()) return call.ReturnNull();
    common.emplace();
  }
  return call.ReturnText(*common);
}

}  // namespace model
