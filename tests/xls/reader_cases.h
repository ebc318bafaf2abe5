// What the tests of both workbook readers (Excel 97 and .xlsx) share: a file of one sheet that
// must read to given cells, and a damaged file that must be refused with its cause.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <span>
#include <vector>

#include "xls/open_workbook.h"
#include "xls/workbook_data.h"

namespace xls::testing {

// A reader of a whole file's bytes, as both readers are.
using FileReader = OpenResult (*)(std::span<const std::uint8_t> file, WorkbookData& workbook);

// `read` reads `file` as one sheet "S" holding exactly `expected`.
void ExpectOneSheet(FileReader read, std::span<const std::uint8_t> file, const std::map<CellRef, CellValue>& expected);

struct DamageCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> make;
  OpenError error;
  const char* message_part;  // of the message that names the cause
};

void PrintTo(const DamageCase& c, std::ostream* os);

// `read` refuses the case's file with its error and cause, and leaves no sheet behind.
void ExpectRefused(FileReader read, const DamageCase& damage);

}  // namespace xls::testing
