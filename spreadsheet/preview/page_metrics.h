// Column widths and row heights of a sheet in points, as they print.
#pragma once

#include <functional>

#include "xls/workbook_data.h"

namespace preview {

using LinePoints = std::function<double(int)>;

class SheetMetrics {
 public:
  explicit SheetMetrics(const xls::SheetData& sheet) : layout_(sheet.layout) {}

  double ColumnWidth(int column) const { return xls::ColumnPoints(layout_.ColumnWidth(static_cast<std::uint8_t>(column))); }
  double RowHeight(int row) const { return layout_.RowPoints(static_cast<std::uint16_t>(row)); }
  double ColumnsWidth(int first, int count) const;
  double RowsHeight(int first, int count) const;
  // What the print titles take on every page: 0 without them.
  double TitleRowsHeight() const;
  double TitleColumnsWidth() const;

 private:
  const xls::SheetLayout& layout_;
};

}  // namespace preview
