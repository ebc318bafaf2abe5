// Range: a block of cells of one sheet. Cells is the whole sheet; its Item
// is one cell, and Value reads or writes a single cell.
#pragma once

#include <cstdint>

#include "dispatch_object.h"
#include "document_ref.h"

namespace model {

// What an Excel 97 sheet holds.
inline constexpr int32_t kSheetRows = 65536;
inline constexpr int32_t kSheetColumns = 256;

// 1-based, as clients count rows and columns.
struct CellArea {
  int32_t firstRow = 1;
  int32_t firstColumn = 1;
  int32_t rows = kSheetRows;
  int32_t columns = kSheetColumns;

  static CellArea WholeSheet() { return {}; }
  static CellArea OneCell(int32_t row, int32_t column) { return {row, column, 1, 1}; }
  bool IsOneCell() const { return rows == 1 && columns == 1; }
};

class RangeObject final : public DispatchObject<RangeObject> {
 public:
  RangeObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet, CellArea area)
      : DispatchObject(std::move(application)), sheet_(sheet), area_(area) {}

  static const std::span<const Member<RangeObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Range";
  // "Range Sheet4" for a sheet's Cells, "Range Sheet4!B7" for one cell.
  std::u16string TraceName() const;

  HRESULT NewEnum(MemberCall& call);
  HRESULT GetItem(MemberCall& call);
  HRESULT PutItem(MemberCall& call);
  HRESULT GetValue(MemberCall& call);
  HRESULT PutValue(MemberCall& call);
  // The default member is Value without arguments and Item with them.
  HRESULT GetDefault(MemberCall& call);
  HRESULT PutDefault(MemberCall& call);

 private:
  // The cell that Item's row and column (the first two arguments) name,
  // counted from the range's first cell.
  HRESULT ReadItemCell(MemberCall& call, xls::CellRef& cell) const;
  HRESULT ReadColumnIndex(MemberCall& call, int32_t& column) const;
  // Value of the one cell the range is, whatever arguments the call has.
  HRESULT ReadValue(MemberCall& call);
  HRESULT WriteValue(MemberCall& call);
  HRESULT StoreValue(MemberCall& call, xls::CellRef cell);

  DocumentRef<Sheet> sheet_;
  CellArea area_;
};

}  // namespace model
