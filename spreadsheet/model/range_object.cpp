/*
 * Answers an automation caller's calls on a rectangle of cells: its values, formulas, address,
 * selection and the ranges derived from it. The table pairs each member name and dispatch id with
 * a handler, which locks the weakly held sheet, reads its arguments from the MemberCall and puts a
 * result or an error back there. Reads and writes split on whether the area is one cell or a
 * block, and a write is followed by a recalculation. Derived ranges pass through ReturnRange,
 * which checks that they fit the sheet. Areas count rows and columns from 1, the sheet's stored
 * cells from 0.
 */
#include "range_object.h"

#include <algorithm>
#include <climits>

#include "argument_values.h"
#include "cell_block.h"
#include "cell_contents.h"
#include "cell_regions.h"
#include "enumerator_object.h"
#include "object_arguments.h"
#include "range_format_properties.h"

namespace model {
namespace {

// Turns a row and column counted from 1 into a stored reference counted from 0, so row 2, column 3
// (C2) becomes {1, 2}. The casts narrow without a check: column 257 would wrap to 0 and name
// column A, so callers bring the numbers within the sheet first.
xls::CellRef RefOf(int32_t row, int32_t column) {
  return {static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(column - 1)};
}

constexpr Parameter kItemParameters[] = {Required("RowIndex"), Optional("ColumnIndex")};
constexpr Parameter kValueParameters[] = {Optional("RangeValueDataType")};
// Both are optional here, unlike Item's: the same default member stands for the range's value when
// no index is given and for one of its items when one is.
constexpr Parameter kDefaultParameters[] = {Optional("RowIndex"), Optional("ColumnIndex")};
constexpr Parameter kOffsetParameters[] = {Optional("RowOffset"), Optional("ColumnOffset")};
constexpr Parameter kResizeParameters[] = {Optional("RowSize"), Optional("ColumnSize")};
// GetAddress reads these by position (2 is ReferenceStyle, 3 External, 4 RelativeTo), so the order
// here and the numbers there must change together.
constexpr Parameter kAddressParameters[] = {Optional("RowAbsolute"), Optional("ColumnAbsolute"),
                                            Optional("ReferenceStyle"), Optional("External"),
                                            Optional("RelativeTo")};
constexpr Parameter kMergeParameters[] = {Optional("Across")};
constexpr Parameter kAutoFilterParameters[] = {Optional("Field"), Optional("Criteria1"), Optional("Operator"),
                                               Optional("Criteria2"), Optional("VisibleDropDown")};
constexpr Parameter kEndParameters[] = {Required("Direction")};
// Address's ReferenceStyle: xlA1 and xlR1C1.
constexpr int32_t kA1 = 1;
constexpr int32_t kR1C1 = -4150;

// "[Book1]Sheet1!", quoted where the names hold more than letters, digits,
// "_" and "." ("'[My Book.xls]My Sheet'!"), a quote doubled inside.
std::u16string ExternalPrefix(std::u16string_view workbook, std::u16string_view sheet) {
  std::u16string names(u"[");
  names.append(workbook).append(u"]").append(sheet);
  // The brackets count as plain because the string tested already holds the pair put round the
  // workbook's name; without them every prefix would come out quoted.
  auto plain = [](char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'_' || unit == u'.' || unit == u'[' || unit == u']';
  };
  if (std::ranges::all_of(names, plain)) return names + u"!";
  std::u16string quoted = u"'";
  // A quote inside a name is written twice, so that it does not end the quoted part: Bob's becomes
  // Bob''s.
  for (char16_t unit : names) quoted += unit == u'\'' ? std::u16string(u"''") : std::u16string(1, unit);
  return quoted + u"'!";
}

// A property that can be read and written has two rows under one id, told apart by kGet and kPut.
// Value2 shares PutValue with Value, since the two differ in reading alone. The format properties
// share one pair of templates, each row choosing its property by the template argument.
constexpr Member<RangeObject> kTable[] = {
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &RangeObject::GetItem},
    {{"Item", dispid::kItem, kPut, kItemParameters, VT_VARIANT}, &RangeObject::PutItem},
    {{"Value", dispid::kValue, kGet, kValueParameters, VT_VARIANT}, &RangeObject::GetValue},
    {{"Value", dispid::kValue, kPut, kValueParameters, VT_VARIANT}, &RangeObject::PutValue},
    {{"_Default", kDefaultMember, kGet, kDefaultParameters, VT_VARIANT}, &RangeObject::GetDefault},
    {{"_Default", kDefaultMember, kPut, kDefaultParameters, VT_VARIANT}, &RangeObject::PutDefault},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &RangeObject::NewEnum},
    {{"Value2", dispid::kValue2, kGet, {}, VT_VARIANT}, &RangeObject::GetValue2},
    {{"Text", dispid::kText, kGet, {}, VT_VARIANT}, &RangeObject::GetText},
    {{"Value2", dispid::kValue2, kPut, {}, VT_VARIANT}, &RangeObject::PutValue},
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &RangeObject::GetCount},
    {{"Row", dispid::kRow, kGet, {}, VT_I4}, &RangeObject::GetRow},
    {{"Column", dispid::kColumn, kGet, {}, VT_I4}, &RangeObject::GetColumn},
    {{"Rows", dispid::kRows, kGet, {}, VT_DISPATCH}, &RangeObject::GetRows},
    {{"Columns", dispid::kColumns, kGet, {}, VT_DISPATCH}, &RangeObject::GetColumns},
    {{"Cells", dispid::kCells, kGet, {}, VT_DISPATCH}, &RangeObject::GetCells},
    {{"EntireRow", dispid::kEntireRow, kGet, {}, VT_DISPATCH}, &RangeObject::GetEntireRow},
    {{"EntireColumn", dispid::kEntireColumn, kGet, {}, VT_DISPATCH}, &RangeObject::GetEntireColumn},
    {{"Offset", dispid::kOffset, kGet, kOffsetParameters, VT_DISPATCH}, &RangeObject::GetOffset},
    {{"Resize", dispid::kResize, kGet, kResizeParameters, VT_DISPATCH}, &RangeObject::GetResize},
    {{"Range", dispid::kRange, kGet, kRangeParameters, VT_DISPATCH}, &RangeObject::GetRange},
    {{"Address", dispid::kAddress, kGet, kAddressParameters, VT_BSTR}, &RangeObject::GetAddress},
    {{"Font", dispid::kFont, kGet, {}, VT_DISPATCH}, &RangeObject::GetFont},
    {{"Interior", dispid::kInterior, kGet, {}, VT_DISPATCH}, &RangeObject::GetInterior},
    {{"Borders", dispid::kBorders, kGet, {}, VT_DISPATCH}, &RangeObject::GetBorders},
    {{"HorizontalAlignment", dispid::kHorizontalAlignment, kGet, {}, VT_VARIANT},
     &RangeObject::GetFormat<kHorizontalAlignmentProperty>},
    {{"HorizontalAlignment", dispid::kHorizontalAlignment, kPut, {}, VT_VARIANT},
     &RangeObject::PutFormat<kHorizontalAlignmentProperty>},
    {{"VerticalAlignment", dispid::kVerticalAlignment, kGet, {}, VT_VARIANT},
     &RangeObject::GetFormat<kVerticalAlignmentProperty>},
    {{"VerticalAlignment", dispid::kVerticalAlignment, kPut, {}, VT_VARIANT},
     &RangeObject::PutFormat<kVerticalAlignmentProperty>},
    {{"WrapText", dispid::kWrapText, kGet, {}, VT_VARIANT}, &RangeObject::GetFormat<kWrapTextProperty>},
    {{"WrapText", dispid::kWrapText, kPut, {}, VT_VARIANT}, &RangeObject::PutFormat<kWrapTextProperty>},
    {{"Orientation", dispid::kOrientation, kGet, {}, VT_VARIANT}, &RangeObject::GetFormat<kOrientationProperty>},
    {{"Orientation", dispid::kOrientation, kPut, {}, VT_VARIANT}, &RangeObject::PutFormat<kOrientationProperty>},
    {{"NumberFormat", dispid::kNumberFormat, kGet, {}, VT_VARIANT}, &RangeObject::GetFormat<kNumberFormatProperty>},
    {{"NumberFormat", dispid::kNumberFormat, kPut, {}, VT_VARIANT}, &RangeObject::PutFormat<kNumberFormatProperty>},
    {{"Clear", dispid::kClear, kMethod, {}, VT_VARIANT}, &RangeObject::Clear},
    {{"ClearContents", dispid::kClearContents, kMethod, {}, VT_VARIANT}, &RangeObject::ClearContents},
    {{"ClearFormats", dispid::kClearFormats, kMethod, {}, VT_VARIANT}, &RangeObject::ClearFormats},
    {{"ColumnWidth", dispid::kColumnWidth, kGet, {}, VT_VARIANT}, &RangeObject::GetColumnWidth},
    {{"ColumnWidth", dispid::kColumnWidth, kPut, {}, VT_VARIANT}, &RangeObject::PutColumnWidth},
    {{"RowHeight", dispid::kRowHeight, kGet, {}, VT_VARIANT}, &RangeObject::GetRowHeight},
    {{"RowHeight", dispid::kRowHeight, kPut, {}, VT_VARIANT}, &RangeObject::PutRowHeight},
    {{"Left", dispid::kLeft, kGet, {}, VT_VARIANT}, &RangeObject::GetLeft},
    {{"Top", dispid::kTop, kGet, {}, VT_VARIANT}, &RangeObject::GetTop},
    {{"Width", dispid::kWidth, kGet, {}, VT_VARIANT}, &RangeObject::GetWidth},
    {{"Height", dispid::kHeight, kGet, {}, VT_VARIANT}, &RangeObject::GetHeight},
    {{"AutoFit", dispid::kAutoFit, kMethod, {}, VT_VARIANT}, &RangeObject::AutoFit},
    {{"Merge", dispid::kMerge, kMethod, kMergeParameters, VT_EMPTY}, &RangeObject::Merge},
    {{"AutoFilter", dispid::kAutoFilter, kMethod, kAutoFilterParameters, VT_VARIANT}, &RangeObject::AutoFilter},
    {{"UnMerge", dispid::kUnMerge, kMethod, {}, VT_EMPTY}, &RangeObject::UnMerge},
    {{"MergeCells", dispid::kMergeCells, kGet, {}, VT_VARIANT}, &RangeObject::GetMergeCells},
    {{"MergeCells", dispid::kMergeCells, kPut, {}, VT_VARIANT}, &RangeObject::PutMergeCells},
    {{"MergeArea", dispid::kMergeArea, kGet, {}, VT_DISPATCH}, &RangeObject::GetMergeArea},
    {{"Formula", dispid::kFormula, kGet, {}, VT_VARIANT}, &RangeObject::GetFormula},
    {{"Formula", dispid::kFormula, kPut, {}, VT_VARIANT}, &RangeObject::PutFormula},
    {{"FormulaR1C1", dispid::kFormulaR1C1, kGet, {}, VT_VARIANT}, &RangeObject::GetFormulaR1C1},
    {{"FormulaR1C1", dispid::kFormulaR1C1, kPut, {}, VT_VARIANT}, &RangeObject::PutFormulaR1C1},
    {{"HasFormula", dispid::kHasFormula, kGet, {}, VT_VARIANT}, &RangeObject::GetHasFormula},
    {{"Calculate", dispid::kCalculate, kMethod, {}, VT_EMPTY}, &RangeObject::Calculate},
    {{"End", dispid::kEnd, kGet, kEndParameters, VT_DISPATCH}, &RangeObject::GetEnd},
    {{"CurrentRegion", dispid::kCurrentRegion, kGet, {}, VT_DISPATCH}, &RangeObject::GetCurrentRegion},
    {{"Select", dispid::kSelect, kMethod, {}, VT_EMPTY}, &RangeObject::Select},
    {{"Activate", dispid::kActivate, kMethod, {}, VT_EMPTY}, &RangeObject::Activate},
};

}  // namespace

