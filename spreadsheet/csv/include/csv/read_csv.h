// Delimited text read back into one sheet: what Workbooks.Open does with a .csv or .txt file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "xls/open_workbook.h"
#include "xls/workbook_data.h"

namespace csv {

// The character between fields; none: each line is one field.
struct TextLayout {
  std::optional<char16_t> delimiter = u',';
};

// Fields split at the delimiter and at line ends (CR LF, LF or CR); a field in double quotes
// may hold delimiters, line ends and doubled quotes. A field that reads as a number (optional
// sign, digits with an optional decimal point, optional exponent; blanks around it allowed)
// becomes that number, TRUE and FALSE (any case) booleans, an empty field no cell, anything
// else the text. The bytes are UTF-8 after a UTF-8 byte order mark or where they are valid
// UTF-8, UTF-16LE after its mark, else Windows-1252. More rows or columns than a sheet holds,
// or a field over 32,767 characters, is refused with kTooBig; `sheet` is then left empty.
xls::OpenResult ReadDelimitedText(std::span<const std::uint8_t> bytes, const TextLayout& layout, xls::SheetData& sheet);

}  // namespace csv
