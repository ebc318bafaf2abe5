// Arbitrary number format codes and values for the renderer behind Range.Text, the print
// preview, the CSV file and TEXT: a workbook's FORMAT records and numFmts bring codes as they
// are. The first 8 bytes are the number, the next the room in points, the rest the code in
// UTF-16LE.
#include <cstdint>
#include <cstring>
#include <string>

#include "celltext/number_format_kind.h"
#include "celltext/shown_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const double room = data[8];
  std::u16string code;
  for (std::size_t i = 9; i + 1 < size; i += 2) code.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  const celltext::FormattedText number = celltext::FormatNumber(value, code);
  if (number.fillAt && *number.fillAt > number.text.size()) __builtin_trap();
  celltext::FittedText(number, {}, room);
  const celltext::FormattedText text = celltext::FormatText(code, code);
  if (text.fillAt && *text.fillAt > text.text.size()) __builtin_trap();
  celltext::FittedText(text, {}, room);
  celltext::NumberKindOf(code);
  return 0;
}
