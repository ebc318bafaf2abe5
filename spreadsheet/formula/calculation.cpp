#include "formula/calculation.h"

#include <algorithm>

#include "coercion.h"
#include "evaluator.h"

namespace formula {
namespace {

// The areas a formula reads, where its text names them; the areas of functions such as
// INDEX lie within those.
void CollectAreas(const Expression& e, const SheetLookup& sheets, const Place& place, std::vector<SheetArea>& out) {
  if (e.kind == Expression::Kind::kReference) {
    if (auto area = AreaOf(e.reference, sheets, place)) out.push_back(*area);
    return;
  }
  for (const Expression& operand : e.operands) CollectAreas(operand, sheets, place, out);
}

template <class Visit>
void ForEachReference(Expression& e, Visit& visit) {
  if (e.kind == Expression::Kind::kReference) visit(e.reference);
  for (Expression& operand : e.operands) ForEachReference(operand, visit);
}

}  // namespace

void Calculation::SetFormula(xls::SheetData& sheet, xls::CellRef cell, Formula formula) {
  Key key = KeyOf(sheet, cell);
  Unlink(key);
  // A sheet is named as it is spelt, whatever case the formula typed it in.
  auto spell = [&](AreaReference& reference) {
    if (!reference.sheet) return;
    if (const xls::SheetData* named = sheets_.FindSheet(*reference.sheet)) reference.sheet = named->name;
  };
  ForEachReference(formula.body, spell);
  formulas_[key] = Node{std::move(formula), {}};
  Relink(key);
  marked_.insert(key);
  fresh_.insert(key);
}

void Calculation::AdoptFormula(xls::SheetData& sheet, xls::CellRef cell, Formula formula) {
  SetFormula(sheet, cell, std::move(formula));
  marked_.erase(KeyOf(sheet, cell));
  fresh_.erase(KeyOf(sheet, cell));
}

void Calculation::CalculateNewFormulas() {
  for (const Key& key : fresh_)
    if (auto found = formulas_.find(key); found != formulas_.end()) Evaluate(key, found->second);
  fresh_ = decltype(fresh_)();
}

void Calculation::SetValue(xls::SheetData& sheet, xls::CellRef cell) {
  Key key = KeyOf(sheet, cell);
  if (formulas_.count(key) != 0) {
    Unlink(key);
    formulas_.erase(key);
  }
  // Without formulas no cell can depend on this one.
  if (!formulas_.empty()) marked_.insert(key);
}

const Formula* Calculation::FormulaAt(const xls::SheetData& sheet, xls::CellRef cell) const {
  auto found = formulas_.find(KeyOf(const_cast<xls::SheetData&>(sheet), cell));
  return found == formulas_.end() ? nullptr : &found->second.formula;
}

void Calculation::ForgetSheet(const xls::SheetData& sheet) {
  std::vector<Key> gone;
  for (const auto& [key, node] : formulas_)
    if (key.sheet == &sheet) gone.push_back(key);
  for (const Key& key : gone) {
    Unlink(key);
    formulas_.erase(key);
    fresh_.erase(key);
  }
  std::erase_if(marked_, [&](const Key& key) { return key.sheet == &sheet; });
  std::erase_if(cellDependents_, [&](const auto& entry) { return entry.first.sheet == &sheet; });
  areaDependents_.ForgetSheet(sheet);
  if (circular_ && circular_->sheet == &sheet) circular_.reset();
}

template <class Change>
std::vector<Calculation::Key> Calculation::ChangeReferencesTo(std::u16string_view sheetName, Change change) {
  std::u16string folded = FoldCase(sheetName);
  std::vector<Key> changed;
  for (auto& [key, node] : formulas_) {
    bool touched = false;
    auto visit = [&](AreaReference& reference) {
      if (reference.sheet && !reference.sheetDeleted && FoldCase(*reference.sheet) == folded)
        touched = change(reference) || touched;
    };
    ForEachReference(node.formula.body, visit);
    if (touched) changed.push_back(key);
  }
  return changed;
}

std::vector<CellKey> Calculation::RenameSheet(std::u16string_view oldName, const std::u16string& newName) {
  return ChangeReferencesTo(oldName, [&](AreaReference& reference) {
    reference.sheet = newName;
    return true;
  });
}

std::vector<CellKey> Calculation::DeleteSheet(const xls::SheetData& sheet) {
  ForgetSheet(sheet);
  std::vector<Key> changed = ChangeReferencesTo(sheet.name, [](AreaReference& reference) {
    reference.sheetDeleted = true;
    return true;
  });
  for (const Key& key : changed) {
    Relink(key);
    marked_.insert(key);
  }
  return changed;
}

void Calculation::Relink(const Key& key) {
  Unlink(key);
  Node& node = formulas_.at(key);
  node.precedents.clear();
  xls::CellRef cell = RefOf(key);
  CollectAreas(node.formula.body, sheets_, Place{key.sheet, cell.row, cell.column}, node.precedents);
  if (node.formula.volatileFunctions) volatile_.insert(key);
  Link(key, node.precedents);
}

void Calculation::Unlink(const Key& key) {
  auto found = formulas_.find(key);
  if (found == formulas_.end()) return;
  volatile_.erase(key);
  for (const SheetArea& area : found->second.precedents) {
    if (area.firstRow != area.lastRow || area.firstColumn != area.lastColumn) {
      areaDependents_.Remove(area, key);
      continue;
    }
    Key precedent = KeyOf(const_cast<xls::SheetData&>(*area.sheet),
                          {static_cast<std::uint16_t>(area.firstRow), static_cast<std::uint8_t>(area.firstColumn)});
    auto list = cellDependents_.find(precedent);
    if (list == cellDependents_.end()) continue;
    std::erase(list->second, key);
    if (list->second.empty()) cellDependents_.erase(list);
  }

}

void Calculation::Link(const Key& key, const std::vector<SheetArea>& precedents) {
  for (const SheetArea& area : precedents) {
    if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn) {
      Key precedent = KeyOf(const_cast<xls::SheetData&>(*area.sheet),
                            {static_cast<std::uint16_t>(area.firstRow), static_cast<std::uint8_t>(area.firstColumn)});
      cellDependents_[precedent].push_back(key);
    } else {
      areaDependents_.Add(area, key);
    }
  }
}

