#include "formula/value.h"

#include "coercion.h"

namespace formula {

Value ValueOfCell(const xls::CellValue& cell) {
  return std::visit([](const auto& held) -> Value { return held; }, cell);
}

// A formula that gives nothing (=A1 of an empty A1) shows 0; a reference left over has been
// resolved before.
xls::CellValue CellValueOf(const Value& value) {
  struct {
    xls::CellValue operator()(std::monostate) const { return 0.0; }
    xls::CellValue operator()(double number) const { return number; }
    xls::CellValue operator()(const std::u16string& text) const { return text; }
    xls::CellValue operator()(bool boolean) const { return boolean; }
    xls::CellValue operator()(xls::CellError error) const { return error; }
    xls::CellValue operator()(const CellsReference&) const { return xls::CellError::kValue; }
  } visitor;
  return std::visit(visitor, value);
}

std::u16string TypedText(const xls::CellValue& value) {
  if (const auto* error = std::get_if<xls::CellError>(&value)) {
    std::string_view text = xls::ErrorText(*error);
    return std::u16string(text.begin(), text.end());
  }
  return ToText(ValueOfCell(value)).value;
}

}  // namespace formula
