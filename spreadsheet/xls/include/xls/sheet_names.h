// The rule for sheet names, which the writer enforces and the reader expects of a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "xls/workbook_data.h"

namespace xls {

// Why the name of sheet `index` cannot stand (empty, over 31 units, one of : \ / ? * [ ], or
// another sheet's name ignoring ASCII case); null when it can.
std::optional<std::string> FindSheetNameViolation(const WorkbookView& workbook, std::size_t index);

}  // namespace xls