// The span does not own the rows; it stays valid because kTable has static storage.
const std::span<const Member<RangeObject>> RangeObject::kMembers = kTable;

// The address is left out for a whole sheet, where it would add nothing to the sheet's name.
std::u16string RangeObject::TraceName() const {
  std::u16string name = u"Range " + sheet_.Name();
  if (area_.IsWholeSheet()) return name;
  return name + u"!" + RelativeAddress(area_);
}

// A column given as letters counts from the range's first column as a
// number would, so Cells(2, "C") is C2.
HRESULT RangeObject::ReadColumnAt(MemberCall& call, unsigned k, int32_t& column) const {
  // The index is relative but the limits are those of the sheet, so an index may be zero or
  // negative and reach left of the range. For a range starting at column C (3) the lowest index is
  // 2 - 3 = -1, which lands on 3 + (-1) - 1 = 1, column A.
  int32_t low = 2 - area_.firstColumn, high = kSheetColumns + 1 - area_.firstColumn;
  if (IsText(call.Argument(k))) {
    std::u16string letters;
    if (HRESULT hr = call.ReadText(k, letters); FAILED(hr)) return hr;
    column = ColumnNumber(letters);
    // Letters give a number from 1 up and the low limit is never above 1, so the high limit is the
    // one to check. Text for which ColumnNumber gives 0 goes on to ReadIndex below and is tried as
    // a number.
    if (column != 0) return column <= high ? S_OK : call.BlameArgument(k, DISP_E_BADINDEX);
  }
  return call.ReadIndex(k, low, high, column);
}

