// The formulas of a workbook and the cells that depend on each other through
// them. A change marks the cells it touches; calculating then evaluates
// exactly the formulas that depend on the marked cells, each after the cells
// it reads, and finds the circular references among them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formula/area_dependents.h"
#include "formula/cell_key.h"
#include "formula/expression.h"
#include "formula/sheet_lookup.h"
#include "formula/value.h"
#include "xls/workbook_data.h"

namespace formula {

class Calculation {
 public:
  explicit Calculation(const SheetLookup& sheets) : sheets_(sheets) {}

  // The cell's formula from now on, naming each sheet of the workbook as the sheet spells its
  // name; the cell is marked.
  void SetFormula(xls::SheetData& sheet, xls::CellRef cell, Formula formula);
  // The cell's formula as a file holds it, with its last result already in the cell: nothing is
  // marked, so the result stays until a change reaches the cell or a calculation is asked for.
  void AdoptFormula(xls::SheetData& sheet, xls::CellRef cell, Formula formula);
  // The cell holds a value now, or nothing: any formula it had is gone, and the cell is marked.
  void SetValue(xls::SheetData& sheet, xls::CellRef cell);
  // Null for a cell without a formula.
  const Formula* FormulaAt(const xls::SheetData& sheet, xls::CellRef cell) const;
  // The formulas that name the sheet `oldName` name it `newName` from now on; gives their cells.
  std::vector<CellKey> RenameSheet(std::u16string_view oldName, const std::u16string& newName);
  // The sheet goes away with its formulas; the references to it elsewhere become #REF!A1, and
  // the formulas that hold them are marked. Gives their cells.
  std::vector<CellKey> DeleteSheet(const xls::SheetData& sheet);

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
  using Key = CellKey;
  using KeyHash = CellKeyHash;
  struct Node {
    Formula formula;
    std::vector<SheetArea> precedents;
    // Which calculation reached it last, and its number among the cells that one reached.
    std::uint64_t reachedBy = 0;
    std::uint32_t number = 0;
  };
  static Key KeyOf(xls::SheetData& sheet, xls::CellRef cell) { return CellKey::Of(sheet, cell); }
  static xls::CellRef RefOf(const Key& key) { return key.Ref(); }

  void ForgetSheet(const xls::SheetData& sheet);
  // Calls change(reference) for every reference to the sheet of that name in every formula,
  // which gives whether it changed the reference; gives the formulas changed.
  template <class Change>
  std::vector<Key> ChangeReferencesTo(std::u16string_view sheetName, Change change);
  // Links the formula to the areas it reads now.
  void Relink(const Key& key);
  void Unlink(const Key& key);
  void Link(const Key& key, const std::vector<SheetArea>& precedents);
  void Dependents(const Key& key, std::vector<Key>& out) const;
  void Evaluate(const Key& key, const Node& node);
  void Calculate(std::vector<Key> seeds);

  const SheetLookup& sheets_;
  std::unordered_map<Key, Node, KeyHash> formulas_;
  std::unordered_map<Key, std::vector<Key>, KeyHash> cellDependents_;  // of one-cell precedents
  AreaDependents areaDependents_;                                      // of larger ones
  std::unordered_set<Key, KeyHash> marked_, volatile_, fresh_;
  std::optional<Place> circular_;
  std::uint64_t calculations_ = 0;
};

}  // namespace formula
