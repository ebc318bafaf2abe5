// The members of a Range that lay out its sheet: column widths, row heights, where the
// range lies in points, AutoFit and merged cells.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>

#include "argument_values.h"
#include "cell_text_extent.h"
#include "celltext/shown_text.h"
#include "merged_areas.h"
#include "range_object.h"
#include "row_heights.h"

namespace model {
namespace {

using celltext::kCellPadding;

// The text a cell shows under its number format, whatever its column's width.
std::u16string ShownText(const xls::SheetData& sheet, xls::CellRef at, const xls::CellValue& value) {
  return celltext::ShownText(value, sheet.formats.At(at).number_format);
}

// The one value of `line` over first..last, or none when they differ.
template <class ValueOf>
std::optional<double> Common(int32_t first, int32_t last, ValueOf valueOf) {
  double common = valueOf(first);
  for (int32_t line = first + 1; line <= last; ++line) {
    if (valueOf(line) != common) return std::nullopt;
  }
  return common;
}

// Points taken by columns first..last (counted from 1); none when first > last.
double ColumnsPoints(const xls::SheetLayout& layout, int32_t first, int32_t last) {
  double points = 0;
  for (int32_t column = first; column <= last; ++column) {
    points += xls::ColumnPoints(layout.ColumnWidth(static_cast<std::uint8_t>(column - 1)));
  }
  return points;
}

// Points taken by rows first..last (counted from 1); none when first > last.
double RowsPoints(const xls::SheetLayout& layout, int32_t first, int32_t last) {
  double points = 0;
  for (int32_t row = first; row <= last; ++row) points += layout.RowPoints(static_cast<std::uint16_t>(row - 1));
  return points;
}

}  // namespace

// From the left edge of column A to the range's left edge, in points; hidden columns take none.
HRESULT RangeObject::GetLeft(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnNumber(ColumnsPoints(sheet->data.layout, 1, area_.firstColumn - 1));
}

// From the top edge of row 1 to the range's top edge, in points; hidden rows take none.
HRESULT RangeObject::GetTop(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnNumber(RowsPoints(sheet->data.layout, 1, area_.firstRow - 1));
}

// The width of the range's columns together, in points.
HRESULT RangeObject::GetWidth(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnNumber(ColumnsPoints(sheet->data.layout, area_.firstColumn, area_.LastColumn()));
}

// The height of the range's rows together, in points.
HRESULT RangeObject::GetHeight(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnNumber(RowsPoints(sheet->data.layout, area_.firstRow, area_.LastRow()));
}

// The width of the range's columns in characters; Null when they differ.
HRESULT RangeObject::GetColumnWidth(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  auto width = Common(area_.firstColumn, area_.LastColumn(), [&](int32_t column) {
    return sheet->data.layout.ColumnWidth(static_cast<std::uint8_t>(column - 1));
  });
  return width ? call.ReturnNumber(*width) : call.ReturnNull();
}

// 0 (hidden) to 255 characters, kept to the pixels the width takes.
HRESULT RangeObject::PutColumnWidth(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  double width = 0;
  if (HRESULT hr = call.ReadValueNumber(width); FAILED(hr)) return hr;
  if (!(width >= 0 && width <= xls::kMaxColumnWidth))
    return call.Raise(u"Unable to set the ColumnWidth property of the Range class: give 0 to 255 characters.");
  for (int32_t column = area_.firstColumn; column <= area_.LastColumn(); ++column) {
    sheet->data.layout.columnWidths[static_cast<std::uint8_t>(column - 1)] = xls::SnappedColumnWidth(width);
  }
  return S_OK;
}

// The height of the range's rows in points; Null when they differ.
HRESULT RangeObject::GetRowHeight(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  auto height = Common(area_.firstRow, area_.LastRow(), [&](int32_t row) {
    return sheet->data.layout.RowPoints(static_cast<std::uint16_t>(row - 1));
  });
  return height ? call.ReturnNumber(*height) : call.ReturnNull();
}

// 0 (hidden) to 409 points, kept to twentieths of a point; the rows keep it whatever they hold.
HRESULT RangeObject::PutRowHeight(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  double height = 0;
  if (HRESULT hr = call.ReadValueNumber(height); FAILED(hr)) return hr;
  if (!(height >= 0 && height <= xls::kMaxRowHeight))
    return call.Raise(u"Unable to set the RowHeight property of the Range class: give 0 to 409 points.");
  xls::RowHeight set{std::round(height * 20) / 20, true};
  for (int32_t row = area_.firstRow; row <= area_.LastRow(); ++row) {
    sheet->data.layout.rowHeights[static_cast<std::uint16_t>(row - 1)] = set;
  }
  return S_OK;
}

// Columns take the width of their widest shown text within the range, rows the height of
// their tallest cell, each cell measured in its own font, rotation and wrapping; merged cells
// and empty columns are left as they are. A range of cells that is
// neither rows nor columns (Range("A1").AutoFit) gives the application's error.
HRESULT RangeObject::AutoFit(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  bool columns = along_ == Along::kColumns || (along_ == Along::kCells && area_.rows == kSheetRows);
  bool rows = along_ == Along::kRows || (along_ == Along::kCells && area_.columns == kSheetColumns);
  if (!columns && !rows) return call.Raise(u"AutoFit method of Range class failed");
  xls::SheetLayout& layout = sheet->data.layout;
  if (rows) {
    for (int32_t row = area_.firstRow; row <= area_.LastRow(); ++row)
      FitRowHeight(sheet->data, static_cast<std::uint16_t>(row - 1));
    return S_OK;
  }
  std::map<std::uint8_t, double> widest;  // points of text, by column
  for (int32_t row = area_.firstRow; row <= area_.LastRow(); ++row) {
    xls::CellRef from{static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(area_.firstColumn - 1)};
    for (auto cell = sheet->data.cells.lower_bound(from);
         cell != sheet->data.cells.end() && cell->first.row == from.row && cell->first.column < area_.LastColumn();
         ++cell) {
      if (MergedAreaAt(layout, row, cell->first.column + 1)) continue;
      std::u16string text = ShownText(sheet->data, cell->first, cell->second);
      if (text.empty()) continue;
      double& width = widest[cell->first.column];
      width = std::max(width, TextExtentAcross(text, sheet->data.formats.At(cell->first)));
    }
  }
  for (const auto& [column, points] : widest) {
    int pixels = static_cast<int>(std::ceil((points + 2 * kCellPadding) / 0.75));
    layout.columnWidths[column] = std::min(xls::ColumnCharacters(pixels), xls::kMaxColumnWidth);
  }
  return S_OK;
}

// Across: each row merged on its own.
HRESULT RangeObject::Merge(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  bool across = false;
  if (call.Given(0))
    if (HRESULT hr = call.ReadBoolean(0, across); FAILED(hr)) return hr;
  if (across)
    MergeAreaAcross(sheet->data, area_);
  else
    MergeArea(sheet->data, area_);
  return S_OK;
}

HRESULT RangeObject::UnMerge(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  UnmergeArea(sheet->data.layout, area_);
  return S_OK;
}

// True when every cell of the range is merged, False when none is, Null when some are.
HRESULT RangeObject::GetMergeCells(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  Coverage coverage = MergedCoverage(sheet->data.layout, area_);
  if (coverage == Coverage::kSome) return call.ReturnNull();
  return call.ReturnBoolean(coverage == Coverage::kAll);
}

HRESULT RangeObject::PutMergeCells(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  bool merge = false;
  if (HRESULT hr = call.ReadValueBoolean(merge); FAILED(hr)) return hr;
  if (merge)
    MergeArea(sheet->data, area_);
  else
    UnmergeArea(sheet->data.layout, area_);
  return S_OK;
}

// The merged area holding the range's first cell, or that cell alone.
HRESULT RangeObject::GetMergeArea(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  auto merged = MergedAreaAt(sheet->data.layout, area_.firstRow, area_.firstColumn);
  return ReturnRange(call, merged.value_or(CellArea::OneCell(area_.firstRow, area_.firstColumn)));
}

}  // namespace model
