/*
 * Carries blocks of cells between a sheet's sparse maps and automation arrays. Reading makes a
 * two-dimensional array of variants and fills it in place; writing converts and checks the values
 * first, then empties the area and stores the contents cell by cell, so a refused value leaves the
 * sheet untouched. Areas count rows and columns from 1 and the maps' keys from 0. Array memory
 * runs down the columns while the value vectors run along the rows, so an index for one must not
 * be used for the other.
 */
#include "cell_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "argument_values.h"
#include "cell_contents.h"
#include "cell_errors.h"
#include "celltext/number_format_kind.h"
#include "member_call.h"

namespace model {
namespace {

using Cells = std::map<xls::CellRef, xls::CellValue>;

// Takes a row from 1 to 65536 and a column from 1 to 256; the casts check nothing, and column 257
// would come out as 0.
xls::CellRef RefOf(int32_t row, int32_t column) {
  return {static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(column - 1)};
}

// Calls `visit(row, column, value)` for every cell of the area that holds a value, 1-based.
template <class Visit>
void ForEachCell(const Cells& cells, const CellArea& area, Visit visit) {
  // One search per row finds its first cell and the walk then follows the map, so empty cells cost
  // nothing. This needs the map's keys ordered by row, then by column.
  for (int32_t row = area.firstRow; row <= area.LastRow(); ++row) {
    for (auto at = cells.lower_bound(RefOf(row, area.firstColumn));
         at != cells.end() && at->first.row == row - 1 && at->first.column <= area.LastColumn() - 1; ++at)
      visit(row, at->first.column + 1, at->second);
  }
}


// The range of the dates a Date holds (years 100 to 9999) and of the amounts a Currency holds.
constexpr double kFirstDate = -657434, kLastDate = 2958465.99999;
// A Currency is a 64-bit count of ten-thousandths, at most 922337203685477.5807; the whole part is
// the limit, so the product with 10000 fits.
constexpr double kMostCurrency = 922337203685477.0;

// The element must come in as VT_EMPTY: an empty value matches no branch below and leaves it as it
// is.
HRESULT SetElement(VARIANT& element, const xls::CellValue& value, celltext::NumberKind kind) {
  if (const auto* number = std::get_if<double>(&value)) {
    // A number the Date cannot hold, such as 3000000, drops through to the plain Double instead of
    // failing.
    if (kind == celltext::NumberKind::kDate && *number >= kFirstDate && *number <= kLastDate) {
      element.vt = VT_DATE;
      element.date = *number;
    } else if (kind == celltext::NumberKind::kCurrency && std::fabs(*number) <= kMostCurrency) {
      element.vt = VT_CY;
      // Rounds to four decimals: 1.23456 becomes 12346 ten-thousandths, which is 1.2346.
      element.cyVal.int64 = std::llround(*number * 10000);
    } else {
      element.vt = VT_R8;
      element.dblVal = *number;
    }
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    // The type is set only once the text is allocated, so after a failure the element is still
    // VT_EMPTY and its array can be destroyed as usual.
    element.bstrVal = AllocText(*text);
    if (element.bstrVal == nullptr) return E_OUTOFMEMORY;
    element.vt = VT_BSTR;
  } else if (const auto* boolean = std::get_if<bool>(&value)) {
    element.vt = VT_BOOL;
    element.boolVal = *boolean ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (const auto* error = std::get_if<xls::CellError>(&value)) {
    element.vt = VT_ERROR;
    element.scode = ErrorScode(*error);
  }
  return S_OK;
}

// A value a cell keeps, checked as a cell's value is.
HRESULT CellValueOf(const VARIANT& given, xls::CellValue& value, std::u16string& problem) {
  if (HRESULT hr = ReadCellValue(given, value); FAILED(hr)) {
    problem = u"A cell cannot hold this value.";
    return hr;
  }
  const auto* text = std::get_if<std::u16string>(&value);
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  if (text != nullptr && text->size() > xls::kMaxTextUnits) {
    problem = u"A cell holds at most 32,767 characters of text.";
    return kApplicationError;
  }
  return S_OK;
}

// The array a value holds, by value or through a reference; null for none.
SAFEARRAY* ArrayOf(const VARIANT& value) {
  // One level of reference to a variant is followed, then the array's own reference. The pointer
  // returned is borrowed: the array still belongs to the value.
  const VARIANT* plain = &value;
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr) plain = value.pvarVal;
  if (!(plain->vt & VT_ARRAY)) return nullptr;
  if (plain->vt & VT_BYREF) return plain->pparray != nullptr ? *plain->pparray : nullptr;
  return plain->parray;
}

// Rows start at 1 because a one-dimensional array sets only the columns.
struct Extent {
  LONG rows = 1, columns = 1;
};

HRESULT ExtentOf(SAFEARRAY* array, Extent& extent, std::u16string& problem) {
  UINT dims = SafeArrayGetDim(array);
  if (dims != 1 && dims != 2) {
    problem = u"Only an array of one or two dimensions fills cells.";
    return DISP_E_TYPEMISMATCH;
  }
  // Bound d is rgsabound[dims - d]; a 1-D array is one row.
  extent.columns = static_cast<LONG>(array->rgsabound[0].cElements);
  if (dims == 2) extent.rows = static_cast<LONG>(array->rgsabound[1].cElements);
  return S_OK;
}

// The array's elements that fall into the area, rows first, checked.
HRESULT ReadArray(SAFEARRAY* array, const CellArea& area, Extent extent, std::vector<xls::CellValue>& values,
                  std::u16string& problem) {
  VARTYPE type = VT_EMPTY;
  // Without the element type the array's bytes cannot be interpreted, so such an array is refused.
  if (FAILED(SafeArrayGetVartype(array, &type))) {
    problem = u"A cell cannot hold this value.";
    return DISP_E_TYPEMISMATCH;
  }
  // Only the part shared by array and area is read: a 5 × 2 array over a 3 × 4 area gives 3 × 2
  // values, and the elements outside it are not even checked.
  LONG rows = std::min<LONG>(extent.rows, area.rows), columns = std::min<LONG>(extent.columns, area.columns);
  values.resize(static_cast<std::size_t>(rows) * columns);
  const auto* data = static_cast<const char*>(array->pvData);
  for (LONG r = 0; r < rows; ++r) {
    // The step from column to column is the array's full row count, not the clipped one: with 3
    // rows, the element at r = 1, c = 2 is number 2 * 3 + 1 = 7. The result uses the clipped
    // column count as its row width.
    for (LONG c = 0; c < columns; ++c) {
      // The first dimension (rows) varies fastest.
      const char* element = data + (static_cast<std::size_t>(c) * extent.rows + r) * array->cbElements;
      // A shallow copy that is never cleared: the array keeps its strings and objects, and
      // clearing this variant would release them under it.
      VARIANT borrowed;
      VariantInit(&borrowed);
      // Elements of a variant array carry their own types; in other arrays the one type is given
      // to each.
      if (type == VT_VARIANT) {
        borrowed = *reinterpret_cast<const VARIANT*>(element);
      } else {
        borrowed.vt = type;
        std::memcpy(&borrowed.llVal, element, array->cbElements);
      }
      if (HRESULT hr = CellValueOf(borrowed, values[static_cast<std::size_t>(r) * columns + c], problem); FAILED(hr))
        return hr;
    }
  }
  return S_OK;
}

// A new 2-D array over the area whose element for each cell (1-based row, column) is set by
// `fill(row, column, element)`; E_OUTOFMEMORY when the array cannot be made.
template <class Fill>
HRESULT MakeBlock(const CellArea& area, VARIANT& result, Fill fill) {
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(area.rows), 1}, {static_cast<ULONG>(area.columns), 1}};
  // The new array's memory is zeroed, so every element starts as VT_EMPTY and `fill` may skip
  // cells.
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (array == nullptr) return E_OUTOFMEMORY;
  auto* elements = static_cast<VARIANT*>(array->pvData);
  // Turns a sheet position into a place in the column-wise memory: for an area of 3 rows starting
  // at row 5, column 2, the cell (6, 3) is element (3 - 2) * 3 + (6 - 5) = 4.
  HRESULT failed = fill([&](int32_t row, int32_t column) -> VARIANT& {
    return elements[static_cast<std::size_t>(column - area.firstColumn) * area.rows + (row - area.firstRow)];
  });
  // Destroying the array also frees the texts already put into it; `result` is untouched until
  // everything succeeded.
  if (FAILED(failed)) {
    SafeArrayDestroy(array);
    return failed;
  }
  // Overwrites without releasing, so `result` must not own anything when it comes in.
  VariantInit(&result);
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = array;
  return S_OK;
}

}  // namespace

