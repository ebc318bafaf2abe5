/*
 * Turns a sheet into CSV text and saves it by replacing the target file atomically. SheetAsCsv
 * first finds the last row and column that hold a value, then fills that rectangle, leaving a
 * field empty where no cell is stored. One iterator follows the walk, which needs sheet.cells
 * ordered by row, then column. The whole text is built in memory before the file is touched.
 */
#include "csv/sheet_csv.h"

#include <algorithm>
#include <new>
#include <span>

#include "celltext/shown_text.h"
#include "xls/atomic_file.h"
#include "xls/utf8_text.h"

namespace csv {
namespace {

bool HoldsValue(const xls::CellValue& value) { return !std::holds_alternative<std::monostate>(value); }

void AppendText(std::string& out, const std::u16string& text) {
  std::string utf8 = xls::Utf8FromUtf16(text);
  // Searching bytes is enough, as these ASCII characters never occur inside a longer UTF-8
  // character. The text a"b comes out as "a""b".
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string SheetAsCsv(const xls::SheetData& sheet) {
  // Stays -1 when no cell holds a value, and the result is then an empty text.
  int lastRow = -1;
  int lastColumn = -1;
  for (const auto& [ref, value] : sheet.cells) {
    if (!HoldsValue(value)) continue;
    lastRow = std::max<int>(lastRow, ref.row);
    lastColumn = std::max<int>(lastColumn, ref.column);
  }
  std::string out;
  auto cell = sheet.cells.begin();
  for (int row = 0; row <= lastRow; ++row) {
    for (int column = 0; column <= lastColumn; ++column) {
      if (column > 0) out += ',';
      // Also steps over valueless cells beyond lastColumn that the previous row left behind.
      while (cell != sheet.cells.end() && cell->first < xls::CellRef{static_cast<std::uint16_t>(row),
                                                                      static_cast<std::uint8_t>(column)})
        ++cell;
      if (cell != sheet.cells.end() && cell->first.row == row && cell->first.column == column)
        AppendText(out, celltext::ShownText(cell->second, sheet.formats.At(cell->first).number_format));
    }
    out += "\r\n";
  }
  return out;
}

xls::SaveResult SaveSheetAsCsv(const xls::SheetData& sheet, const std::filesystem::path& path) {
  try {
    std::string text = SheetAsCsv(sheet);
    auto bytes = std::as_bytes(std::span(text));
    return xls::ReplaceFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const std::bad_alloc&) {
    return {xls::SaveError::kOutOfMemory, "cannot save '" + path.string() + "': out of memory"};
  }
}

}  // namespace csv
