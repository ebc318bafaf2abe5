#include "workbook_stream.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <span>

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

std::optional<std::string> FindSheetNameViolation(const WorkbookView& workbook, std::size_t index) {
  std::u16string_view name = workbook.sheets[index]->name;
  std::string sheet = "sheet " + std::to_string(index + 1);
  if (name.empty() || name.size() > kMaxSheetNameUnits) {
    return sheet + ": a sheet name has 1 to 31 characters, not " + std::to_string(name.size());
  }
  if (name.find_first_of(kForbiddenInSheetNames) != std::u16string_view::npos) {
    return sheet + ": a sheet name may not contain any of : \\ / ? * [ ]";
  }
  for (std::size_t other = 0; other < index; ++other) {
    if (SameSheetName(name, workbook.sheets[other]->name)) {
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

// The sheet's rows that hold cells, in order, each with its cells.
struct RowSpan {
  std::uint16_t row;
  std::map<CellRef, CellValue>::const_iterator first, last;  // last is past the end
  std::uint8_t first_column, last_column;
};

std::vector<RowSpan> RowsWithCells(const SheetData& sheet) {
  std::vector<RowSpan> rows;
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
    if (std::holds_alternative<std::monostate>(it->second)) continue;
    if (rows.empty() || rows.back().row != it->first.row) {
      rows.push_back({it->first.row, it, it, it->first.column, it->first.column});
    }
    RowSpan& span = rows.back();
    span.last = std::next(it);
    span.last_column = it->first.column;
  }
  return rows;
}

void WriteCell(ByteBuffer& out, CellRef at, const CellValue& value, SharedStrings& strings) {
  if (const auto* number = std::get_if<double>(&value)) {
    WriteNumber(out, at, *number);
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    WriteLabelSst(out, at, strings.Add(*text));
  } else if (const auto* boolean = std::get_if<bool>(&value)) {
    WriteBoolErr(out, at, *boolean);
  }
}

std::size_t BlockOf(std::uint16_t row) { return row / kRowsPerBlock; }

// A sheet's substream. Every file position in it (INDEX's) is relative to the start of `out`;
// their places are added to `positions` for the caller to shift.
class SheetWriter {
 public:
  SheetWriter(ByteBuffer& out, SharedStrings& strings, std::vector<std::size_t>& positions)
      : out_(out), strings_(strings), positions_(positions) {}

  void Write(const SheetData& sheet, bool selected) {
    std::vector<RowSpan> rows = RowsWithCells(sheet);
    std::size_t blocks = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i == 0 || BlockOf(rows[i].row) != BlockOf(rows[i - 1].row)) ++blocks;
    }
    WriteBof(out_, SubstreamKind::kWorksheet);
    std::uint32_t first_row = rows.empty() ? 0 : rows.front().row;
    std::uint32_t end_row = rows.empty() ? 0 : rows.back().row + 1u;
    std::size_t index_positions = WriteIndex(out_, first_row, end_row, blocks);
    WriteSettings();
    WritePageSetup();
    Patch(index_positions, out_.size());
    WriteShortRecord(out_, ShortRecord::kDefColWidth, 8);
    WriteDimensionsOf(rows);
    for (std::size_t i = 0, block = 0; i < rows.size(); ++block) {
      std::size_t end = i;
      while (end < rows.size() && BlockOf(rows[end].row) == BlockOf(rows[i].row)) ++end;
      Patch(index_positions + 4 * (1 + block), WriteBlock(std::span(rows).subspan(i, end - i)));
      i = end;
    }
    WriteWindow2(out_, selected);
    WriteEof(out_);
  }

 private:
  // Calculation settings (automatic, at most 100 iterations, A1 references, no iteration, largest
  // change 0.001, recalculated before saving), printing without headings or gridlines, the
  // gridline option set, no outline, the default row height, worksheet options.
  void WriteSettings() {
    WriteShortRecord(out_, ShortRecord::kCalcMode, 1);
    WriteShortRecord(out_, ShortRecord::kCalcCount, 100);
    WriteShortRecord(out_, ShortRecord::kCalcRefMode, 1);
    WriteShortRecord(out_, ShortRecord::kCalcIter, 0);
    WriteDoubleRecord(out_, DoubleRecord::kCalcDelta, 0.001);
    WriteShortRecord(out_, ShortRecord::kCalcSaveRecalc, 1);
    WriteShortRecord(out_, ShortRecord::kPrintRowCol, 0);
    WriteShortRecord(out_, ShortRecord::kPrintGrid, 0);
    WriteShortRecord(out_, ShortRecord::kGridSet, 1);
    WriteGuts(out_);
    WriteDefaultRowHeight(out_);
    // Automatic page breaks shown, outline summaries below and right, outline symbols shown.
    WriteShortRecord(out_, ShortRecord::kWsBool, 0x04C1);
  }

  // The page the print preview draws: the sheet name as header, "Page N" as footer, not
  // centred, the default margins (inches), Letter portrait.
  void WritePageSetup() {
    WriteHeader(out_, u"&A");
    WriteFooter(out_, u"Page &P");
    WriteShortRecord(out_, ShortRecord::kHCenter, 0);
    WriteShortRecord(out_, ShortRecord::kVCenter, 0);
    WriteDoubleRecord(out_, DoubleRecord::kLeftMargin, 0.75);
    WriteDoubleRecord(out_, DoubleRecord::kRightMargin, 0.75);
    WriteDoubleRecord(out_, DoubleRecord::kTopMargin, 1.0);
    WriteDoubleRecord(out_, DoubleRecord::kBottomMargin, 1.0);
    WriteSetup(out_);
  }

  void WriteDimensionsOf(const std::vector<RowSpan>& rows) {
    if (rows.empty()) return WriteEmptyDimensions(out_);
    CellRef first{rows.front().row, 255}, last{rows.back().row, 0};
    for (const RowSpan& row : rows) {
      first.column = std::min(first.column, row.first_column);
      last.column = std::max(last.column, row.last_column);
    }
    WriteDimensions(out_, first, last);
  }

  // Up to 32 rows: their ROW records, their cells, and the DBCELL that finds them, whose
  // position it returns.
  std::size_t WriteBlock(std::span<const RowSpan> rows) {
    std::size_t first_row_at = out_.size();
    for (const RowSpan& row : rows) WriteRow(out_, row.row, row.first_column, row.last_column);
    std::uint16_t steps[kRowsPerBlock];
    std::size_t previous = first_row_at + kRowRecordBytes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      steps[i] = static_cast<std::uint16_t>(out_.size() - previous);
      previous = out_.size();
      for (auto it = rows[i].first; it != rows[i].last; ++it) WriteCell(out_, it->first, it->second, strings_);
    }
    std::size_t dbcell_at = out_.size();
    WriteDbCell(out_, static_cast<std::uint32_t>(dbcell_at - first_row_at), std::span(steps, rows.size()));
    return dbcell_at;
  }

  void Patch(std::size_t field, std::size_t position) {
    out_.PatchU32(field, static_cast<std::uint32_t>(position));
    positions_.push_back(field);
  }

  ByteBuffer& out_;
  SharedStrings& strings_;
  std::vector<std::size_t>& positions_;
};

}  // namespace

