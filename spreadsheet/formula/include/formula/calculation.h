// The formulas of a workbook and the cells that depend on each other through
// them. A change marks the cells it touches; calculating then evaluates
// exactly the formulas that depend on the marked cells, each after the cells
// it reads, and finds the circular references among them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/expression.h"
#include "formula/sheet_lookup.h"
#include "formula/value.h"
#include "xls/workbook_data.h"

namespace formula {

class Calculation {
 public:
  explicit Calculation(const SheetLookup& sheets) : sheets_(sheets) {}

  // The cell's formula from now on; the cell is marked.
  void SetFormula(xls::SheetData& sheet, xls::CellRef cell, Formula formula);
  // The cell holds a value now, or nothing: any formula it had is gone, and the cell is marked.
  void SetValue(xls::SheetData& sheet, xls::CellRef cell);
  // Null for a cell without a formula.
  const Formula* FormulaAt(const xls::SheetData& sheet, xls::CellRef cell) const;
  // Every formula of the sheet, for a sheet that goes away.
  void ForgetSheet(const xls::SheetData& sheet);

  // Calculates the formulas that depend on the marked cells, the formulas of volatile
  // functions and the marked formulas themselves, and unmarks them.
  void Recalculate();
  // Marks every formula of the sheet, or of its cells that `chosen` picks, and recalculates.
  void RecalculateSheet(const xls::SheetData& sheet, const std::function<bool(xls::CellRef)>& chosen = {});

  // Calculates only the formulas set since the last calculation, as the application does with
  // a formula entered while calculation is manual; what depends on them stays marked.
  void CalculateNewFormulas();

  bool HasMarkedCells() const { return !marked_.empty(); }
  // A cell of a circular reference the last calculation met; cells in the circle hold 0.
  std::optional<Place> CircularReference() const { return circular_; }

 private:
  struct Key {
    xls::SheetData* sheet;
    std::uint32_t cell;  // row << 8 | column
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<const void*>()(key.sheet) * 31 + key.cell;
    }
  };
  struct Node {
    Formula formula;
    std::vector<SheetArea> precedents;
  };
  struct AreaDependent {
    SheetArea area;
    Key dependent;
  };

  static Key KeyOf(xls::SheetData& sheet, xls::CellRef cell) {
    return {&sheet, static_cast<std::uint32_t>(cell.row) << 8 | cell.column};
  }
  static xls::CellRef RefOf(const Key& key) {
    return {static_cast<std::uint16_t>(key.cell >> 8), static_cast<std::uint8_t>(key.cell & 0xFF)};
  }

  void Unlink(const Key& key);
  void Link(const Key& key, const std::vector<SheetArea>& precedents);
  void Dependents(const Key& key, std::vector<Key>& out) const;
  void Evaluate(const Key& key);
  void Calculate(std::vector<Key> seeds);

  const SheetLookup& sheets_;
  std::unordered_map<Key, Node, KeyHash> formulas_;
  std::unordered_map<Key, std::vector<Key>, KeyHash> cellDependents_;  // of one-cell precedents
  std::vector<AreaDependent> areaDependents_;                          // of larger ones
  std::unordered_set<Key, KeyHash> marked_, volatile_, fresh_;
  std::optional<Place> circular_;
};

}  // namespace formula
