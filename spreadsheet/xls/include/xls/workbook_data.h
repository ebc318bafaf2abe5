// The plain cell data a workbook file is written from. The writer knows
// nothing of the object model that fills it; rows and columns are bounded by
// their types to what an Excel 97 sheet holds (65,536 rows, 256 columns).
#pragma once

#include <chrono>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "xls/cell_error.h"
#include "xls/cell_ref.h"
#include "xls/sheet_formats.h"
#include "xls/sheet_layout.h"

namespace xls {

inline constexpr std::size_t kMaxTextUnits = 32767;      // UTF-16 code units in one cell
inline constexpr std::size_t kMaxSheetNameUnits = 31;    // UTF-16 code units in a sheet name

// What one cell holds. An empty cell is simply left out of the sheet;
// std::monostate is accepted too and written as nothing.
using CellValue = std::variant<std::monostate, double, std::u16string, bool, CellError>;

// A number as workbook files hold it: -0 and denormals, which the application never keeps and
// the Excel 97 format does not allow, become +0.
inline double StorableNumber(double value) { return std::fpclassify(value) == FP_NORMAL ? value : 0.0; }

inline constexpr std::size_t kMaxFormulaTokens = 1800;  // bytes of parsed formula a cell of an Excel 97 file holds

// A cell's formula as files hold it; the cell's value in `cells` is its last result.
struct CellFormula {
  std::u16string text;               // "=SUM(A1:A3)", as the application shows it in A1 style
  // Its parsed form for an Excel 97 file; none: the value alone is written. A formula read from
  // such a file comes with its tokens and no text until the engine reads them.
  std::vector<std::uint8_t> tokens;
  bool calculateAlways = false;      // it calls NOW or TODAY
};

struct SheetData {
  std::u16string name;  // 1 to 31 units, none of : \ / ? * [ ]; unique within the workbook, ignoring ASCII case
  std::map<CellRef, CellValue> cells;
  SheetFormats formats = {};  // how each cell looks
  SheetLayout layout = {};  // widths, heights, merged areas, page setup, window
  std::map<CellRef, CellFormula> formulas = {};  // the cells of `cells` that hold a formula
};

// What the file says about itself, shown by the system's file properties.
struct DocumentProperties {
  std::u16string application;  // the program that wrote the file
  std::u16string author;       // the user's name
  std::chrono::system_clock::time_point created;
  std::chrono::system_clock::time_point saved;
};

// Sheets in tab order; the first is the one selected when the file opens.
struct WorkbookData {
  std::vector<SheetData> sheets;  // at least one
  DocumentProperties properties;
  // Read from an Excel 97 file, whose formulas name other sheets by its EXTERNSHEET entries: the
  // place in `sheets` of the sheet each entry names; none for one outside the workbook.
  std::vector<std::optional<std::size_t>> externalSheets = {};
};

// What the writer reads: the same as WorkbookData, with the sheets left where their owner keeps
// them, so that saving copies no cell.
struct WorkbookView {
  std::vector<const SheetData*> sheets;
  DocumentProperties properties;

  static WorkbookView Of(const WorkbookData& workbook) {
    WorkbookView view{{}, workbook.properties};
    for (const SheetData& sheet : workbook.sheets) view.sheets.push_back(&sheet);
    return view;
  }
};

}  // namespace xls
