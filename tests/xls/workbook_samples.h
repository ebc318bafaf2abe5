// Workbooks the reader tests write and read back.
#pragma once

#include <cstddef>
#include <string>

#include "xls/workbook_data.h"

namespace xls::testing {

// `count` units cycling through `period` code points from `first`, so that a dropped or
// repeated piece shows.
std::u16string Cycle(char16_t first, std::size_t period, std::size_t count);

// Several sheets with every kind of cell (every error value among them), texts of every width and length, the corner cell.
WorkbookData MixedWorkbook();

// Two sheets of formatted cells: every attribute of a format in palette colours (as the Excel 97
// file keeps colours), built-in and own number formats, formatted cells without a value alone
// and in a run, one format on both sheets.
WorkbookData EveryFormatWorkbook();

// 65,536 rows × 8 columns: row number, a text and a wide text unique to the row, five numbers.
WorkbookData FullHeightWorkbook();
// The CSV line an independent reader should give for row `row` of FullHeightWorkbook.
std::string FullHeightCsvLine(int row);

}  // namespace xls::testing