// With a row and a column, the cell they name counted from the range's first
// cell; with one index, the range's cells counted along its rows.
HRESULT RangeObject::ReadItemCell(MemberCall& call, xls::CellRef& cell) const {
  // Both are counted from 1 relative to the range's first cell, whichever branch fills them, so
  // the last step can treat them alike.
  int32_t row = 0;
  int32_t column = 0;
  if (!call.Given(1)) {
    // The product is formed in 64 bits and capped before it becomes the upper limit, so the
    // multiplication cannot overflow. A lone index must therefore stay inside the range, while a
    // row and column pair may step outside it.
    int64_t cells = static_cast<int64_t>(area_.rows) * area_.columns;
    int32_t index = 0;
    if (HRESULT hr = call.ReadIndex(0, 1, static_cast<int32_t>(std::min<int64_t>(cells, INT32_MAX)), index);
        FAILED(hr))
      return hr;
    // In B2:D4, three columns wide, index 5 gives row 4 / 3 + 1 = 2 and column 4 % 3 + 1 = 2,
    // which is C3. Taking 1 off first keeps index 3 in the first row instead of starting the
    // second.
    row = (index - 1) / area_.columns + 1;
    column = (index - 1) % area_.columns + 1;
  } else {
    // The limits keep the resulting row on the sheet, not in the range: from row 5 the index runs
    // from -3, which is row 1, up to the sheet's last row.
    if (HRESULT hr = call.ReadIndex(0, 2 - area_.firstRow, kSheetRows + 1 - area_.firstRow, row); FAILED(hr))
      return hr;
    if (HRESULT hr = ReadColumnAt(call, 1, column); FAILED(hr)) return hr;
  }
  // Two numbers counted from 1 are added, so one is taken off: first row 2 and index 1 stay at row
  // 2. The limits above make sure the narrowing in RefOf loses nothing.
  cell = RefOf(area_.firstRow + row - 1, area_.firstColumn + column - 1);
  return S_OK;
}

