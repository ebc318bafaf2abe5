// One sheet as a CSV file: the texts its cells show, separated by commas.
#pragma once

#include <filesystem>
#include <string>

#include "xls/save_workbook.h"
#include "xls/workbook_data.h"

namespace csv {

// Rows from the first to the last row that holds a value, each with fields from column A to the
// rightmost column that holds one, so that a reader puts every value back in its cell. Each cell
// as it shows under its number format whatever its column's width ("1,234.50", "3/15/2023"; a
// number in General with the 11 characters of a default column), booleans as TRUE and FALSE; a
// field with a comma, a quote or a line break is quoted. UTF-8, each row ended by CR LF.
std::string SheetAsCsv(const xls::SheetData& sheet);

// Writes SheetAsCsv(sheet) to `path`, replacing any old file in one step.
xls::SaveResult SaveSheetAsCsv(const xls::SheetData& sheet, const std::filesystem::path& path);

}  // namespace csv
