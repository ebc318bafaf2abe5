// The members that filter a sheet: Range.AutoFilter, and the Worksheet's AutoFilterMode,
// FilterMode and ShowAllData.
#include <algorithm>
#include <string>

#include "argument_values.h"
#include "auto_filter.h"
#include "cell_regions.h"
#include "range_object.h"
#include "worksheet_object.h"

namespace model {
namespace {

constexpr std::u16string_view kAutoFilterFailed = u"AutoFilter method of Range class failed: ";

// The arrows and criteria go, and every row the filter hid shows again.
void RemoveFilter(xls::SheetLayout& layout) {
  layout.autoFilter.reset();
  layout.filterColumns.clear();
  layout.filteredRows.clear();
}

xls::CellBlock BlockOf(const CellArea& area) {
  return {static_cast<std::uint16_t>(area.firstRow - 1), static_cast<std::uint16_t>(area.LastRow() - 1),
          static_cast<std::uint8_t>(area.firstColumn - 1), static_cast<std::uint8_t>(area.LastColumn() - 1)};
}

}  // namespace

// Without arguments the arrows of the range's block come on, or go off where the sheet has
// them already: a range of one cell stands for the block of filled cells around it. With a
// Field, that column of the sheet's filter (made over the range's block when there is none
// yet) takes the criteria, and the rows that fail any column's criteria are hidden.
HRESULT RangeObject::AutoFilter(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  xls::SheetLayout& layout = sheet->data.layout;
  bool anyGiven = false;
  for (unsigned k = 0; k < 5; ++k) anyGiven = anyGiven || call.Given(k);
  if (!call.Given(0) && anyGiven)
    return call.Raise(std::u16string(kAutoFilterFailed) + u"criteria need the Field they filter.");
  if (!anyGiven && layout.autoFilter) {
    RemoveFilter(layout);
    return call.ReturnBoolean(true);
  }
  xls::CellBlock block;
  if (layout.autoFilter) {
    block = *layout.autoFilter;
  } else {
    CellArea area = area_.rows == 1 && area_.columns == 1 ? FilledBlockAround(sheet->data, area_) : area_;
    if (area.rows == 1 && area.columns == 1 && !Filled(sheet->data, area.firstRow, area.firstColumn))
      return call.Raise(std::u16string(kAutoFilterFailed) + u"the range holds no data to filter.");
    block = BlockOf(area);
  }
  if (!anyGiven) {
    layout.autoFilter = block;
    return call.ReturnBoolean(true);
  }
  int32_t field = 0;
  if (HRESULT hr = call.ReadInteger(0, field); FAILED(hr)) return hr;
  int32_t fields = block.lastColumn - block.firstColumn + 1;
  if (field < 1 || field > fields) {
    std::string last = std::to_string(fields);
    return call.Raise(std::u16string(kAutoFilterFailed) + u"Field counts the filter's columns, 1 to " +
                      std::u16string(last.begin(), last.end()) + u".");
  }
  if (call.Given(4)) {
    bool visible = true;
    if (HRESULT hr = call.ReadBoolean(4, visible); FAILED(hr)) return hr;
    if (!visible)
      return call.Raise(std::u16string(kAutoFilterFailed) + u"this server shows every column's arrow.");
  }
  xls::FilterColumn column;
  column.field = static_cast<std::uint8_t>(field - 1);
  std::u16string problem;
  if (HRESULT hr = ReadFilterColumn(call.Argument(1), call.Argument(2), call.Argument(3), column, problem); FAILED(hr)) {
    if (problem.empty()) return call.BlameArgument(1, hr);
    return call.Raise(std::u16string(kAutoFilterFailed) + problem);
  }
  layout.autoFilter = block;
  std::erase_if(layout.filterColumns, [&](const xls::FilterColumn& kept) { return kept.field == column.field; });
  if (!column.conditions.empty() || column.extremes) {
    layout.filterColumns.push_back(std::move(column));
    std::ranges::sort(layout.filterColumns, {}, &xls::FilterColumn::field);
  }
  ApplyFilter(sheet->data);
  return call.ReturnBoolean(true);
}

HRESULT WorksheetObject::GetAutoFilterMode(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kGoneSheet);
  return call.ReturnBoolean(sheet->data.layout.autoFilter.has_value());
}

// False takes the arrows away and shows every row; only AutoFilter puts them on.
HRESULT WorksheetObject::PutAutoFilterMode(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kGoneSheet);
  bool mode = false;
  if (HRESULT hr = call.ReadValueBoolean(mode); FAILED(hr)) return hr;
  if (mode) return call.Raise(u"AutoFilterMode can only be set to False; Range.AutoFilter puts the arrows on.");
  RemoveFilter(sheet->data.layout);
  return S_OK;
}

// True while the filter has criteria.
HRESULT WorksheetObject::GetFilterMode(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kGoneSheet);
  return call.ReturnBoolean(!sheet->data.layout.filterColumns.empty());
}

// Every row shows again and the criteria go; the arrows stay.
HRESULT WorksheetObject::ShowAllData(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kGoneSheet);
  xls::SheetLayout& layout = sheet->data.layout;
  if (layout.filterColumns.empty())
    return call.Raise(u"ShowAllData method of Worksheet class failed: the sheet is not filtered.");
  layout.filterColumns.clear();
  layout.filteredRows.clear();
  return S_OK;
}

}  // namespace model