// Checks the whole value (a formula read) before the cell changes, so a
// refused value leaves the cell as it was.
HRESULT RangeObject::StoreValue(MemberCall& call, xls::CellRef cell, formula::ReferenceStyle style) {
  xls::CellValue value;
  if (HRESULT hr = call.ReadValueCell(value); FAILED(hr)) return hr;
  const auto* text = std::get_if<std::u16string>(&value);
  // The limit is tested on the text as given, before it is read as a formula or a constant, so a
  // long formula is held to it too.
  if (text != nullptr && text->size() > xls::kMaxTextUnits)
    return call.Raise(u"A cell holds at most 32,767 characters of text.");
  auto sheet = sheet_.Lock();
  CellContent content;
  std::u16string problem;
  // The cell's own number format and position go in with the value. On failure the problem text
  // filled in here becomes the caller's message, and the HRESULT is passed on with it.
  if (HRESULT hr = ContentOf(value, sheet->data.formats.At(cell).number_format, style, cell.row, cell.column, content,
                             problem);
      FAILED(hr))
    return call.Raise(problem, hr);
  // The content has to be stored before the calculation, which would otherwise work from the
  // cell's old content.
  StoreContent(*sheet, cell, content);
  CalculateAfterChange(Application(), *sheet);
  return S_OK;
}

namespace {

// The whole rows ("2:5") or columns ("B:D") an address given as the first argument names.
std::optional<CellArea> NamedLines(MemberCall& call, bool rows) {
  // Gives none, not an error, for an argument that is no text, does not parse or does not span the
  // sheet fully in the direction asked, so that GetItem can go on and read it as an index. "B:D"
  // is thus refused for Rows and taken for Columns.
  if (!IsText(call.Argument(0))) return std::nullopt;
  std::u16string text;
  if (FAILED(ReadText(call.Argument(0), text))) return std::nullopt;
  std::optional<CellArea> area = ParseAddress(text);
  if (!area || (rows ? area->columns != kSheetColumns : area->rows != kSheetRows)) return std::nullopt;
  return area;
}

}  // namespace

