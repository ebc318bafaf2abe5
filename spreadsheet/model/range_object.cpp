#include "range_object.h"

namespace model {
namespace {

// "A" to "IV".
std::u16string ColumnName(int32_t column) {
  std::u16string name;
  for (int32_t rest = column; rest > 0; rest = (rest - 1) / 26)
    name.insert(name.begin(), static_cast<char16_t>(u'A' + (rest - 1) % 26));
  return name;
}

std::u16string CellName(int32_t row, int32_t column) {
  std::u16string name = ColumnName(column);
  for (char digit : std::to_string(row)) name.push_back(static_cast<char16_t>(digit));
  return name;
}

xls::CellRef RefOf(int32_t row, int32_t column) {
  return {static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(column - 1)};
}

constexpr Member<RangeObject> kTable[] = {
    {{"Item", 0xAA, kGet, 2, 2}, &RangeObject::GetItem},
    {{"Item", 0xAA, kPut, 2, 2}, &RangeObject::PutItem},
    {{"Value", 0x6, kGet, 0, 0}, &RangeObject::GetValue},
    {{"Value", 0x6, kPut, 0, 0}, &RangeObject::PutValue},
    {{"_Default", DISPID_VALUE, kGet, 0, 2}, &RangeObject::GetDefault},
    {{"_Default", DISPID_VALUE, kPut, 0, 2}, &RangeObject::PutDefault},
};

}  // namespace

const std::span<const Member<RangeObject>> RangeObject::kMembers = kTable;

std::u16string RangeObject::TraceName() const {
  std::u16string name = u"Range " + sheet_.Name();
  // A range is a sheet's Cells or one of its cells; no member makes another.
  if (area_.IsOneCell()) return name + u"!" + CellName(area_.firstRow, area_.firstColumn);
  return name;
}

HRESULT RangeObject::ReadItemCell(MemberCall& call, xls::CellRef& cell) const {
  int32_t row = 0;
  int32_t column = 0;
  if (HRESULT hr = call.ReadIndex(0, 2 - area_.firstRow, kSheetRows + 1 - area_.firstRow, row); FAILED(hr)) return hr;
  if (HRESULT hr = call.ReadIndex(1, 2 - area_.firstColumn, kSheetColumns + 1 - area_.firstColumn, column); FAILED(hr))
    return hr;
  cell = RefOf(area_.firstRow + row - 1, area_.firstColumn + column - 1);
  return S_OK;
}

// Checks the whole value before the cell changes, so a refused value leaves
// the cell as it was.
HRESULT RangeObject::StoreValue(MemberCall& call, xls::CellRef cell) {
  xls::CellValue value;
  if (HRESULT hr = call.ReadValueCell(value); FAILED(hr)) return hr;
  const auto* text = std::get_if<std::u16string>(&value);
  if (text != nullptr && text->size() > xls::kMaxTextUnits)
    return call.Raise(u"A cell holds at most 32,767 characters of text.", DISP_E_OVERFLOW);
  auto sheet = sheet_.Lock();
  if (std::holds_alternative<std::monostate>(value))
    sheet->data.cells.erase(cell);
  else
    sheet->data.cells[cell] = std::move(value);
  return S_OK;
}

HRESULT RangeObject::GetItem(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  xls::CellRef cell;
  if (HRESULT hr = ReadItemCell(call, cell); FAILED(hr)) return hr;
  return call.ReturnObject(
      MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::OneCell(cell.row + 1, cell.column + 1)));
}

HRESULT RangeObject::PutItem(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  xls::CellRef cell;
  if (HRESULT hr = ReadItemCell(call, cell); FAILED(hr)) return hr;
  return StoreValue(call, cell);
}

HRESULT RangeObject::GetValue(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  if (!area_.IsOneCell()) return call.Raise(u"Only the Value of a single cell can be read.");
  auto found = sheet->data.cells.find(RefOf(area_.firstRow, area_.firstColumn));
  return call.ReturnCell(found != sheet->data.cells.end() ? found->second : xls::CellValue());
}

HRESULT RangeObject::PutValue(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  if (!area_.IsOneCell()) return call.Raise(u"Only the Value of a single cell can be written.");
  return StoreValue(call, RefOf(area_.firstRow, area_.firstColumn));
}

HRESULT RangeObject::GetDefault(MemberCall& call) {
  switch (call.ArgumentCount()) {
    case 0: return GetValue(call);
    case 2: return GetItem(call);
    default: return DISP_E_BADPARAMCOUNT;
  }
}

HRESULT RangeObject::PutDefault(MemberCall& call) {
  switch (call.ArgumentCount()) {
    case 0: return PutValue(call);
    case 2: return PutItem(call);
    default: return DISP_E_BADPARAMCOUNT;
  }
}

}  // namespace model
