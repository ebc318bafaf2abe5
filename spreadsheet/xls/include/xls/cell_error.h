// The error values a cell can hold: the result of a formula that has none
// (#DIV/0! for 1/0) or a value put on purpose. Numbered as workbook files
// number them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace xls {

enum class CellError : std::uint8_t {
  kNull = 0x00,   // #NULL!  ranges that do not intersect
  kDiv0 = 0x07,   // #DIV/0!
  kValue = 0x0F,  // #VALUE! an operand of the wrong kind
  kRef = 0x17,    // #REF!   a reference to no cell
  kName = 0x1D,   // #NAME?  an unknown name or function
  kNum = 0x24,    // #NUM!   a number out of range
  kNA = 0x2A,     // #N/A    no value available
};

struct CellErrorName {
  CellError error;
  std::string_view text;
};

inline constexpr std::array<CellErrorName, 7> kCellErrorNames = {{
    {CellError::kNull, "#NULL!"},
    {CellError::kDiv0, "#DIV/0!"},
    {CellError::kValue, "#VALUE!"},
    {CellError::kRef, "#REF!"},
    {CellError::kName, "#NAME?"},
    {CellError::kNum, "#NUM!"},
    {CellError::kNA, "#N/A"},
}};

// The text a cell shows for the error, "#DIV/0!".
constexpr std::string_view ErrorText(CellError error) {
  for (const CellErrorName& name : kCellErrorNames)
    if (name.error == error) return name.text;
  return "#N/A";
}

// The error a file's code stands for; none for a code no error has.
constexpr std::optional<CellError> CellErrorOfCode(std::uint8_t code) {
  for (const CellErrorName& name : kCellErrorNames)
    if (static_cast<std::uint8_t>(name.error) == code) return name.error;
  return std::nullopt;
}

}  // namespace xls