HRESULT RangeObject::GetItem(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  // A range made by Rows or Columns hands out whole lines for a single index. With a second
  // argument it behaves like any other range and names one cell.
  if (along_ != Along::kCells && !call.Given(1)) {
    bool rows = along_ == Along::kRows;
    // Columns("B:D") and Rows("2:5"): whole columns or rows by address, counted from the range's.
    if (std::optional<CellArea> named = NamedLines(call, rows)) {
      // The other dimension stays the range's own: on B2:D4, Columns("B:D") starts at column 2 + 2
      // - 1 = 3 and gives C2:E4. These lines have passed no index limits, so ReturnRange is what
      // refuses a result that runs off the sheet.
      CellArea lines = area_;
      if (rows) {
        lines.firstRow += named->firstRow - 1;
        lines.rows = named->rows;
      } else {
        lines.firstColumn += named->firstColumn - 1;
        lines.columns = named->columns;
      }
      return ReturnRange(call, lines, along_);
    }
    int32_t index = 0;
    if (rows) {
      // Like a cell's row, the index may lead outside the range, but the row returned keeps the
      // range's columns: Rows(5) on B2:D4 is B6:D6.
      if (HRESULT hr = call.ReadIndex(0, 2 - area_.firstRow, kSheetRows + 1 - area_.firstRow, index); FAILED(hr))
        return hr;
      return ReturnRange(call, {area_.firstRow + index - 1, area_.firstColumn, 1, area_.columns}, Along::kRows);
    }
    if (HRESULT hr = ReadColumnAt(call, 0, index); FAILED(hr)) return hr;
    return ReturnRange(call, {area_.firstRow, area_.firstColumn + index - 1, area_.rows, 1}, Along::kColumns);
  }
  xls::CellRef cell;
  if (HRESULT hr = ReadItemCell(call, cell); FAILED(hr)) return hr;
  // The cell was brought within the sheet by ReadItemCell, so the object is made directly. Adding
  // 1 turns the stored position back into one counted from 1.
  return call.ReturnObject(
      MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::OneCell(cell.row + 1, cell.column + 1)));
}

// Writes one cell whatever along_ says: a lone index counts cells along the rows here, even on a
// range for which GetItem would return a whole row or column.
HRESULT RangeObject::PutItem(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  xls::CellRef cell;
  if (HRESULT hr = ReadItemCell(call, cell); FAILED(hr)) return hr;
  return StoreValue(call, cell, formula::ReferenceStyle::kA1);
}

HRESULT RangeObject::GetValue(MemberCall& call) {
  // The table lists RangeValueDataType, but a call that gives it is refused here rather than
  // answered as if it were absent.
  if (HRESULT hr = call.RefuseGivenFrom(0); FAILED(hr)) return hr;
  return ReadValue(call);
}

HRESULT RangeObject::PutValue(MemberCall& call) {
  if (HRESULT hr = call.RefuseGivenFrom(0); FAILED(hr)) return hr;
  return WriteValue(call, formula::ReferenceStyle::kA1);
}

// The false is the typed flag that goes down to SetCellVariant and ReadBlock; all else is shared
// with Value.
HRESULT RangeObject::GetValue2(MemberCall& call) { return ReadValue(call, false); }

HRESULT RangeObject::ReadValue(MemberCall& call, bool typed) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  // With no place for a result nothing is read, which spares building an array that nobody would
  // take.
  if (call.Result() == nullptr) return S_OK;
  VARIANT value;
  HRESULT hr = S_OK;
  // One cell gives a plain value and a larger area a block, so callers see a different shape by
  // size. A cell missing from the map reads as a default CellValue, still under the format found
  // at its position.
  if (area_.IsOneCell()) {
    xls::CellRef at = RefOf(area_.firstRow, area_.firstColumn);
    auto found = sheet->data.cells.find(at);
    hr = SetCellVariant(value, found != sheet->data.cells.end() ? found->second : xls::CellValue(),
                        sheet->data.formats.At(at), typed);
  } else {
    hr = ReadBlock(sheet->data, area_, typed, value);
  }
  if (FAILED(hr)) return call.Raise(u"Not enough memory for the values.", E_OUTOFMEMORY);
  return call.ReturnVariant(value);
}

// A block is written as a whole and calculated once afterwards, not once for each cell. One cell
// goes through StoreValue, which does its own calculation, so this path must not add another.
HRESULT RangeObject::WriteValue(MemberCall& call, formula::ReferenceStyle style) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  if (area_.IsOneCell()) return StoreValue(call, RefOf(area_.firstRow, area_.firstColumn), style);
  std::u16string problem;
  HRESULT hr = WriteBlock(*sheet, area_, call.Value(), style, problem);
  if (FAILED(hr)) return call.Raise(problem, hr);
  CalculateAfterChange(Application(), *sheet);
  return S_OK;
}

// A cell's formula, or its value as typed; a block's as a 2-D array.
HRESULT RangeObject::ReadFormula(MemberCall& call, formula::ReferenceStyle style) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  if (area_.IsOneCell()) return call.ReturnText(FormulaText(*sheet, RefOf(area_.firstRow, area_.firstColumn), style));
  // The null test comes after the one-cell case because it is there to avoid building an array; a
  // single text is handed straight to the call.
  if (call.Result() == nullptr) return S_OK;
  VARIANT block;
  if (FAILED(ReadFormulaBlock(*sheet, area_, style, block))) return call.Raise(u"Not enough memory for the formulas.", E_OUTOFMEMORY);
  return call.ReturnVariant(block);
}

