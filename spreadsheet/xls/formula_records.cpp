#include "formula_records.h"

#include <algorithm>
#include <string>

#include "biff_records.h"

namespace xls {
namespace {

constexpr std::uint16_t kNotANumber = 0xFFFF;  // the last two bytes of a result that is no number

// The eight bytes of the result: the number itself, or its kind (0 text, 1 boolean, 2 error,
// 3 empty text) with its value in the third byte.
void WriteResult(ByteBuffer& out, const CellValue& result) {
  if (const auto* number = std::get_if<double>(&result)) {
    out.F64(StorableNumber(*number));
    return;
  }
  std::uint8_t kind = 0, value = 0;
  if (const auto* text = std::get_if<std::u16string>(&result)) {
    kind = text->empty() ? 3 : 0;
  } else if (const auto* boolean = std::get_if<bool>(&result)) {
    kind = 1, value = *boolean ? 1 : 0;
  } else if (const auto* error = std::get_if<CellError>(&result)) {
    kind = 2, value = static_cast<std::uint8_t>(*error);
  } else {
    kind = 3;
  }
  out.U8(kind);
  out.U8(0);
  out.U8(value);
  out.U8(0);
  out.U16(0);
  out.U16(kNotANumber);
}

// STRING: the text's length, then its characters; what does not fit goes on in CONTINUE
// records, each starting again with the byte that says whether the characters are wide.
void WriteString(ByteBuffer& out, std::u16string_view text) {
  const bool wide = NeedsWideUnits(text);
  const std::size_t unit_bytes = wide ? 2 : 1;
  std::size_t start = BeginRecord(out, RecordType::kString);
  out.U16(static_cast<std::uint16_t>(text.size()));
  std::size_t room = kMaxRecordData - 2;
  while (true) {
    out.U8(wide ? 1 : 0);
    std::size_t units = std::min(text.size(), (room - 1) / unit_bytes);
    WriteUnits(out, text.substr(0, units), wide);
    text.remove_prefix(units);
    EndRecord(out, start);
    if (text.empty()) return;
    start = BeginRecord(out, RecordType::kContinue);
    room = kMaxRecordData;
  }
}

}  // namespace

void WriteFormulaCell(ByteBuffer& out, CellRef at, std::uint16_t xf, const CellFormula& formula, const CellValue& result) {
  std::size_t start = BeginRecord(out, RecordType::kFormula);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(xf);
  WriteResult(out, result);
  out.U16(formula.calculateAlways ? 0x0001 : 0x0000);  // fAlwaysCalc
  out.U32(0);
  out.U16(static_cast<std::uint16_t>(formula.tokens.size()));
  out.Append(formula.tokens);
  EndRecord(out, start);
  const auto* text = std::get_if<std::u16string>(&result);
  if (text != nullptr && !text->empty()) WriteString(out, *text);
}

std::size_t FormulaCellSizeBound(const CellFormula& formula, const CellValue& result) {
  std::size_t bytes = 4 + 22 + formula.tokens.size();
  if (const auto* text = std::get_if<std::u16string>(&result)) {
    std::size_t records = 1 + 2 * text->size() / (kMaxRecordData - 3);
    bytes += 2 + 2 * text->size() + 5 * records;
  }
  return bytes;
}

}  // namespace xls