void Calculation::Dependents(const Key& key, std::vector<Key>& out) const {
  if (auto found = cellDependents_.find(key); found != cellDependents_.end())
    out.insert(out.end(), found->second.begin(), found->second.end());
  areaDependents_.Find(key, out);
}

void Calculation::Evaluate(const Key& key, const Node& node) {
  xls::CellRef cell = RefOf(key);
  Evaluator evaluator(sheets_, Place{key.sheet, cell.row, cell.column});
  key.sheet->cells[cell] = CellValueOf(evaluator.Scalar(node.formula.body));
}

void Calculation::Recalculate() {
  std::vector<Key> seeds(marked_.begin(), marked_.end());
  seeds.insert(seeds.end(), volatile_.begin(), volatile_.end());
  // Emptied by replacing them: clearing keeps their buckets, and would cost as much as the
  // most cells ever marked on every calculation after.
  marked_ = decltype(marked_)();
  fresh_ = decltype(fresh_)();
  Calculate(std::move(seeds));
}

void Calculation::RecalculateSheet(const xls::SheetData& sheet, const std::function<bool(xls::CellRef)>& chosen) {
  std::vector<Key> seeds;
  for (const auto& [key, node] : formulas_)
    if (key.sheet == &sheet && (!chosen || chosen(RefOf(key)))) seeds.push_back(key);
  for (const Key& key : seeds) marked_.erase(key);
  Calculate(std::move(seeds));
}