HRESULT RangeObject::GetFormula(MemberCall& call) { return ReadFormula(call, formula::ReferenceStyle::kA1); }
HRESULT RangeObject::PutFormula(MemberCall& call) { return WriteValue(call, formula::ReferenceStyle::kA1); }
HRESULT RangeObject::GetFormulaR1C1(MemberCall& call) { return ReadFormula(call, formula::ReferenceStyle::kR1C1); }
HRESULT RangeObject::PutFormulaR1C1(MemberCall& call) { return WriteValue(call, formula::ReferenceStyle::kR1C1); }

// TRUE when every cell holds a formula, FALSE when none does, Null for a block of both.
HRESULT RangeObject::GetHasFormula(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  int64_t formulas = 0;
  for (int32_t row = area_.firstRow; row <= area_.LastRow(); ++row) {
    // Starts at the first formula at or after the row's first cell and stops on leaving the row or
    // the range's columns, so the work follows the formulas present, not the cells. This relies on
    // the map being sorted by row, then column. For B2:D2 it covers stored row 1, columns 1 to 3.
    for (auto at = sheet->data.formulas.lower_bound(RefOf(row, area_.firstColumn));
         at != sheet->data.formulas.end() && at->first.row == row - 1 && at->first.column <= area_.LastColumn() - 1; ++at)
      ++formulas;
  }
  if (formulas == 0 || formulas == area_.CellCount()) return call.ReturnBoolean(formulas != 0);
  VARIANT mixed;
  VariantInit(&mixed);
  mixed.vt = VT_NULL;
  return call.ReturnVariant(mixed);
}

HRESULT RangeObject::Calculate(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  // The test handed over is true for the cells of this range. It receives stored positions,
  // counted from 0, hence the 1 added to each before asking the area.
  workbook->Calculation().RecalculateSheet(sheet->data, [this](xls::CellRef cell) {
    return area_.Contains(cell.row + 1, cell.column + 1);
  });
  return S_OK;
}

// A column alone names no cell.
HRESULT RangeObject::GetDefault(MemberCall& call) {
  // An index makes the call one for an item, so r(2) acts as r.Item(2) while a bare r gives its
  // value. Arguments are passed on untouched, since the positions are the same in both parameter
  // lists.
  if (call.Given(0)) return GetItem(call);
  if (call.Given(1)) return call.BlameArgument(1, DISP_E_PARAMNOTOPTIONAL);
  return ReadValue(call);
}

HRESULT RangeObject::PutDefault(MemberCall& call) {
  if (call.Given(0)) return PutItem(call);
  if (call.Given(1)) return call.BlameArgument(1, DISP_E_PARAMNOTOPTIONAL);
  return WriteValue(call, formula::ReferenceStyle::kA1);
}

// The cells along the rows, each a one-cell Range.
HRESULT RangeObject::NewEnum(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  CellArea area = area_;
  // The function keeps its own copy of the area and a weak pointer to the sheet, so the enumerator
  // can outlive this object without keeping the sheet open. Once the sheet is gone each further
  // item is a null pointer.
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

// Callers may pass an area that they only computed, such as one moved by Offset; the test here is
// what keeps it from becoming a Range outside the sheet.
HRESULT RangeObject::ReturnRange(MemberCall& call, const CellArea& area, Along along) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  if (!area.FitsSheet()) return call.Raise(kOutsideTheSheet);
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, area, along));
}

HRESULT RangeObject::GetCount(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  // On B2:D4 the count is 3 for Rows, 3 for Columns and 9 for cells. Stored rows take 16 bits and
  // columns 8, so the largest count is 65,536 * 256 = 16,777,216 and the cast to 32 bits loses
  // nothing.
  int64_t count = along_ == Along::kRows ? area_.rows : along_ == Along::kColumns ? area_.columns : area_.CellCount();
  return call.ReturnInteger(static_cast<int32_t>(count));
}

HRESULT RangeObject::GetRow(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  return call.ReturnInteger(area_.firstRow);
}

HRESULT RangeObject::GetColumn(MemberCall& call) {
  if (!sheet_.Lock()) return call.Raise(kClosedDocument);
  return call.ReturnInteger(area_.firstColumn);
}

// Rows, Columns and Cells return the same area and differ in the along mark alone, which decides
// what Count counts, what a single index names and what AutoFit fits.
HRESULT RangeObject::GetRows(MemberCall& call) { return ReturnRange(call, area_, Along::kRows); }
HRESULT RangeObject::GetColumns(MemberCall& call) { return ReturnRange(call, area_, Along::kColumns); }
HRESULT RangeObject::GetCells(MemberCall& call) { return ReturnRange(call, area_); }

HRESULT RangeObject::GetEntireRow(MemberCall& call) {
  // Marked as rows, so that Count gives the number of rows and Item(n) a whole row; EntireColumn
  // does the same for columns.
  return ReturnRange(call, {area_.firstRow, 1, area_.rows, kSheetColumns}, Along::kRows);
}

