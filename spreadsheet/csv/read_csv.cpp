/*
 * Reads delimited bytes into a sheet's cells. DecodeText settles the encoding and yields UTF-16,
 * which Parse walks once, gathering a field until a delimiter or line end outside quotes closes
 * it. ValueOf then makes the field a number, a boolean or text. Parse holds the row, the column
 * and the quote state; the first limit passed ends the walk, and ReadDelimitedText clears whatever
 * cells were already stored.
 */
#include "csv/read_csv.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string_view>

#include "xls/sheet_limits.h"
#include "xls/utf8_text.h"

namespace csv {
namespace {

using xls::kSheetColumns;
using xls::kSheetRows;

// Windows-1252's characters for 0x80 to 0x9F; the bytes it leaves unassigned stand for themselves.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::u16string DecodeText(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) return xls::Utf16FromUtf8(text.substr(3));
  if (text.starts_with("\xFF\xFE")) {
    std::u16string units;
    // Low byte first; an odd byte at the end has no partner and is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    return units;
  }
  // Plain ASCII passes this test too, so Windows-1252 is left for bytes that cannot be UTF-8.
  if (xls::IsValidUtf8(text)) return xls::Utf16FromUtf8(text);
  std::u16string units(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    units[i] = bytes[i] >= 0x80 && bytes[i] < 0xA0 ? kWindows1252High[bytes[i] - 0x80] : bytes[i];
  }
  return units;
}

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The word must be given in capitals, as only the text's letters are raised.
bool EqualsAsciiIgnoringCase(std::u16string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i] >= u'a' && text[i] <= u'z' ? text[i] - u'a' + u'A' : text[i];
    if (unit != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

// A decimal number: sign, digits with at most one point (at least one digit), exponent.
std::optional<double> NumberOf(std::u16string_view text) {
  std::string ascii;
  std::size_t i = 0, digits = 0;
  auto take_digits = [&] {
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) ascii += static_cast<char>(text[i]);
  };
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
  take_digits();
  if (i < text.size() && text[i] == u'.') ascii += static_cast<char>(text[i++]), take_digits();
  // Refuses an empty field, a lone sign and a lone point.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    std::size_t before = digits;
    take_digits();
    // An exponent needs digits of its own, so 1e and 1e+ stay text.
    if (digits == before) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over.
  const char* from = ascii.c_str() + (ascii[0] == '+' ? 1 : 0);
  double value = 0;
  auto [end, error] = std::from_chars(from, ascii.c_str() + ascii.size(), value);
  // A number out of a double's range, such as 1e999, is reported as an error here and stays text.
  if (error != std::errc() || end != ascii.c_str() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return xls::StorableNumber(value);
}

xls::CellValue ValueOf(std::u16string&& field) {
  std::u16string_view trimmed = TrimBlanks(field);
  if (std::optional<double> number = NumberOf(trimmed)) return *number;
  if (EqualsAsciiIgnoringCase(trimmed, "TRUE")) return true;
  if (EqualsAsciiIgnoringCase(trimmed, "FALSE")) return false;
  // The untrimmed field is moved out, so text keeps its blanks. The view in trimmed points into
  // the field and must not be used after this.
  return std::move(field);
}

xls::OpenResult TooBig(const std::string& what) { return {xls::OpenError::kTooBig, what}; }

xls::OpenResult Parse(std::u16string_view text, const TextLayout& layout, xls::SheetData& sheet) {
    std::size_t row = 0, column = 0;
    std::u16string field;
    bool quoted = false;  // within quotes
    bool any = false;     // the line has a field begun
    // Closes the field at the current row and column. The limits are checked before the empty
    // test, so a 257th field is refused even when empty, and the casts to 16 and 8 bits below
    // cannot cut anything off.
    auto end_field = [&]() -> std::optional<xls::OpenResult> {
      if (field.size() > xls::kMaxTextUnits) return TooBig("a field holds more than 32767 characters");
      if (row >= kSheetRows) return TooBig("it has more rows than the 65,536 of a sheet");
      if (column >= kSheetColumns) return TooBig("a row has more fields than the 256 columns of a sheet");
      if (!field.empty()) {
        xls::CellRef at{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)};
        // Fields arrive row by row and left to right, so the end is the natural hint for the
        // insertion.
        sheet.cells.emplace_hint(sheet.cells.end(), at, ValueOf(std::move(field)));
      }
      // A moved-from string has an unspecified value, so it is emptied before the next field.
      field.clear();
      return std::nullopt;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      char16_t unit = text[i];
      if (quoted) {
        // Within quotes, delimiters and line ends are ordinary characters of the field.
        if (unit != u'"') {
          field += unit;
        } else if (i + 1 < text.size() && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else if (unit == u'"') {
        // Quotes may open in mid-field: ab"c,d" reads as abc,d. They are gone before ValueOf runs,
        // so a quoted 12 becomes a number as well.
        quoted = true;
        any = true;
      } else if (layout.delimiter && unit == *layout.delimiter) {
        if (auto failure = end_field()) return *failure;
        ++column;
        any = true;
      } else if (unit == u'\r' || unit == u'\n') {
        // CR LF counts as one line end; without the skip each such line would be followed by an
        // empty row.
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (auto failure = end_field()) return *failure;
        ++row;
        column = 0;
        any = false;
      } else {
        field += unit;
        any = true;
      }
    }
    // Closes a last line that has no line end. After a final line end nothing has begun, so no
    // further row is counted and a file of exactly 65,536 ended lines still fits.
    if (any || !field.empty()) {
      if (auto failure = end_field()) return *failure;
    }
    return {};
}

}  // namespace

xls::OpenResult ReadDelimitedText(std::span<const std::uint8_t> bytes, const TextLayout& layout, xls::SheetData& sheet) {
  sheet.cells.clear();
  xls::OpenResult result;
  try {
    result = Parse(DecodeText(bytes), layout, sheet);
  } catch (const std::bad_alloc&) {
    result = {xls::OpenError::kOutOfMemory, "out of memory"};
  }
  if (!result.ok()) sheet.cells.clear();
  return result;
}

}  // namespace csv
