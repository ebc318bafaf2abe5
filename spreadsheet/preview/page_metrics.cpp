/*
 * Adds up single column widths and row heights into the extent of a run of lines, and uses those
 * sums for the print titles.
 */
#include "page_metrics.h"

namespace preview {

double SheetMetrics::ColumnsWidth(int first, int count) const {
  double width = 0;
  for (int column = first; column < first + count; ++column) width += ColumnWidth(column);
  return width;
}

double SheetMetrics::RowsHeight(int first, int count) const {
  double height = 0;
  for (int row = first; row < first + count; ++row) height += RowHeight(row);
  return height;
}

double SheetMetrics::TitleRowsHeight() const {
  const auto& titles = layout_.pageSetup.titleRows;
  // The span includes its last row, hence the + 1: titles from row 0 to row 1 are two rows.
  return titles ? RowsHeight(titles->first, titles->last - titles->first + 1) : 0;
}

double SheetMetrics::TitleColumnsWidth() const {
  const auto& titles = layout_.pageSetup.titleColumns;
  return titles ? ColumnsWidth(titles->first, titles->last - titles->first + 1) : 0;
}

}  // namespace preview