// The element is initialised, not cleared, so whatever it held before is not released.
HRESULT SetCellVariant(VARIANT& element, const xls::CellValue& value, const xls::CellFormat& format, bool typed) {
  VariantInit(&element);
  return SetElement(element, value, typed ? celltext::NumberKindOf(format.number_format) : celltext::NumberKind::kPlain);
}

// Only cells in the map are visited; the rest of the block keeps the VT_EMPTY it was created with.
HRESULT ReadBlock(const xls::SheetData& sheet, const CellArea& area, bool typed, VARIANT& result) {
  return MakeBlock(area, result, [&](auto element) {
    HRESULT failed = S_OK;
    ForEachCell(sheet.cells, area, [&](int32_t row, int32_t column, const xls::CellValue& value) {
      celltext::NumberKind kind = celltext::NumberKind::kPlain;
      // Formats matter only to numbers, so the lookup is spared for other values.
      if (typed && std::holds_alternative<double>(value))
        kind = celltext::NumberKindOf(sheet.formats.At(RefOf(row, column)).number_format);
      // The walk cannot be stopped, so after the first failure the remaining cells are passed over
      // and that failure is kept.
      if (SUCCEEDED(failed)) failed = SetElement(element(row, column), value, kind);
    });
    return failed;
  });
}

