// Calculating one formula in its cell: operators, references and the calls
// of functions, which take their arguments unevaluated so that IF and
// IFERROR calculate only what they need.
#pragma once

#include <optional>
#include <span>

#include "formula/expression.h"
#include "formula/sheet_lookup.h"
#include "formula/value.h"

namespace formula {

// The cells a reference names from the formula's place; none when it names a sheet the
// workbook lacks or, moved with the formula, leaves the sheet.
std::optional<SheetArea> AreaOf(const AreaReference& reference, const SheetLookup& sheets, const Place& place);

class Evaluator {
 public:
  Evaluator(const SheetLookup& sheets, Place place) : sheets_(sheets), place_(place) {}

  // A reference stays a reference.
  Value Evaluate(const Expression& e);
  // A reference gives its cell's value: one cell, or of a row or column the
  // cell in line with the formula's own.
  Value Scalar(const Expression& e);
  Value Dereference(const Value& value) const;

  const Place& Where() const { return place_; }
  Value CellAt(const xls::SheetData* sheet, int row, int column) const;

  // Calls visit(area, row, column, value) for every cell of the areas that holds a value, row
  // by row, until visit returns false.
  template <class Visit>
  void ForEachCell(const CellsReference& reference, Visit visit) const {
    for (const SheetArea& area : reference.areas) {
      const auto& cells = area.sheet->cells;
      for (int row = area.firstRow; row <= area.lastRow; ++row) {
        auto at = cells.lower_bound(RefOf(row, area.firstColumn));
        for (; at != cells.end() && at->first.row == row && at->first.column <= area.lastColumn; ++at) {
          if (std::holds_alternative<std::monostate>(at->second)) continue;
          if (!visit(area, row, static_cast<int>(at->first.column), ValueOfCell(at->second))) return;
        }
        if (at == cells.end()) break;
        // Skip the rows without cells at once.
        if (at->first.row > row + 1) row = at->first.row - 1;
      }
    }
  }

  static xls::CellRef RefOf(int row, int column) {
    return {static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)};
  }

 private:
  Value Reference(const AreaReference& reference) const;
  Value Operation(const Expression& e);
  Value Call(const Expression& e);

  const SheetLookup& sheets_;
  Place place_;
};

}  // namespace formula
