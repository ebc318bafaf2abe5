/*
 * Gives cells their formats by number, interning a format in the sheet when a cell first uses it
 * and reusing its index afterwards.
 */
#include "xls/numbered_formats.h"

namespace xls {

bool NumberedFormats::Assign(CellRef at, std::size_t number) {
  // A number outside the list leaves the cell as it is and counts as success.
  if (number >= formats_.size()) return true;
  std::uint16_t& index = index_of_[number];
  if (index == kNotSeen) {
    std::optional<std::uint16_t> interned = sheet_.Intern(formats_[number]);
    if (!interned) return false;
    index = *interned;
  }
  if (index != 0) sheet_.Assign(at, index);
  return true;
}

}  // namespace xls