// `values` must hold at least rows * columns entries; with 3 columns, the cell (2, 1) is entry 3.
HRESULT MakeValueBlock(int32_t rows, int32_t columns, const std::vector<xls::CellValue>& values, VARIANT& result) {
  return MakeBlock(CellArea{1, 1, rows, columns}, result, [&](auto element) {
    for (int32_t row = 1; row <= rows; ++row)
      for (int32_t column = 1; column <= columns; ++column) {
        const xls::CellValue& value = values[static_cast<std::size_t>(row - 1) * columns + (column - 1)];
        if (HRESULT hr = SetElement(element(row, column), value, celltext::NumberKind::kPlain); FAILED(hr)) return hr;
      }
    return S_OK;
  });
}

bool HoldsArray(const VARIANT& value) { return ArrayOf(value) != nullptr; }

HRESULT ReadArrayValues(const VARIANT& value, int32_t& rows, int32_t& columns, std::vector<xls::CellValue>& values,
                        std::u16string& problem) {
  SAFEARRAY* array = ArrayOf(value);
  Extent extent;
  if (HRESULT hr = ExtentOf(array, extent, problem); FAILED(hr)) return hr;
  rows = extent.rows;
  columns = extent.columns;
  // The area is as large as the array itself, so nothing is clipped and `values` gets rows *
  // columns entries.
  return ReadArray(array, CellArea{1, 1, rows, columns}, extent, values, problem);
}

HRESULT ReadFormulaBlock(const Sheet& sheet, const CellArea& area, formula::ReferenceStyle style, VARIANT& result) {
  return MakeBlock(area, result, [&](auto element) {
    // Every cell is visited, as an empty one gives an empty text and not VT_EMPTY. Columns go
    // outside because that is the order of the array's memory.
    for (int32_t column = area.firstColumn; column <= area.LastColumn(); ++column) {
      for (int32_t row = area.firstRow; row <= area.LastRow(); ++row) {
        HRESULT hr = SetElement(element(row, column), FormulaText(sheet, RefOf(row, column), style),
                                celltext::NumberKind::kPlain);
        if (FAILED(hr)) return hr;
      }
    }
    return S_OK;
  });
}

void EraseArea(Sheet& sheet, const CellArea& area) {
  auto workbook = sheet.workbook.lock();
  formula::Calculation* calculation = workbook ? &workbook->Calculation() : nullptr;
  // Works on either map, as both are keyed by the cell. The calculation is told of each cell while
  // the iterators are still valid, and the run is then erased at once; a cell found in both maps
  // is reported twice.
  auto erase = [&](auto& cells, int32_t row) {
    auto first = cells.lower_bound(RefOf(row, area.firstColumn)), last = first;
    for (; last != cells.end() && last->first.row == row - 1 && last->first.column <= area.LastColumn() - 1; ++last)
      if (calculation) calculation->SetValue(sheet.data, last->first);
    cells.erase(first, last);
  };
  for (int32_t row = area.firstRow; row <= area.LastRow(); ++row) {
    erase(sheet.data.cells, row);
    erase(sheet.data.formulas, row);
  }
}