// Every formula reachable from the seeds is evaluated once, after the formulas it reads
// (Kahn's order over the reached cells, numbered as they are reached). What is left when none
// is ready lies on or behind a circle: walking back along cells still waiting must come round,
// and the circle found holds 0 so that the cells behind it can be calculated.
void Calculation::Calculate(std::vector<Key> seeds) {
  std::vector<Key> keys;
  std::vector<const Node*> nodes;            // null for a cell without a formula
  std::vector<std::size_t> firstRead{0};     // cell i is read by readers[firstRead[i]] to readers[firstRead[i + 1]]
  std::vector<Key> readerKeys;               // every one a formula's cell
  // A formula knows whether this calculation reached it; cells without one are looked up.
  const std::uint64_t calculation = ++calculations_;
  std::unordered_set<Key, KeyHash> reachedValues;
  std::vector<Key> pending = std::move(seeds);
  while (!pending.empty()) {
    Key key = pending.back();
    pending.pop_back();
    auto found = formulas_.find(key);
    Node* node = found == formulas_.end() ? nullptr : &found->second;
    if (node != nullptr) {
      if (node->reachedBy == calculation) continue;
      node->reachedBy = calculation;
      node->number = static_cast<std::uint32_t>(keys.size());
    } else if (!reachedValues.insert(key).second) {
      continue;
    }
    keys.push_back(key);
    nodes.push_back(node);
    std::size_t before = readerKeys.size();
    Dependents(key, readerKeys);
    pending.insert(pending.end(), readerKeys.begin() + static_cast<std::ptrdiff_t>(before), readerKeys.end());
    firstRead.push_back(readerKeys.size());
  }
  const std::size_t count = keys.size();
  std::vector<std::uint32_t> readers(readerKeys.size());
  for (std::size_t e = 0; e < readers.size(); ++e) readers[e] = formulas_.find(readerKeys[e])->second.number;

  // Per formula, the reached formulas it reads that are not calculated yet.
  std::vector<int> waiting(count, 0);
  std::size_t formulas = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (nodes[i] == nullptr) continue;
    ++formulas;
    for (std::size_t e = firstRead[i]; e < firstRead[i + 1]; ++e) waiting[readers[e]] += nodes[readers[e]] != nullptr;
  }
  std::vector<std::uint32_t> ready;
  for (std::uint32_t i = 0; i < count; ++i)
    if (nodes[i] != nullptr && waiting[i] == 0) ready.push_back(i);
  std::size_t done = 0, next = 0;
  auto release = [&](std::uint32_t i) {
    ++done;
    for (std::size_t e = firstRead[i]; e < firstRead[i + 1]; ++e) {
      std::uint32_t reader = readers[e];
      if (nodes[reader] != nullptr && waiting[reader] > 0 && --waiting[reader] == 0) ready.push_back(reader);
    }
  };
  circular_.reset();
  while (done < formulas) {
    while (next < ready.size()) {
      std::uint32_t i = ready[next++];
      Evaluate(keys[i], *nodes[i]);
      release(i);
    }
    if (done == formulas) break;
    // Some cells wait on each other: find a circle among them.
    constexpr std::uint32_t kNone = ~0u;
    std::vector<std::uint32_t> readBy(count, kNone);  // a waiting formula → one waiting formula it reads
    std::uint32_t walker = kNone;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (nodes[i] == nullptr || waiting[i] == 0) continue;
      for (std::size_t e = firstRead[i]; e < firstRead[i + 1]; ++e) {
        std::uint32_t reader = readers[e];
        if (nodes[reader] != nullptr && waiting[reader] > 0 && readBy[reader] == kNone) readBy[reader] = i, walker = reader;
      }
    }
    std::vector<bool> walked(count, false);
    while (!walked[walker]) walked[walker] = true, walker = readBy[walker];
    std::vector<std::uint32_t> circle{walker};
    for (std::uint32_t k = readBy[walker]; k != walker; k = readBy[k]) circle.push_back(k);
    if (!circular_) circular_ = Place{keys[walker].sheet, RefOf(keys[walker]).row, RefOf(keys[walker]).column};
    for (std::uint32_t i : circle) {
      keys[i].sheet->cells[RefOf(keys[i])] = 0.0;
      waiting[i] = 0;
    }
    for (std::uint32_t i : circle) release(i);
  }
}

}  // namespace formula
