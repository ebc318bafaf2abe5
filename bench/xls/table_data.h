// The benchmark's table, the same in every peer (peers/): 65,536 rows of id, product text,
// category text, price, quantity, total and note text.
#pragma once

#include <string>

#include "xls/utf8_text.h"
#include "xls/workbook_data.h"

namespace bench {

inline constexpr int kRows = 65536;
inline const char* const kCategories[] = {"Fasteners", "Tools", "Paint", "Garden", "Electrical", "Plumbing", "Lumber"};

// Cells go in row by row, each after the last, as a program filling a sheet puts them; `rows`
// cuts the table short, for the benchmarks that scale it.
inline xls::WorkbookData TableWorkbook(int rows = kRows) {
  xls::WorkbookData workbook;
  xls::SheetData& sheet = workbook.sheets.emplace_back(xls::SheetData{u"Table", {}});
  auto put = [&](int row, int column, xls::CellValue value) {
    sheet.cells.emplace_hint(sheet.cells.end(),
                             xls::CellRef{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)},
                             std::move(value));
  };
  for (int row = 0; row < rows; ++row) {
    double price = (row % 997) * 0.25 + 1;
    double quantity = row % 50 + 1;
    put(row, 0, static_cast<double>(row + 1));
    put(row, 1, xls::Utf16FromUtf8("Product " + std::to_string(row * 7919 % 100000)));
    put(row, 2, xls::Utf16FromUtf8(kCategories[row % 7]));
    put(row, 3, price);
    put(row, 4, quantity);
    put(row, 5, price * quantity);
    put(row, 6, xls::Utf16FromUtf8(row % 3 ? "in stock" : "reorder \u20AC " + std::to_string(row)));
  }
  return workbook;
}

}  // namespace bench
