/*
 * Finds the first rule a sheet's name breaks and words it with sheets counted from 1.
 */
#include "xls/sheet_names.h"

#include <string_view>

#include "ascii_case.h"

namespace xls {

std::optional<std::string> FindSheetNameViolation(const WorkbookView& workbook, std::size_t index) {
  static constexpr std::u16string_view kForbiddenInSheetNames = u":\\/?*[]";
  std::u16string_view name = workbook.sheets[index]->name;
  std::string sheet = "sheet " + std::to_string(index + 1);
  // Counted in UTF-16 units: a surrogate pair takes two.
  if (name.empty() || name.size() > kMaxSheetNameUnits) {
    return sheet + ": a sheet name has 1 to 31 characters, not " + std::to_string(name.size());
  }
  if (name.find_first_of(kForbiddenInSheetNames) != std::u16string_view::npos) {
    return sheet + ": a sheet name may not contain any of : \\ / ? * [ ]";
  }
  // Only earlier sheets are compared, so a caller must check each index, as BuildWorkbookStream
  // does, to cover every pair.
  for (std::size_t other = 0; other < index; ++other) {
    if (EqualIgnoringAsciiCase(name, workbook.sheets[other]->name)) {
      return sheet + ": has the same name as sheet " + std::to_string(other + 1);
    }
  }
  return std::nullopt;
}

}  // namespace xls
