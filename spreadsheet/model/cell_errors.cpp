/*
 * Packs an error's code plus 2000 into the low half of a failure code and unpacks it again,
 * refusing codes with another high half.
 */
#include "cell_errors.h"

#include <cstdint>

namespace model {
namespace {

constexpr std::uint32_t kControlFailure = 0x800A0000;
constexpr std::uint32_t kFirstErrorNumber = 2000;

}  // namespace

SCODE ErrorScode(xls::CellError error) {
  return static_cast<SCODE>(kControlFailure | (kFirstErrorNumber + static_cast<std::uint32_t>(error)));
}

std::optional<xls::CellError> CellErrorOfScode(SCODE code) {
  auto bits = static_cast<std::uint32_t>(code);
  if ((bits & 0xFFFF0000) != kControlFailure) return std::nullopt;
  std::uint32_t number = bits & 0xFFFF;
  // The offset is now 0 to 255, so the cast below loses nothing.
  if (number < kFirstErrorNumber || number > kFirstErrorNumber + 0xFF) return std::nullopt;
  return xls::CellErrorOfCode(static_cast<std::uint8_t>(number - kFirstErrorNumber));
}

}  // namespace model
