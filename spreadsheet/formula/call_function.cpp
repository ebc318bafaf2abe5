#include "formula/call_function.h"

#include <deque>
#include <string>

#include "evaluator.h"

namespace formula {
namespace {

// The sheets of one call under names of their own: the sheet of each area and one for each
// array, so that every argument is a reference the functions read as they read any other.
class ArgumentSheets : public SheetLookup {
 public:
  const xls::SheetData* FindSheet(std::u16string_view name) const override {
    std::size_t k = 0;
    for (char16_t digit : name) k = k * 10 + (digit - u'0');
    return k < sheets_.size() ? sheets_[k] : nullptr;
  }

  // The reference to the area, under its sheet's name.
  Expression Reference(const SheetArea& area) {
    Expression e;
    e.kind = Expression::Kind::kReference;
    e.reference.shape = AreaReference::Shape::kArea;
    e.reference.sheet = Named(area.sheet);
    e.reference.firstRow = {area.firstRow, true};
    e.reference.firstColumn = {area.firstColumn, true};
    e.reference.lastRow = {area.lastRow, true};
    e.reference.lastColumn = {area.lastColumn, true};
    return e;
  }

  // A sheet holding the array from its first cell; none for one larger than a sheet.
  std::optional<SheetArea> Hold(const ValueArray& array) {
    if (array.rows < 1 || array.columns < 1 || array.rows > kSheetRows || array.columns > kSheetColumns)
      return std::nullopt;
    xls::SheetData& sheet = arrays_.emplace_back();
    for (int r = 0; r < array.rows; ++r)
      for (int c = 0; c < array.columns; ++c) {
        const xls::CellValue& value = array.values[static_cast<std::size_t>(r) * array.columns + c];
        if (!std::holds_alternative<std::monostate>(value)) sheet.cells[Evaluator::RefOf(r, c)] = value;
      }
    return SheetArea{&sheet, 0, 0, array.rows - 1, array.columns - 1};
  }

 private:
  std::u16string Named(const xls::SheetData* sheet) {
    std::size_t k = 0;
    while (k < sheets_.size() && sheets_[k] != sheet) ++k;
    if (k == sheets_.size()) sheets_.push_back(sheet);
    std::u16string name;
    for (std::string digits = std::to_string(k); char digit : digits) name += static_cast<char16_t>(digit);
    return name;
  }

  std::vector<const xls::SheetData*> sheets_;
  std::deque<xls::SheetData> arrays_;
};

Expression Constant(const xls::CellValue& value) {
  Expression e;
  struct {
    Expression& e;
    void operator()(std::monostate) const { e.kind = Expression::Kind::kMissing; }
    void operator()(double number) const { e.kind = Expression::Kind::kNumber, e.number = number; }
    void operator()(const std::u16string& text) const { e.kind = Expression::Kind::kText, e.text = text; }
    void operator()(bool boolean) const { e.kind = Expression::Kind::kBoolean, e.boolean = boolean; }
    void operator()(xls::CellError error) const { e.kind = Expression::Kind::kError, e.error = error; }
  } set{e};
  std::visit(set, value);
  return e;
}

FunctionResult Single(xls::CellValue value) { return {1, 1, {std::move(value)}}; }

}  // namespace

FunctionResult CallFunction(std::u16string_view name, std::span<const FunctionArgument> arguments) {
  ArgumentSheets sheets;
  Expression call;
  call.kind = Expression::Kind::kFunction;
  call.text = name;
  for (const FunctionArgument& argument : arguments) {
    if (const auto* value = std::get_if<xls::CellValue>(&argument)) {
      call.operands.push_back(Constant(*value));
    } else if (const auto* area = std::get_if<SheetArea>(&argument)) {
      call.operands.push_back(sheets.Reference(*area));
    } else if (const auto* array = std::get_if<ValueArray>(&argument)) {
      auto held = sheets.Hold(*array);
      if (!held) return Single(xls::CellError::kValue);
      call.operands.push_back(sheets.Reference(*held));
    } else {
      call.operands.emplace_back();  // left out
    }
  }
  // No cell of any sheet is the call's own: a row or column given where one value is wanted
  // has no cell in line with it.
  Evaluator evaluator(sheets, Place{nullptr, -1, -1});
  Value result = evaluator.Evaluate(call);
  const auto* reference = std::get_if<CellsReference>(&result);
  if (reference == nullptr) return Single(CellValueOf(result));
  if (reference->areas.size() != 1) return Single(xls::CellError::kValue);
  const SheetArea& area = reference->areas[0];
  if (area.Rows() == 1 && area.Columns() == 1)
    return Single(CellValueOf(evaluator.CellAt(area.sheet, area.firstRow, area.firstColumn)));
  FunctionResult block{area.Rows(), area.Columns(), {}};
  block.values.reserve(static_cast<std::size_t>(block.rows) * block.columns);
  for (int row = area.firstRow; row <= area.lastRow; ++row)
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
      auto found = area.sheet->cells.find(Evaluator::RefOf(row, column));
      block.values.push_back(found == area.sheet->cells.end() ? xls::CellValue() : found->second);
    }
  return block;
}

}  // namespace formula
