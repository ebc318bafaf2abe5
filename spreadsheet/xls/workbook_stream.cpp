#include "workbook_stream.h"

#include <cmath>
#include <cstddef>

#include "biff_records.h"
#include "shared_strings.h"

namespace xls {
namespace {

constexpr int kStyleXfCount = 15;
constexpr int kFontCount = 4;  // readers expect indexes 0 to 3; index 4 does not exist in BIFF
constexpr std::u16string_view kForbiddenInSheetNames = u":\\/?*[]";

std::string CellName(CellRef at) {
  std::string column;
  for (int n = at.column + 1; n > 0; n = (n - 1) / 26) column.insert(column.begin(), char('A' + (n - 1) % 26));
  return column + std::to_string(at.row + 1);
}

char16_t AsciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit; }

bool SameSheetName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::optional<std::string> FindSheetNameViolation(const WorkbookData& workbook, std::size_t index) {
  std::u16string_view name = workbook.sheets[index].name;
  std::string sheet = "sheet " + std::to_string(index + 1);
  if (name.empty() || name.size() > kMaxSheetNameUnits) {
    return sheet + ": a sheet name has 1 to 31 characters, not " + std::to_string(name.size());
  }
  if (name.find_first_of(kForbiddenInSheetNames) != std::u16string_view::npos) {
    return sheet + ": a sheet name may not contain any of : \\ / ? * [ ]";
  }
  for (std::size_t other = 0; other < index; ++other) {
    if (SameSheetName(name, workbook.sheets[other].name)) {
      return sheet + ": has the same name as sheet " + std::to_string(other + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindCellViolation(const SheetData& sheet, const std::string& sheet_label) {
  for (const auto& [at, value] : sheet.cells) {
    if (const auto* text = std::get_if<std::u16string>(&value); text && text->size() > kMaxTextUnits) {
      return sheet_label + ", cell " + CellName(at) + ": a text holds at most 32767 characters, not " +
             std::to_string(text->size());
    }
    if (const auto* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
      return sheet_label + ", cell " + CellName(at) + ": a number must be finite";
    }
  }
  return std::nullopt;
}

// Cells of one sheet, row by row; texts go through the shared string table.
void WriteCells(ByteBuffer& out, const SheetData& sheet, SharedStrings& strings) {
  for (const auto& [at, value] : sheet.cells) {
    if (const auto* number = std::get_if<double>(&value)) {
      WriteNumber(out, at, *number);
    } else if (const auto* text = std::get_if<std::u16string>(&value)) {
      WriteLabelSst(out, at, strings.Add(*text));
    } else if (const auto* boolean = std::get_if<bool>(&value)) {
      WriteBoolErr(out, at, *boolean);
    }
  }
}

// The used range's corners, over the cells that hold something.
void WriteSheetDimensions(ByteBuffer& out, const SheetData& sheet) {
  std::optional<CellRef> first, last;
  for (const auto& [at, value] : sheet.cells) {
    if (std::holds_alternative<std::monostate>(value)) continue;
    if (!first) first = last = at;
    first->column = std::min(first->column, at.column);
    last->column = std::max(last->column, at.column);
    last->row = at.row;
  }
  if (first) {
    WriteDimensions(out, *first, *last);
  } else {
    WriteEmptyDimensions(out);
  }
}

void WriteSheet(ByteBuffer& out, const SheetData& sheet, bool selected, SharedStrings& strings) {
  WriteBof(out, SubstreamKind::kWorksheet);
  WriteSheetDimensions(out, sheet);
  WriteCells(out, sheet, strings);
  WriteWindow2(out, selected);
  WriteEof(out);
}

}  // namespace

std::optional<std::string> FindFormatViolation(const WorkbookData& workbook) {
  if (workbook.sheets.empty()) return "a workbook needs at least one sheet";
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    if (auto violation = FindSheetNameViolation(workbook, i)) return violation;
    if (auto violation = FindCellViolation(workbook.sheets[i], "sheet " + std::to_string(i + 1))) return violation;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> BuildWorkbookStream(const WorkbookData& workbook) {
  // The sheets come first into their own buffer: the shared string table in the globals
  // needs every text, and the globals' length fixes where each sheet starts.
  SharedStrings strings;
  ByteBuffer sheets;
  std::vector<std::size_t> sheet_starts;
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    sheet_starts.push_back(sheets.size());
    WriteSheet(sheets, workbook.sheets[i], i == 0, strings);
  }

  ByteBuffer out;
  WriteBof(out, SubstreamKind::kWorkbookGlobals);
  WriteCodepage(out);
  WriteWindow1(out);
  for (int i = 0; i < kFontCount; ++i) WriteFont(out);
  for (int i = 0; i < kStyleXfCount; ++i) WriteXf(out, true);
  WriteXf(out, false);
  WriteNormalStyle(out);
  std::vector<std::size_t> offset_fields;
  for (const SheetData& sheet : workbook.sheets) offset_fields.push_back(WriteBoundSheet(out, sheet.name));
  strings.Write(out);
  WriteEof(out);

  std::size_t globals_size = out.size();
  for (std::size_t i = 0; i < offset_fields.size(); ++i) {
    out.PatchU32(offset_fields[i], static_cast<std::uint32_t>(globals_size + sheet_starts[i]));
  }
  std::vector<std::uint8_t> stream = out.Release();
  stream.insert(stream.end(), sheets.bytes().begin(), sheets.bytes().end());
  return stream;
}

}  // namespace xls
