/*
 * Turns the criteria of an automatic filter into a column's stored conditions, and works out from
 * them which rows of a sheet the filter hides. ReadFilterColumn fills one FilterColumn from a
 * call's arguments, using ReadCondition for single criteria and ReadValueList for arrays.
 * ApplyFilter then tests the cells below the heading row against the columns stored in the sheet's
 * layout and rebuilds filteredRows. That set is a snapshot: it changes only when ApplyFilter runs
 * again after cells, formats or conditions have changed. Refusals worded here leave their text in
 * `problem`, while a failed conversion may return its HRESULT alone.
 */
#include "auto_filter.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <vector>

#include "argument_values.h"
#include "celltext/shown_text.h"
#include "formula/text_matching.h"
#include "formula/typed_input.h"
#include "member_call.h"

namespace model {
namespace {

using Condition = xls::FilterCondition;
using Comparison = xls::FilterComparison;

// The most items a top or bottom filter keeps, and the most percent.
constexpr int32_t kMostItems = 500, kMostPercent = 100;

// A criterion's value as a list of values holds it: as the General format shows it.
std::u16string GeneralText(const xls::CellValue& value) { return celltext::ShownText(value, u"General"); }

// The ordering is that of the cell against the criterion, in this order: a cell 3 under "<5"
// compares as less and holds.
bool Holds(Comparison comparison, std::weak_ordering order) {
  switch (comparison) {
    case Comparison::kLess: return order < 0;
    case Comparison::kEqual: return order == 0;
    case Comparison::kLessOrEqual: return order <= 0;
    case Comparison::kGreater: return order > 0;
    case Comparison::kNotEqual: return order != 0;
    case Comparison::kGreaterOrEqual: return order >= 0;
  }
  return false;
}

// Numbers compare with numbers, booleans with booleans and texts with what cells show
// (`shown`, under their number format), an equality by wildcards; a cell of another kind is
// only ever "not equal".
bool Meets(const Condition& condition, const xls::CellValue& value, const std::u16string& shown) {
  const auto* text = std::get_if<std::u16string>(&value);
  // An empty text counts as blank just as a missing cell does.
  bool empty = std::holds_alternative<std::monostate>(value) || (text != nullptr && text->empty());
  switch (condition.kind) {
    case Condition::Kind::kBlanks: return empty;
    case Condition::Kind::kNonBlanks: return !empty;
    case Condition::Kind::kNumber: {
      const auto* number = std::get_if<double>(&value);
      // A text cell therefore meets "<>5" and fails "=5", ">5" and "<5".
      if (number == nullptr) return condition.comparison == Comparison::kNotEqual;
      // Plain comparison of doubles gives a partial ordering, which Holds does not take;
      // weak_order gives a weak one and still treats 0 and -0 as equal.
      return Holds(condition.comparison, std::weak_order(*number, condition.number));
    }
    case Condition::Kind::kBoolean: {
      const auto* truth = std::get_if<bool>(&value);
      if (truth == nullptr) return condition.comparison == Comparison::kNotEqual;
      // False orders before True.
      return Holds(condition.comparison, *truth <=> condition.boolean);
    }
    case Condition::Kind::kText: {
      if (condition.comparison == Comparison::kEqual || condition.comparison == Comparison::kNotEqual) {
        // Matched against the shown text whatever the cell's kind, so a number shown as 12.00
        // meets the text criterion "12*".
        bool matches = formula::WildcardMatch(condition.text, shown);
        return matches == (condition.comparison == Comparison::kEqual);
      }
      if (text == nullptr) return false;
      // Ordering uses the cell's own text and not `shown`, so cells that hold no text were turned
      // away above. Folding both sides makes upper and lower case equal.
      return Holds(condition.comparison, formula::FoldCase(*text) <=> formula::FoldCase(condition.text));
    }
  }
  return false;
}

// "=x", "<>x", ">x", ">=x", "<x", "<=x" or "x" (equal); the value after the comparison is read
// as typed input, "=" alone meaning blanks and "<>" alone non-blanks.
HRESULT ReadCondition(const VARIANT& given, Condition& condition, std::u16string& problem) {
  // Clears what an earlier use left; a criterion without a prefix keeps the default comparison.
  condition = {};
  if (!IsText(given)) {
    xls::CellValue value;
    // An empty or null value reads as monostate and is refused like a failed conversion, always
    // with a type mismatch. Blanks are asked for with a text instead.
    if (HRESULT hr = ReadCellValue(given, value); FAILED(hr) || std::holds_alternative<std::monostate>(value)) {
      problem = u"A criterion is a text, a number or a boolean.";
      return DISP_E_TYPEMISMATCH;
    }
    if (const auto* number = std::get_if<double>(&value)) {
      condition.kind = Condition::Kind::kNumber;
      condition.number = *number;
    } else if (const auto* truth = std::get_if<bool>(&value)) {
      condition.kind = Condition::Kind::kBoolean;
      condition.boolean = *truth;
    } else {
      // Texts took the other path, so what is left here is a cell error, compared by the text it
      // shows.
      condition.kind = Condition::Kind::kText;
      condition.text = GeneralText(value);
    }
    return S_OK;
  }
  std::u16string text;
  if (HRESULT hr = ReadText(given, text); FAILED(hr)) return hr;
  // The two-character prefixes come first, since the first match wins: otherwise ">=5" would be
  // read as ">" followed by "=5".
  static constexpr std::pair<std::u16string_view, Comparison> kPrefixes[] = {
      {u"<>", Comparison::kNotEqual}, {u"<=", Comparison::kLessOrEqual}, {u">=", Comparison::kGreaterOrEqual},
      {u"=", Comparison::kEqual},     {u"<", Comparison::kLess},         {u">", Comparison::kGreater}};
  std::u16string_view rest = text;
  for (auto [prefix, comparison] : kPrefixes) {
    if (rest.starts_with(prefix)) {
      condition.comparison = comparison;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  if (rest.empty()) {
    if (condition.comparison != Comparison::kEqual && condition.comparison != Comparison::kNotEqual) {
      problem = u"The criterion \"" + text + u"\" compares with nothing.";
      return kApplicationError;
    }
    condition.kind = condition.comparison == Comparison::kEqual ? Condition::Kind::kBlanks : Condition::Kind::kNonBlanks;
    return S_OK;
  }
  // The comparison sign is already off and does not count towards the limit.
  if (rest.size() > xls::kMaxFilterTextUnits) {
    problem = u"A criterion holds at most 255 characters.";
    return kApplicationError;
  }
  formula::TypedInput typed = formula::ReadTypedInput(rest);
  // ">=10" arrives here as "10" and becomes the number 10 with kGreaterOrEqual, so it is compared
  // by value and not as text.
  if (const auto* number = std::get_if<double>(&typed.value)) {
    condition.kind = Condition::Kind::kNumber;
    condition.number = *number;
  } else if (const auto* truth = std::get_if<bool>(&typed.value)) {
    condition.kind = Condition::Kind::kBoolean;
    condition.boolean = *truth;
  } else {
    // Keeps the characters as given, not the typed value, so that wildcards reach Meets unchanged.
    condition.kind = Condition::Kind::kText;
    condition.text = std::u16string(rest);
  }
  return S_OK;
}

// The elements of a list of values (an array of any shape, by value or through a reference).
HRESULT ReadValueList(const VARIANT& given, std::vector<Condition>& conditions, std::u16string& problem) {
  // Looks through one reference to a VARIANT; the array inside may itself be held by value or by
  // reference, which the next two tests tell apart.
  const VARIANT& plain = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal != nullptr ? *given.pvarVal : given;
  SAFEARRAY* array = nullptr;
  // Only arrays of VARIANT are taken, since the elements are read as VARIANTs below; an array of
  // another element type is refused.
  if (plain.vt == (VT_ARRAY | VT_VARIANT)) array = plain.parray;
  if (plain.vt == (VT_BYREF | VT_ARRAY | VT_VARIANT) && plain.pparray != nullptr) array = *plain.pparray;
  if (array == nullptr) {
    problem = u"xlFilterValues takes Criteria1 as an array of values.";
    return kApplicationError;
  }
  std::size_t count = 1;
  // The elements lie in one block, so a 2 by 3 array is read as 6 values in storage order, and its
  // shape has no further meaning.
  for (UINT d = 0; d < SafeArrayGetDim(array); ++d) count *= array->rgsabound[d].cElements;
  const auto* elements = static_cast<const VARIANT*>(array->pvData);
  for (std::size_t k = 0; k < count; ++k) {
    Condition condition;
    if (HRESULT hr = ReadCondition(elements[k], condition, problem); FAILED(hr)) return hr;
    // A value of the list is what a cell shows, taken as it is ("=" standing for blanks).
    if (condition.kind == Condition::Kind::kNumber || condition.kind == Condition::Kind::kBoolean) {
      // An element 5 becomes the text "5" and is matched with what a cell shows: a cell showing 5
      // is kept, one showing 5.00 is not.
      xls::CellValue shown = condition.kind == Condition::Kind::kNumber ? xls::CellValue(condition.number)
                                                                         : xls::CellValue(condition.boolean);
      condition = {Condition::Kind::kText, Comparison::kEqual, 0, GeneralText(shown), false};
    }
    if (condition.comparison != Comparison::kEqual) {
      problem = u"A list of values holds the values themselves, not comparisons.";
      return kApplicationError;
    }
    conditions.push_back(std::move(condition));
  }
  return S_OK;
}

// The least value a top filter keeps, or the most a bottom one does; none without numbers.
std::optional<double> ExtremeKept(const xls::FilterColumn::Extremes& extremes, std::vector<double> numbers) {
  if (numbers.empty()) return std::nullopt;
  // The count is at least 1, as ReadFilterColumn checks, so kept - 1 below cannot wrap.
  std::size_t kept = static_cast<std::size_t>(extremes.count);
  // The share is rounded down but keeps at least one: of 7 numbers, 50 percent keeps 3 and 10
  // percent keeps 1.
  if (extremes.percent) kept = std::max<std::size_t>(1, numbers.size() * extremes.count / 100);
  // Asking for 10 of 4 numbers keeps all 4 and stays inside the vector.
  kept = std::min(kept, numbers.size());
  if (extremes.top) {
    // Puts the value of rank `kept` in its place without a full sort, largest first for a top
    // filter. For 9, 7, 7, 3 and a top 2 the result is 7; ApplyFilter keeps all cells that reach
    // it, so ties may show three rows.
    std::nth_element(numbers.begin(), numbers.begin() + (kept - 1), numbers.end(), std::greater<>());
  } else {
    std::nth_element(numbers.begin(), numbers.begin() + (kept - 1), numbers.end());
  }
  return numbers[kept - 1];
}

}  // namespace

HRESULT ReadFilterColumn(const VARIANT& criteria1, const VARIANT& op, const VARIANT& criteria2,
                         xls::FilterColumn& column, std::u16string& problem) {
  int32_t given = static_cast<int32_t>(FilterOperator::kAnd);
  // Left out, the operator is xlAnd.
  if (!IsMissing(op))
    if (HRESULT hr = ReadInteger(op, given); FAILED(hr)) return hr;
  if (given < static_cast<int32_t>(FilterOperator::kAnd) || given > static_cast<int32_t>(FilterOperator::kValues)) {
    problem = u"This server filters with xlAnd, xlOr, xlTop10Items, xlBottom10Items, xlTop10Percent, "
              u"xlBottom10Percent and xlFilterValues (1 to 7).";
    return kApplicationError;
  }
  auto filterOperator = static_cast<FilterOperator>(given);
  // From here on the old filter of the column is gone, so a failure further down does not bring it
  // back. The field number is not touched.
  column.conditions.clear();
  column.matchAny = false;
  column.extremes.reset();
  if (IsMissing(criteria1)) {
    if (!IsMissing(criteria2)) {
      problem = u"Criteria2 needs Criteria1.";
      return kApplicationError;
    }
    return S_OK;  // the field shows every row again
  }
  if (filterOperator == FilterOperator::kValues) {
    // A cell has to equal one value of the list, not all of them.
    column.matchAny = true;
    if (!IsMissing(criteria2)) {
      problem = u"xlFilterValues takes its values in Criteria1 alone.";
      return kApplicationError;
    }
    return ReadValueList(criteria1, column.conditions, problem);
  }
  if (filterOperator != FilterOperator::kAnd && filterOperator != FilterOperator::kOr) {
    bool percent = filterOperator == FilterOperator::kTop10Percent || filterOperator == FilterOperator::kBottom10Percent;
    int32_t count = 0;
    // Criteria1 is a count here, converted like other integers, so the text "10" serves as well as
    // the number. Criteria2 is not read.
    if (HRESULT hr = ReadInteger(criteria1, count); FAILED(hr)) return hr;
    if (count < 1 || count > (percent ? kMostPercent : kMostItems)) {
      problem = percent ? u"A top or bottom filter keeps 1 to 100 percent." : u"A top or bottom filter keeps 1 to 500 items.";
      return kApplicationError;
    }
    bool top = filterOperator == FilterOperator::kTop10Items || filterOperator == FilterOperator::kTop10Percent;
    column.extremes = xls::FilterColumn::Extremes{top, percent, count};
    return S_OK;
  }
  // With a single criterion xlAnd and xlOr come to the same thing.
  column.matchAny = filterOperator == FilterOperator::kOr;
  for (const VARIANT* criterion : {&criteria1, &criteria2}) {
    if (IsMissing(*criterion)) continue;
    Condition condition;
    if (HRESULT hr = ReadCondition(*criterion, condition, problem); FAILED(hr)) return hr;
    column.conditions.push_back(std::move(condition));
  }
  return S_OK;
}

void ApplyFilter(xls::SheetData& sheet) {
  xls::SheetLayout& layout = sheet.layout;
  // The set is rebuilt from nothing each time, so without a filter it stays empty and no row is
  // hidden.
  layout.filteredRows.clear();
  if (!layout.autoFilter) return;
  const xls::CellBlock& block = *layout.autoFilter;
  auto valueAt = [&](std::uint16_t row, std::uint8_t column) -> const xls::CellValue& {
    // The lambda returns a reference, so a cell that is not stored needs a lasting empty value to
    // refer to.
    static const xls::CellValue kNothing;
    auto found = sheet.cells.find({row, column});
    return found == sheet.cells.end() ? kNothing : found->second;
  };
  for (const xls::FilterColumn& column : layout.filterColumns) {
    // The field counts from 0 at the block's left edge: with firstColumn 2, field 1 is column 3.
    auto at = static_cast<std::uint8_t>(block.firstColumn + column.field);
    std::optional<double> extreme;
    if (column.extremes) {
      std::vector<double> numbers;
      // Starts below the heading row. The counter is wider than a row number, so that a block
      // ending at row 65535 does not wrap round and loop for ever.
      for (std::uint32_t row = block.firstRow + 1u; row <= block.lastRow; ++row)
        if (const auto* number = std::get_if<double>(&valueAt(static_cast<std::uint16_t>(row), at)))
          numbers.push_back(*number);
      // Ranked over the whole block, including rows that another column's filter hides.
      extreme = ExtremeKept(*column.extremes, std::move(numbers));
    }
    for (std::uint32_t row = block.firstRow + 1u; row <= block.lastRow; ++row) {
      const xls::CellValue& value = valueAt(static_cast<std::uint16_t>(row), at);
      bool shown;
      if (column.extremes) {
        const auto* number = std::get_if<double>(&value);
        // Cells without a number are hidden by a top or bottom filter, and a column without any
        // numbers hides all its rows.
        shown = number != nullptr && extreme && (column.extremes->top ? *number >= *extreme : *number <= *extreme);
      } else {
        std::u16string text =
            celltext::ShownText(value, sheet.formats.At({static_cast<std::uint16_t>(row), at}).number_format);
        auto meets = [&](const Condition& condition) { return Meets(condition, value, text); };
        // The test for no conditions is needed because any_of is false on an empty list and would
        // hide each row.
        shown = column.conditions.empty() ||
                (column.matchAny ? std::ranges::any_of(column.conditions, meets)
                                 : std::ranges::all_of(column.conditions, meets));
      }
      // Rows are only added, never taken out, so a row stays visible only if it passes every
      // filtered column.
      if (!shown) layout.filteredRows.insert(static_cast<std::uint16_t>(row));
    }
  }
}

}  // namespace model