HRESULT RangeObject::GetEntireColumn(MemberCall& call) {
  return ReturnRange(call, {1, area_.firstColumn, kSheetRows, area_.columns}, Along::kColumns);
}

// Offsets and sizes are integers; an omitted one keeps what the range has.
HRESULT RangeObject::GetOffset(MemberCall& call) {
  int32_t rows = 0, columns = 0;
  if (call.Given(0))
    if (HRESULT hr = call.ReadInteger(0, rows); FAILED(hr)) return hr;
  if (call.Given(1))
    if (HRESULT hr = call.ReadInteger(1, columns); FAILED(hr)) return hr;
  // Negative offsets move up or left: B2:C3 moved by 1 and -1 becomes A3:B4. The along mark is
  // kept, so moved Rows still count as rows.
  CellArea moved = area_;
  moved.firstRow += rows;
  moved.firstColumn += columns;
  return ReturnRange(call, moved, along_);
}

HRESULT RangeObject::GetResize(MemberCall& call) {
  // Starting from a copy means an omitted size needs no case of its own. The first cell stays
  // where it is, and the new size is checked in ReturnRange.
  CellArea resized = area_;
  if (call.Given(0))
    if (HRESULT hr = call.ReadInteger(0, resized.rows); FAILED(hr)) return hr;
  if (call.Given(1))
    if (HRESULT hr = call.ReadInteger(1, resized.columns); FAILED(hr)) return hr;
  return ReturnRange(call, resized, along_);
}

// Addresses count from the range's first cell: Range("B2:C3").Range("A1") is B2.
HRESULT RangeObject::GetRange(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  CellArea area;
  if (HRESULT hr = ReadRangeArguments(call, sheet, area); FAILED(hr)) return hr;
  // The shift is applied however the area was given, so a corner passed as a Range object is
  // counted from this range's first cell as well, just as an address is.
  area.firstRow += area_.firstRow - 1;
  area.firstColumn += area_.firstColumn - 1;
  return ReturnRange(call, area);
}

// "$A$1:$C$3"; with RowAbsolute or ColumnAbsolute false, that part without
// "$"; in R1C1 style relative parts count from RelativeTo's first cell (the
// active cell without it); External puts "[Book1]Sheet1!" before it.
HRESULT RangeObject::GetAddress(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  bool rowAbsolute = true, columnAbsolute = true, external = false;
  int32_t style = kA1;
  if (call.Given(0))
    if (HRESULT hr = call.ReadBoolean(0, rowAbsolute); FAILED(hr)) return hr;
  if (call.Given(1))
    if (HRESULT hr = call.ReadBoolean(1, columnAbsolute); FAILED(hr)) return hr;
  if (call.Given(2)) {
    if (HRESULT hr = call.ReadInteger(2, style); FAILED(hr)) return hr;
    if (style != kA1 && style != kR1C1) {
      // Raise sets the message and its result is dropped; BlameArgument then ties the failure to
      // the argument, and that is the result returned.
      call.Raise(u"ReferenceStyle is xlA1 (1) or xlR1C1 (-4150).");
      return call.BlameArgument(2, DISP_E_EXCEPTION);
    }
  }
  if (call.Given(3))
    if (HRESULT hr = call.ReadBoolean(3, external); FAILED(hr)) return hr;
  // Taken in every call but used in R1C1 style alone; an A1 address does not depend on it.
  CellArea base = sheet->activeCell;
  if (call.Given(4)) {
    ComPtr<RangeObject> relativeTo = ObjectArgument<RangeObject>(call.Argument(4));
    if (!relativeTo) {
      call.Raise(u"RelativeTo takes a Range of this application.");
      return call.BlameArgument(4, DISP_E_EXCEPTION);
    }
    base = relativeTo->Area();
  }
  std::u16string address = style == kA1 ? Address(area_, rowAbsolute, columnAbsolute)
                                        : R1C1Address(area_, rowAbsolute, columnAbsolute, base);
  if (external) address = ExternalPrefix(workbook->Name(), sheet->data.name) + address;
  return call.ReturnText(address);
}

// Selecting cells of a sheet that is not active fails, as in the application.
HRESULT RangeObject::OnActiveSheet(MemberCall& call, std::u16string_view member, std::shared_ptr<Sheet>& sheet) {
  // The locked sheet goes back through the parameter, so the caller works on the very sheet that
  // was checked and keeps it alive while changing it.
  sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  auto active = Application().documents.Active();
  // The sheet must be the active one of the active workbook; being the active sheet of a workbook
  // in the background is not enough.
  if (!active || active->ActiveSheet() != sheet)
    return call.Raise(std::u16string(member) + u" method of Range class failed");
  return S_OK;
}