std::optional<std::string> FindFormatViolation(const WorkbookView& workbook) {
  if (workbook.sheets.empty()) return "a workbook needs at least one sheet";
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    if (auto violation = FindSheetNameViolation(workbook, i)) return violation;
    if (auto violation = FindCellViolation(*workbook.sheets[i], "sheet " + std::to_string(i + 1))) return violation;
  }
  return std::nullopt;
}

WorkbookStream BuildWorkbookStream(const WorkbookView& workbook) {
  // The sheets come first into their own buffer: the shared string table in the globals
  // needs every text, and the globals' length fixes where each sheet starts.
  SharedStrings strings;
  ByteBuffer sheets;
  std::vector<std::size_t> sheet_starts;
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    sheet_starts.push_back(sheets.size());
    SheetWriter(sheets, strings, positions).Write(*workbook.sheets[i], i == 0);
  }

  ByteBuffer out;
  WriteBof(out, SubstreamKind::kWorkbookGlobals);
  WriteShortRecord(out, ShortRecord::kInterfaceHdr, 1200);
  WriteShortRecord(out, ShortRecord::kMms, 0);
  WriteInterfaceEnd(out);
  WriteWriteAccess(out, workbook.properties.author);
  WriteShortRecord(out, ShortRecord::kCodepage, 1200);  // the texts of the file are Unicode
  WriteShortRecord(out, ShortRecord::kDsf, 0);          // no BIFF5 stream beside this one
  WriteRrTabId(out, workbook.sheets.size());
  for (ShortRecord unprotected : {ShortRecord::kWinProtect, ShortRecord::kProtect, ShortRecord::kPassword,
                                  ShortRecord::kProt4Rev, ShortRecord::kProt4RevPass}) {
    WriteShortRecord(out, unprotected, 0);
  }
  WriteWindow1(out);
  // No backup, objects shown, dates from 1900, full precision, no refresh on opening, external
  // link values saved.
  WriteShortRecord(out, ShortRecord::kBackup, 0);
  WriteShortRecord(out, ShortRecord::kHideObj, 0);
  WriteShortRecord(out, ShortRecord::kDate1904, 0);
  WriteShortRecord(out, ShortRecord::kCalcPrecision, 1);
  WriteShortRecord(out, ShortRecord::kRefreshAll, 0);
  WriteShortRecord(out, ShortRecord::kBookBool, 0);
  for (int i = 0; i < kFontCount; ++i) WriteFont(out);
  WriteBuiltInFormats(out);
  for (int i = 0; i < kStyleXfCount; ++i) WriteXf(out, true);
  WriteXf(out, false);
  WriteNormalStyle(out);
  WriteShortRecord(out, ShortRecord::kUsesElfs, 0);
  std::vector<std::size_t> offset_fields;
  for (const SheetData* sheet : workbook.sheets) offset_fields.push_back(WriteBoundSheet(out, sheet->name));
  WriteCountry(out);
  strings.Write(out);
  WriteEof(out);

  std::size_t globals_size = out.size();
  for (std::size_t i = 0; i < offset_fields.size(); ++i) {
    out.PatchU32(offset_fields[i], static_cast<std::uint32_t>(globals_size + sheet_starts[i]));
  }
  for (std::size_t field : positions) sheets.AddU32(field, static_cast<std::uint32_t>(globals_size));
  return {out.Release(), sheets.Release()};
}

}  // namespace xls
