#include "formula/calculation.h"

#include <algorithm>
#include <deque>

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

}  // namespace

void Calculation::SetFormula(xls::SheetData& sheet, xls::CellRef cell, Formula formula) {
  Key key = KeyOf(sheet, cell);
  Unlink(key);
  std::vector<SheetArea> precedents;
  CollectAreas(formula.body, sheets_, Place{&sheet, cell.row, cell.column}, precedents);
  if (formula.volatileFunctions) volatile_.insert(key);
  Link(key, precedents);
  formulas_[key] = Node{std::move(formula), std::move(precedents)};
  marked_.insert(key);
  fresh_.insert(key);
}

void Calculation::CalculateNewFormulas() {
  for (const Key& key : fresh_)
    if (formulas_.count(key) != 0) Evaluate(key);
  fresh_.clear();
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
}

void Calculation::Unlink(const Key& key) {
  auto found = formulas_.find(key);
  if (found == formulas_.end()) return;
  volatile_.erase(key);
  for (const SheetArea& area : found->second.precedents) {
    if (area.firstRow != area.lastRow || area.firstColumn != area.lastColumn) continue;
    Key precedent = KeyOf(const_cast<xls::SheetData&>(*area.sheet),
                          {static_cast<std::uint16_t>(area.firstRow), static_cast<std::uint8_t>(area.firstColumn)});
    auto list = cellDependents_.find(precedent);
    if (list == cellDependents_.end()) continue;
    std::erase(list->second, key);
    if (list->second.empty()) cellDependents_.erase(list);
  }
  std::erase_if(areaDependents_, [&](const AreaDependent& entry) { return entry.dependent == key; });
}

void Calculation::Link(const Key& key, const std::vector<SheetArea>& precedents) {
  for (const SheetArea& area : precedents) {
    if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn) {
      Key precedent = KeyOf(const_cast<xls::SheetData&>(*area.sheet),
                            {static_cast<std::uint16_t>(area.firstRow), static_cast<std::uint8_t>(area.firstColumn)});
      cellDependents_[precedent].push_back(key);
    } else {
      areaDependents_.push_back({area, key});
    }
  }
}

void Calculation::Dependents(const Key& key, std::vector<Key>& out) const {
  if (auto found = cellDependents_.find(key); found != cellDependents_.end())
    out.insert(out.end(), found->second.begin(), found->second.end());
  xls::CellRef cell = RefOf(key);
  for (const AreaDependent& entry : areaDependents_) {
    const SheetArea& a = entry.area;
    if (a.sheet == key.sheet && cell.row >= a.firstRow && cell.row <= a.lastRow && cell.column >= a.firstColumn &&
        cell.column <= a.lastColumn)
      out.push_back(entry.dependent);
  }
}

void Calculation::Evaluate(const Key& key) {
  const Node& node = formulas_.at(key);
  xls::CellRef cell = RefOf(key);
  Evaluator evaluator(sheets_, Place{key.sheet, cell.row, cell.column});
  key.sheet->cells[cell] = CellValueOf(evaluator.Scalar(node.formula.body));
}

void Calculation::Recalculate() {
  std::vector<Key> seeds(marked_.begin(), marked_.end());
  seeds.insert(seeds.end(), volatile_.begin(), volatile_.end());
  marked_.clear();
  fresh_.clear();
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
// (Kahn's order over the reached cells). What is left when none is ready lies on or behind a
// circle: walking back along cells still waiting must come round, and the circle found holds
// 0 so that the cells behind it can be calculated.
void Calculation::Calculate(std::vector<Key> seeds) {
  std::unordered_map<Key, std::vector<Key>, KeyHash> edges;
  std::unordered_map<Key, int, KeyHash> waiting;  // per reached formula, reached formulas it reads
  std::vector<Key> pending = std::move(seeds);
  std::unordered_set<Key, KeyHash> reached;
  while (!pending.empty()) {
    Key key = pending.back();
    pending.pop_back();
    if (!reached.insert(key).second) continue;
    std::vector<Key>& out = edges[key];
    Dependents(key, out);
    for (const Key& next : out) pending.push_back(next);
  }
  for (const Key& key : reached)
    if (formulas_.count(key) != 0) waiting.emplace(key, 0);
  for (const auto& [key, dependents] : edges)
    for (const Key& dependent : dependents)
      if (formulas_.count(key) != 0 && waiting.count(dependent) != 0) ++waiting[dependent];

  std::deque<Key> ready;
  for (const auto& [key, count] : waiting)
    if (count == 0) ready.push_back(key);
  std::size_t done = 0;
  auto release = [&](const Key& key) {
    ++done;
    for (const Key& dependent : edges[key]) {
      auto w = waiting.find(dependent);
      if (w != waiting.end() && w->second > 0 && --w->second == 0) ready.push_back(dependent);
    }
  };
  circular_.reset();
  while (done < waiting.size()) {
    while (!ready.empty()) {
      Key key = ready.front();
      ready.pop_front();
      Evaluate(key);
      release(key);
    }
    if (done == waiting.size()) break;
    // Some cells wait on each other: find a circle among them.
    std::unordered_map<Key, Key, KeyHash> readBy;  // a waiting formula → one waiting formula it reads
    for (const auto& [key, dependents] : edges) {
      auto w = waiting.find(key);
      if (w == waiting.end() || w->second == 0) continue;
      for (const Key& dependent : dependents)
        if (auto d = waiting.find(dependent); d != waiting.end() && d->second > 0) readBy.emplace(dependent, key);
    }
    Key walker = readBy.begin()->first;
    std::unordered_set<Key, KeyHash> walked;
    while (walked.insert(walker).second) walker = readBy.at(walker);
    std::vector<Key> circle{walker};
    for (Key k = readBy.at(walker); !(k == walker); k = readBy.at(k)) circle.push_back(k);
    if (!circular_) circular_ = Place{walker.sheet, RefOf(walker).row, RefOf(walker).column};
    for (const Key& key : circle) {
      key.sheet->cells[RefOf(key)] = 0.0;
      waiting[key] = 0;
    }
    for (const Key& key : circle) release(key);
  }
}

}  // namespace formula
