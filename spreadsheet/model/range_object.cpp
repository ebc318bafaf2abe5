#include "range_object.h"

#include <algorithm>
#include <climits>

#include "argument_values.h"
#include "enumerator_object.h"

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

// "C" or "iv" as a column number, "XFD" of a larger sheet too; 0 for a text
// that is no column name.
int32_t ColumnNumber(const std::u16string& letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int32_t column = 0;
  for (char16_t unit : letters) {
    char16_t upper = (unit >= u'a' && unit <= u'z') ? unit - u'a' + u'A' : unit;
    if (upper < u'A' || upper > u'Z') return 0;
    column = column * 26 + (upper - u'A' + 1);
  }
  return column;
}

constexpr Parameter kItemParameters[] = {Required("RowIndex"), Optional("ColumnIndex")};
constexpr Parameter kValueParameters[] = {Optional("RangeValueDataType")};
constexpr Parameter kDefaultParameters[] = {Optional("RowIndex"), Optional("ColumnIndex")};

constexpr Member<RangeObject> kTable[] = {
    {{"Item", 0xAA, kGet, kItemParameters, VT_DISPATCH}, &RangeObject::GetItem},
    {{"Item", 0xAA, kPut, kItemParameters, VT_VARIANT}, &RangeObject::PutItem},
    {{"Value", 0x6, kGet, kValueParameters, VT_VARIANT}, &RangeObject::GetValue},
    {{"Value", 0x6, kPut, kValueParameters, VT_VARIANT}, &RangeObject::PutValue},
    {{"_Default", kDefaultMember, kGet, kDefaultParameters, VT_VARIANT}, &RangeObject::GetDefault},
    {{"_Default", kDefaultMember, kPut, kDefaultParameters, VT_VARIANT}, &RangeObject::PutDefault},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &RangeObject::NewEnum},
};

}  // namespace

const std::span<const Member<RangeObject>> RangeObject::kMembers = kTable;

std::u16string RangeObject::TraceName() const {
  std::u16string name = u"Range " + sheet_.Name();
  // A range is a sheet's Cells or one of its cells; no member makes another.
  if (area_.IsOneCell()) return name + u"!" + CellName(area_.firstRow, area_.firstColumn);
  return name;
}

// A column given as letters counts from the range's first column as a
// number would, so Cells(2, "C") is C2.
HRESULT RangeObject::ReadColumnIndex(MemberCall& call, int32_t& column) const {
  int32_t low = 2 - area_.firstColumn, high = kSheetColumns + 1 - area_.firstColumn;
  if (IsText(call.Argument(1))) {
    std::u16string letters;
    if (HRESULT hr = call.ReadText(1, letters); FAILED(hr)) return hr;
    column = ColumnNumber(letters);
    if (column != 0) return column <= high ? S_OK : call.BlameArgument(1, DISP_E_BADINDEX);
  }
  return call.ReadIndex(1, low, high, column);
}

// With a row and a column, the cell they name counted from the range's first
// cell; with one index, the range's cells counted along its rows.
HRESULT RangeObject::ReadItemCell(MemberCall& call, xls::CellRef& cell) const {
  int32_t row = 0;
  int32_t column = 0;
  if (!call.Given(1)) {
    int64_t cells = static_cast<int64_t>(area_.rows) * area_.columns;
    int32_t index = 0;
    if (HRESULT hr = call.ReadIndex(0, 1, static_cast<int32_t>(std::min<int64_t>(cells, INT32_MAX)), index);
        FAILED(hr))
      return hr;
    row = (index - 1) / area_.columns + 1;
    column = (index - 1) % area_.columns + 1;
  } else {
    if (HRESULT hr = call.ReadIndex(0, 2 - area_.firstRow, kSheetRows + 1 - area_.firstRow, row); FAILED(hr))
      return hr;
    if (HRESULT hr = ReadColumnIndex(call, column); FAILED(hr)) return hr;
  }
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
  if (HRESULT hr = call.RefuseGivenFrom(0); FAILED(hr)) return hr;
  return ReadValue(call);
}

HRESULT RangeObject::PutValue(MemberCall& call) {
  if (HRESULT hr = call.RefuseGivenFrom(0); FAILED(hr)) return hr;
  return WriteValue(call);
}

HRESULT RangeObject::ReadValue(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  if (!area_.IsOneCell()) return call.Raise(u"Only the Value of a single cell can be read.");
  auto found = sheet->data.cells.find(RefOf(area_.firstRow, area_.firstColumn));
  return call.ReturnCell(found != sheet->data.cells.end() ? found->second : xls::CellValue());
}

HRESULT RangeObject::WriteValue(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  if (!area_.IsOneCell()) return call.Raise(u"Only the Value of a single cell can be written.");
  return StoreValue(call, RefOf(area_.firstRow, area_.firstColumn));
}

// A column alone names no cell.
HRESULT RangeObject::GetDefault(MemberCall& call) {
  if (call.Given(0)) return GetItem(call);
  if (call.Given(1)) return call.BlameArgument(1, DISP_E_PARAMNOTOPTIONAL);
  return ReadValue(call);
}

HRESULT RangeObject::PutDefault(MemberCall& call) {
  if (call.Given(0)) return PutItem(call);
  if (call.Given(1)) return call.BlameArgument(1, DISP_E_PARAMNOTOPTIONAL);
  return WriteValue(call);
}

// The cells along the rows, each a one-cell Range.
HRESULT RangeObject::NewEnum(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  CellArea area = area_;
  auto item = [application = SharedApplication(), weak = std::weak_ptr<Sheet>(sheet), area](std::size_t i) {
    auto open = weak.lock();
    if (!open) return ComPtr<IDispatch>();
    auto columns = static_cast<std::size_t>(area.columns);
    return MakeObject<RangeObject>(application, open,
                                   CellArea::OneCell(area.firstRow + static_cast<int32_t>(i / columns),
                                                     area.firstColumn + static_cast<int32_t>(i % columns)));
  };
  std::size_t count = static_cast<std::size_t>(area.rows) * static_cast<std::size_t>(area.columns);
  return call.ReturnUnknown(MakeEnumerator(Application().server->lifetime, {count, item}));
}

}  // namespace model