HRESULT WriteBlock(Sheet& sheet, const CellArea& area, const VARIANT& value, formula::ReferenceStyle style,
                   std::u16string& problem) {
  if (SAFEARRAY* array = ArrayOf(value)) {
    Extent extent;
    if (HRESULT hr = ExtentOf(array, extent, problem); FAILED(hr)) return hr;
    std::vector<xls::CellValue> values;
    if (HRESULT hr = ReadArray(array, area, extent, values, problem); FAILED(hr)) return hr;
    LONG rows = std::min<LONG>(extent.rows, area.rows), columns = std::min<LONG>(extent.columns, area.columns);
    // Only texts need working out (a formula, a typed number or date), each checked before any
    // cell changes; every other value goes into its cell as it is.
    std::vector<std::pair<std::size_t, CellContent>> texts;
    for (LONG r = 0; r < rows; ++r) {
      for (LONG c = 0; c < columns; ++c) {
        std::size_t k = static_cast<std::size_t>(r) * columns + c;
        if (!std::holds_alternative<std::u16string>(values[k])) continue;
        xls::CellRef cell = RefOf(area.firstRow + r, area.firstColumn + c);
        CellContent content;
        // Each formula is read from the cell it will stand in, so its relative references count
        // from there.
        if (HRESULT hr = ContentOf(values[k], sheet.data.formats.At(cell).number_format, style, cell.row, cell.column,
                                   content, problem);
            FAILED(hr))
          return hr;
        // `k` only grows in these loops, so `texts` is sorted by it, which the binary search
        // further down needs.
        texts.emplace_back(k, std::move(content));
      }
    }
    // Comes after the last check that can refuse a value, as the old contents are gone from here
    // on.
    EraseArea(sheet, area);
    // A single row or column of values is repeated over the area; cells beyond the array
    // are #N/A, as the application shows that the array did not reach them.
    LONG fillRows = extent.rows == 1 ? area.rows : rows, fillColumns = extent.columns == 1 ? area.columns : columns;
    const CellContent notReached{xls::CellError::kNA, std::nullopt};
    CellContent plain;
    // For a 1 × 3 array over a 4 × 5 area, `fillRows` is 4 and `fillColumns` 3: the row repeats in
    // all four rows, and columns 4 and 5 get #N/A.
    for (LONG r = 0; r < area.rows; ++r) {
      for (LONG c = 0; c < area.columns; ++c) {
        const CellContent* cell = &notReached;
        if (r < fillRows && c < fillColumns) {
          // The remainders wrap only along a side of length 1. An array without elements has a
          // fill count of 0, so no division by zero is reached.
          const std::size_t k = static_cast<std::size_t>(r % rows) * columns + c % columns;
          if (std::holds_alternative<std::u16string>(values[k])) {
            // The search finds an exact match, since every text in `values` was given an entry.
            cell = &std::lower_bound(texts.begin(), texts.end(), k, [](const auto& text, std::size_t at) {
                      return text.first < at;
                    })->second;
          } else {
            // Only the value of `plain` is ever set, so it never carries a formula or a number
            // format from an earlier cell.
            plain.value = values[k];
            cell = &plain;
          }
        }
        // The area is already erased, so an empty value needs no storing.
        if (!cell->formula && std::holds_alternative<std::monostate>(cell->value)) continue;
        StoreContent(sheet, RefOf(area.firstRow + r, area.firstColumn + c), *cell);
      }
    }
    return S_OK;
  }
  xls::CellValue given;
  if (HRESULT hr = CellValueOf(value, given, problem); FAILED(hr)) return hr;
  CellContent single;
  // The first cell's format decides for the whole area how a text is read: if it is "@", the text
  // is stored unread in every cell.
  xls::CellRef first = RefOf(area.firstRow, area.firstColumn);
  if (HRESULT hr = ContentOf(given, sheet.data.formats.At(first).number_format, style, first.row, first.column, single,
                             problem);
      FAILED(hr))
    return hr;
  EraseArea(sheet, area);
  // Writing an empty value amounts to clearing the area, which is done by now.
  if (!single.formula && std::holds_alternative<std::monostate>(single.value)) return S_OK;
  for (int32_t row = area.firstRow; row <= area.LastRow(); ++row)
    for (int32_t column = area.firstColumn; column <= area.LastColumn(); ++column)
      StoreContent(sheet, RefOf(row, column), single);
  return S_OK;
}

}  // namespace model