// The range becomes the selection and its first cell the active cell.
HRESULT RangeObject::Select(MemberCall& call) {
  std::shared_ptr<Sheet> sheet;
  if (HRESULT hr = OnActiveSheet(call, u"Select", sheet); FAILED(hr)) return hr;
  // Selection and active cell are set together, which keeps the active cell inside the selection.
  sheet->selection = area_;
  sheet->activeCell = CellArea::OneCell(area_.firstRow, area_.firstColumn);
  return S_OK;
}

// Within the selection only the active cell moves; elsewhere the range is selected.
HRESULT RangeObject::Activate(MemberCall& call) {
  std::shared_ptr<Sheet> sheet;
  if (HRESULT hr = OnActiveSheet(call, u"Activate", sheet); FAILED(hr)) return hr;
  // If the rectangle spanning both equals the selection, the range lies inside it. With A1:C3
  // selected, B2 leaves the span at A1:C3 and the selection stays; D4 widens it to A1:D4, so D4
  // alone becomes the selection.
  if (CellArea::Spanning(sheet->selection, area_) != sheet->selection) sheet->selection = area_;
  sheet->activeCell = CellArea::OneCell(area_.firstRow, area_.firstColumn);
  return S_OK;
}

HRESULT RangeObject::GetEnd(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  int32_t value = 0;
  if (HRESULT hr = call.ReadInteger(0, value); FAILED(hr)) return hr;
  // A number that matches no direction gives none and is reported against the argument, before any
  // cell is looked at.
  auto direction = DirectionOf(value);
  if (!direction) {
    call.Raise(u"Direction is xlUp (-4162), xlDown (-4121), xlToLeft (-4159) or xlToRight (-4161).");
    return call.BlameArgument(0, DISP_E_EXCEPTION);
  }
  return ReturnRange(call, EndOf(sheet->data, area_, *direction));
}

HRESULT RangeObject::GetCurrentRegion(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return ReturnRange(call, CurrentRegionOf(sheet->data, area_));
}

// Reads one or two corners, each an address or a Range object, into one area. The sheet is both
// input and output: with followRanges set it may be replaced by the sheet of the Ranges given, so
// a caller that sets it must go on with the returned pointer. The area may already have been
// written when an error comes back.
HRESULT ReadRangeArguments(MemberCall& call, std::shared_ptr<Sheet>& sheet, CellArea& area, bool followRanges) {
  std::shared_ptr<Sheet> rangesSheet;
  bool anyAddress = false;
  auto corner = [&](unsigned k, CellArea& part) -> HRESULT {
    const VARIANT& given = call.Argument(k);
    // A script variable can arrive as a reference to another VARIANT. One level is unwrapped so
    // that a Range held in a variable is recognised as an object and not read as text.
    const VARIANT& plain = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal != nullptr ? *given.pvarVal : given;
    if (plain.vt == VT_DISPATCH && plain.pdispVal != nullptr) {
      ComPtr<RangeObject> range = ObjectArgument<RangeObject>(plain);
      if (!range) return call.Raise(u"Range takes cells of this application.", kApplicationError);
      std::shared_ptr<Sheet> onSheet = range->LockedSheet();
      if (!onSheet) return call.Raise(kGoneSheet);
      // Two Range corners must share a sheet, since no rectangle joins cells of different sheets.
      // The first corner merely records its sheet.
      if (rangesSheet && onSheet != rangesSheet) return call.Raise(kBadRange);
      rangesSheet = onSheet;
      part = range->Area();
      return S_OK;
    }
    std::u16string address;
    if (HRESULT hr = call.ReadText(k, address); FAILED(hr)) return hr;
    auto parsed = ParseAddress(address);
    if (!parsed) return call.Raise(kBadRange);
    part = *parsed;
    anyAddress = true;
    return S_OK;
  };
  if (HRESULT hr = corner(0, area); FAILED(hr)) return hr;
  if (call.Given(1)) {
    CellArea other;
    if (HRESULT hr = corner(1, other); FAILED(hr)) return hr;
    // The corners may come in any order: C3 and A1 span A1:C3. Larger corners count in full, so
    // A1:B2 and D4 give A1:D4.
    area = CellArea::Spanning(area, other);
  }
  // With addresses alone, or Ranges of the sheet asked, the sheet needs no change.
  if (!rangesSheet || rangesSheet == sheet) return S_OK;
  // An address beside a Range of another sheet names cells of neither.
  if (!followRanges || anyAddress) return call.Raise(kBadRange);
  sheet = rangesSheet;
  return S_OK;
}

}  // namespace model
