#include "cell_contents.h"

#include <type_traits>
#include <variant>

#include "formula/print_formula.h"
#include "formula/typed_input.h"
#include "formula/value.h"
#include "member_call.h"
#include "server_context.h"

namespace model {
namespace {

formula::Calculation* CalculationOf(const Sheet& sheet) {
  auto workbook = sheet.workbook.lock();
  return workbook ? &workbook->Calculation() : nullptr;
}

// A copy made from the alternative the value holds. Copying the variant as a
// whole is unsafe when a text's copy runs out of memory: GCC 12's library
// then destroys the half-made copy as if it held a value.
xls::CellValue CopiedSafely(const xls::CellValue& value) {
  return std::visit([](const auto& held) { return xls::CellValue(std::in_place_type<std::decay_t<decltype(held)>>, held); },
                    value);
}

constexpr std::u16string_view kTextFormat = u"@";

// Typed input's format goes only to a cell nobody gave a number format; a sheet whose table of
// formats is full keeps the cell's.
void GiveNumberFormat(Sheet& sheet, xls::CellRef cell, const std::u16string& numberFormat) {
  const xls::CellFormat& current = sheet.data.formats.At(cell);
  if (current.number_format != u"General") return;
  xls::CellFormat format = current;
  format.number_format = numberFormat;
  if (auto index = sheet.data.formats.Intern(format)) sheet.data.formats.Assign(cell, *index);
}

}  // namespace

HRESULT ContentOf(const xls::CellValue& value, std::u16string_view cellFormat, formula::ReferenceStyle style, int row,
                  int column, CellContent& content, std::u16string& problem) {
  content.formula.reset();
  content.numberFormat.clear();
  content.value = value;
  const auto* text = std::get_if<std::u16string>(&value);
  if (text == nullptr || cellFormat == kTextFormat) return S_OK;
  if (!formula::IsFormulaText(*text)) {
    formula::TypedInput typed = formula::ReadTypedInput(*text);
    content.value = std::move(typed.value);
    content.numberFormat = std::move(typed.numberFormat);
    return S_OK;
  }
  formula::ParseResult parsed = formula::ParseFormula(*text, style, row, column);
  if (!parsed.formula) {
    problem = parsed.problem;
    return kApplicationError;
  }
  content.formula = std::move(parsed.formula);
  content.value = std::monostate{};
  return S_OK;
}

void StoreContent(Sheet& sheet, xls::CellRef cell, const CellContent& content) {
  formula::Calculation* calculation = CalculationOf(sheet);
  if (content.formula) {
    if (calculation) calculation->SetFormula(sheet.data, cell, *content.formula);
    const formula::Formula* held = calculation ? calculation->FormulaAt(sheet.data, cell) : &*content.formula;
    sheet.data.formulas[cell] = {formula::PrintFormula(*held, formula::ReferenceStyle::kA1, cell.row, cell.column), {},
                                 held->volatileFunctions};
    return;
  }
  sheet.data.formulas.erase(cell);
  if (!content.numberFormat.empty()) GiveNumberFormat(sheet, cell, content.numberFormat);
  if (std::holds_alternative<std::monostate>(content.value)) sheet.data.cells.erase(cell);
  // Blocks are stored in the map's order, mostly past its last cell: the hint makes that cheap.
  else sheet.data.cells.insert_or_assign(sheet.data.cells.end(), cell, CopiedSafely(content.value));
  if (calculation) calculation->SetValue(sheet.data, cell);
}

void CalculateAfterChange(const ApplicationContext& application, Sheet& sheet) {
  formula::Calculation* calculation = CalculationOf(sheet);
  if (calculation == nullptr) return;
  if (application.automaticCalculation) calculation->Recalculate();
  else calculation->CalculateNewFormulas();
}

std::u16string FormulaText(const Sheet& sheet, xls::CellRef cell, formula::ReferenceStyle style) {
  if (formula::Calculation* calculation = CalculationOf(sheet)) {
    if (const formula::Formula* held = calculation->FormulaAt(sheet.data, cell))
      return formula::PrintFormula(*held, style, cell.row, cell.column);
  }
  auto found = sheet.data.cells.find(cell);
  if (found == sheet.data.cells.end()) return {};
  return formula::TypedText(found->second);
}

}  // namespace model
