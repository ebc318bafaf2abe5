// Range: a block of cells of one sheet. Cells is the whole sheet; Item is
// one cell (or a row or column of a Rows or Columns range), and Value reads
// or writes the block.
#pragma once

#include <cstdint>

#include "dispatch_object.h"
#include "format_property.h"
#include "cell_area.h"
#include "document_ref.h"
#include "formula/parse_formula.h"

namespace model {

// What a Range's Item and Count go along: its cells, its rows (Rows,
// EntireRow) or its columns (Columns, EntireColumn).
enum class Along { kCells, kRows, kColumns };

class RangeObject final : public DispatchObject<RangeObject> {
 public:
  static constexpr IID kOwnIid = {0x1adf72b8, 0xcce2, 0x4c3a, {0xa3, 0x6d, 0x8d, 0x22, 0xc2, 0xea, 0x44, 0x1b}};
  RangeObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet, CellArea area,
              Along along = Along::kCells)
      : DispatchObject(std::move(application)), sheet_(sheet), area_(area), along_(along) {}

  static const std::span<const Member<RangeObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Range";
  // "Range Sheet4" for a sheet's Cells, "Range Sheet4!B7" or "Range Sheet4!A1:C3" for others.
  std::u16string TraceName() const;

  HRESULT NewEnum(MemberCall& call);
  HRESULT GetItem(MemberCall& call);
  HRESULT PutItem(MemberCall& call);
  HRESULT GetValue(MemberCall& call);
  HRESULT GetValue2(MemberCall& call);
  HRESULT PutValue(MemberCall& call);
  // The default member is Value without arguments and Item with them.
  HRESULT GetDefault(MemberCall& call);
  HRESULT PutDefault(MemberCall& call);
  HRESULT GetCount(MemberCall& call);
  HRESULT GetRow(MemberCall& call);
  HRESULT GetColumn(MemberCall& call);
  HRESULT GetRows(MemberCall& call);
  HRESULT GetColumns(MemberCall& call);
  HRESULT GetCells(MemberCall& call);
  HRESULT GetEntireRow(MemberCall& call);
  HRESULT GetEntireColumn(MemberCall& call);
  HRESULT GetOffset(MemberCall& call);
  HRESULT GetResize(MemberCall& call);
  HRESULT GetRange(MemberCall& call);
  HRESULT GetAddress(MemberCall& call);
  // The shown text (range_text.cpp).
  HRESULT GetText(MemberCall& call);
  // The sheet's layout (range_layout.cpp).
  HRESULT GetColumnWidth(MemberCall& call);
  HRESULT PutColumnWidth(MemberCall& call);
  HRESULT GetRowHeight(MemberCall& call);
  HRESULT PutRowHeight(MemberCall& call);
  HRESULT GetLeft(MemberCall& call);
  HRESULT GetTop(MemberCall& call);
  HRESULT GetWidth(MemberCall& call);
  HRESULT GetHeight(MemberCall& call);
  HRESULT AutoFit(MemberCall& call);
  HRESULT Merge(MemberCall& call);
  HRESULT AutoFilter(MemberCall& call);
  HRESULT UnMerge(MemberCall& call);
  HRESULT GetMergeCells(MemberCall& call);
  HRESULT PutMergeCells(MemberCall& call);
  HRESULT GetMergeArea(MemberCall& call);
  HRESULT GetFormula(MemberCall& call);
  HRESULT PutFormula(MemberCall& call);
  HRESULT GetFormulaR1C1(MemberCall& call);
  HRESULT PutFormulaR1C1(MemberCall& call);
  HRESULT GetHasFormula(MemberCall& call);
  HRESULT Calculate(MemberCall& call);
  HRESULT GetEnd(MemberCall& call);
  HRESULT GetCurrentRegion(MemberCall& call);
  HRESULT Select(MemberCall& call);
  HRESULT Activate(MemberCall& call);

  // Formats (range_formatting.cpp).
  HRESULT GetFont(MemberCall& call);
  HRESULT GetInterior(MemberCall& call);
  HRESULT GetBorders(MemberCall& call);
  template <const FormatProperty<xls::CellFormat>& property>
  HRESULT GetFormat(MemberCall& call) {
    auto sheet = sheet_.Lock();
    if (!sheet) return call.Raise(kClosedDocument);
    return GetFormatProperty<xls::CellFormat>(call, FormatTarget(sheet, area_), property,
                                              [](const xls::CellFormat& format) -> const xls::CellFormat& { return format; });
  }
  template <const FormatProperty<xls::CellFormat>& property>
  HRESULT PutFormat(MemberCall& call) {
    auto sheet = sheet_.Lock();
    if (!sheet) return call.Raise(kClosedDocument);
    return PutFormatProperty<xls::CellFormat>(call, FormatTarget(sheet, area_), property, u"Range",
                                              [](xls::CellFormat& format) -> xls::CellFormat& { return format; });
  }
  HRESULT Clear(MemberCall& call);
  HRESULT ClearContents(MemberCall& call);
  HRESULT ClearFormats(MemberCall& call);

  const CellArea& Area() const { return area_; }
  // Null once the sheet is deleted or its workbook closed.
  std::shared_ptr<Sheet> LockedSheet() const { return sheet_.Lock(); }
  std::shared_ptr<Workbook> OwningWorkbook() const { return WorkbookOf(sheet_); }

 private:
  // The cell that Item's row and column (the first two arguments) name,
  // counted from the range's first cell.
  HRESULT ReadItemCell(MemberCall& call, xls::CellRef& cell) const;
  // A column by number or letters, the k-th argument.
  HRESULT ReadColumnAt(MemberCall& call, unsigned k, int32_t& column) const;
  // Value of the one cell the range is, whatever arguments the call has.
  // `typed`: Value's Date and Currency where the format says so, else Value2's Doubles.
  HRESULT ReadValue(MemberCall& call, bool typed = true);
  // Puts the value, a text beginning with "=" as a formula read in `style`.
  HRESULT WriteValue(MemberCall& call, formula::ReferenceStyle style);
  HRESULT StoreValue(MemberCall& call, xls::CellRef cell, formula::ReferenceStyle style);
  HRESULT ReadFormula(MemberCall& call, formula::ReferenceStyle style);

  // The range's sheet, when it is the active sheet; the application's error naming `member` otherwise.
  HRESULT OnActiveSheet(MemberCall& call, std::u16string_view member, std::shared_ptr<Sheet>& sheet);
  // A new Range over `area` of this range's sheet.
  HRESULT ReturnRange(MemberCall& call, const CellArea& area, Along along = Along::kCells);

  DocumentRef<Sheet> sheet_;
  CellArea area_;
  Along along_;
};

// Range's Cell1 and Cell2: each an address ("A1", "A1:C3", "A:A", "1:1")
// or a Range; with both, the area spanning the two. Addresses name cells of
// `sheet`; Ranges must be on it, or, with `followRanges` (the Application's
// Range), on one sheet, which `sheet` becomes; else the application's error.
inline constexpr Parameter kRangeParameters[] = {Required("Cell1"), Optional("Cell2")};
HRESULT ReadRangeArguments(MemberCall& call, std::shared_ptr<Sheet>& sheet, CellArea& area, bool followRanges = false);

// What a member raises for an area that leaves the sheet or an address that names none.
inline constexpr std::u16string_view kOutsideTheSheet = u"Application-defined or object-defined error";
inline constexpr std::u16string_view kBadRange = u"Method 'Range' of object '_Worksheet' failed";

}  // namespace model
