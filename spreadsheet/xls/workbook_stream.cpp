#include "workbook_stream.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <span>

#include "biff_records.h"
#include "cell_styles.h"
#include "layout_records.h"
#include "cell_name.h"
#include "filter_records.h"
#include "formula_records.h"
#include "shared_strings.h"
#include "xls/sheet_limits.h"
#include "xls/sheet_names.h"

namespace xls {
namespace {


std::string CellViolation(CellRef at, const CellValue& value, std::size_t sheet_index) {
  std::string place = "sheet " + std::to_string(sheet_index + 1) + ", cell " + CellName(at) + ": ";
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    return place + "a text holds at most 32767 characters, not " + std::to_string(text->size());
  }
  return place + "a number must be finite";
}

using CellIterator = std::map<CellRef, CellValue>::const_iterator;

// A cell of a row that holds a value, as one pass over the sheet's cells gathers it.
struct ValuedCell {
  std::uint8_t column;
  const CellValue* value;
};

// One row of the cell table: its cells with values, the formats of its cells, the columns that
// either spans (none for a row that is only there for its height), and its height when it has
// one of its own.
struct RowSpan {
  std::uint16_t row;
  std::span<const ValuedCell> cells;  // in column order
  std::span<const std::uint16_t> formats;
  std::uint8_t first_column, last_column;
  bool has_cells;
  const RowHeight* height;
  bool hidden;  // by the AutoFilter
};

// Writes the cell's record; false, with nothing written, for a value the format cannot hold.
bool WriteCell(ByteBuffer& out, CellRef at, std::uint16_t xf, const CellValue& value, SharedStrings& strings) {
  if (const auto* number = std::get_if<double>(&value)) {
    if (!std::isfinite(*number)) return false;
    WriteNumber(out, at, xf, *number);
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    if (text->size() > kMaxTextUnits) return false;
    WriteLabelSst(out, at, xf, strings.Add(*text));
  } else if (const auto* boolean = std::get_if<bool>(&value)) {
    WriteBoolErr(out, at, xf, *boolean);
  } else if (const auto* error = std::get_if<CellError>(&value)) {
    WriteBoolErr(out, at, xf, *error);
  } else {
    WriteBlank(out, at, xf);
  }
  return true;
}

// The row's formats up to its last cell with one other than the default.
std::span<const std::uint16_t> FormattedPart(std::span<const std::uint16_t> formats) {
  while (!formats.empty() && formats.back() == 0) formats = formats.first(formats.size() - 1);
  return formats;
}

// At least the bytes the sheets' cell tables take, known without looking at the cells, so that
// their buffer never grows and its copy never doubles the memory: per cell at most a NUMBER (18
// bytes), per row a ROW and its step in DBCELL, per block a DBCELL, per merged area its part of
// MERGECELLS, per sheet WINDOW2, SCL, PANE and EOF.
std::size_t BodiesSizeBound(const WorkbookView& workbook) {
  constexpr std::size_t kBlocks = kSheetRows / kRowsPerBlock;
  std::size_t bound = 0;
  for (const SheetData* sheet : workbook.sheets) {
    std::size_t cells = sheet->cells.size();
    for (std::size_t row = 0; row < sheet->formats.RowsInUse(); ++row) {
      cells += sheet->formats.Row(static_cast<std::uint16_t>(row)).size();
    }
    std::size_t rows =
        std::min<std::size_t>(cells + sheet->layout.rowHeights.size() + sheet->layout.filteredRows.size(), kSheetRows);
    std::size_t merged = sheet->layout.merged.size();
    bound += 18 * cells + (kRowRecordBytes + 2) * rows + 8 * kBlocks + 8 * merged + 6 * (merged / 1026 + 1) + 96;
    for (const auto& [at, formula] : sheet->formulas) {
      auto result = sheet->cells.find(at);
      if (result != sheet->cells.end()) bound += FormulaCellSizeBound(formula, result->second);
    }
  }
  return bound;
}

bool HasFormulas(const WorkbookView& workbook) {
  return std::any_of(workbook.sheets.begin(), workbook.sheets.end(),
                     [](const SheetData* sheet) { return !sheet->formulas.empty(); });
}

// What a sheet's head says of its cell table, learnt while the table is written.
struct CellTableSummary {
  std::optional<CellRef> first, last;  // corners of the used range
  std::vector<std::size_t> dbcells;   // positions within the buffer of the bodies
};

// One sheet's substream, written in two parts: its body (the cell table, WINDOW2 and EOF) in
// one pass over the cells, then its head (BOF to DIMENSIONS), which needs what the pass found.
class SheetWriter {
 public:
  SheetWriter(SharedStrings& strings, CellStyles& styles) : strings_(strings), styles_(styles) {}

  // Appends the body to `out`; an error names a cell the format cannot hold.
  std::optional<std::string> WriteBody(ByteBuffer& out, const SheetData& sheet, std::size_t sheet_index, bool selected) {
    SheetXfs xfs(sheet.formats, styles_);
    formulas_ = &sheet.formulas;
    RowSpan rows[kRowsPerBlock];
    // Room for every cell of a block, so that the rows' spans into it stay valid.
    std::vector<ValuedCell> block_cells;
    block_cells.reserve(kRowsPerBlock * 256);
    CellIterator it = sheet.cells.begin();
    const auto& heights = sheet.layout.rowHeights;
    auto height = heights.begin();
    for (std::size_t block = 0; block < kSheetRows / kRowsPerBlock; ++block) {
      // The rows of one block first, for their ROW records; then their cells, still in cache. A
      // row is in the table when it holds a value or a format, or has a height of its own.
      std::size_t count = 0;
      block_cells.clear();
      for (std::size_t r = block * kRowsPerBlock; r < (block + 1) * kRowsPerBlock; ++r) {
        auto row = static_cast<std::uint16_t>(r);
        const std::size_t begin = block_cells.size();
        for (; it != sheet.cells.end() && it->first.row == row; ++it) {
          if (!std::holds_alternative<std::monostate>(it->second)) block_cells.push_back({it->first.column, &it->second});
        }
        std::span<const ValuedCell> cells(block_cells.data() + begin, block_cells.size() - begin);
        std::span<const std::uint16_t> formats = FormattedPart(sheet.formats.Row(row));
        const RowHeight* own_height = nullptr;
        if (height != heights.end() && height->first == row) own_height = &(height++)->second;
        bool has_values = !cells.empty();
        bool has_cells = has_values || !formats.empty();
        bool hidden = sheet.layout.filteredRows.contains(row);
        if (!has_cells && !own_height && !hidden) continue;
        std::size_t first_column = has_values ? cells.front().column : 255;
        std::size_t last_column = has_values ? cells.back().column : 0;
        for (std::size_t column = 0; column < formats.size(); ++column) {
          if (formats[column] == 0) continue;
          first_column = std::min(first_column, column);
          last_column = std::max(last_column, column);
        }
        if (!has_cells) first_column = last_column = 0;
        rows[count++] = {row,
                         cells,
                         formats,
                         static_cast<std::uint8_t>(first_column),
                         static_cast<std::uint8_t>(last_column),
                         has_cells,
                         own_height,
                         hidden};
      }
      if (count == 0) {
        const auto& hidden = sheet.layout.filteredRows;
        bool rest_empty = it == sheet.cells.end() && height == heights.end() &&
                          (hidden.empty() || *hidden.rbegin() < (block + 1) * kRowsPerBlock);
        if (rest_empty && (block + 1) * kRowsPerBlock >= sheet.formats.RowsInUse()) break;
        continue;
      }
      if (auto violation = WriteBlock(out, std::span(rows, count), sheet_index, xfs)) return violation;
    }
    WriteSheetView(out, sheet.layout.window, selected);
    WriteMergedCells(out, sheet.layout.merged);
    WriteEof(out);
    return std::nullopt;
  }

  // The head, whose INDEX holds the position of DEFCOLWIDTH within the head and those of the
  // DBCELLs within the buffer of the bodies; `index_positions` says where they are.
  ByteBuffer WriteHead(const SheetLayout& layout, std::size_t& index_positions) const {
    ByteBuffer out;
    WriteBof(out, SubstreamKind::kWorksheet);
    std::uint32_t first_row = summary_.first ? summary_.first->row : 0;
    std::uint32_t end_row = summary_.last ? summary_.last->row + 1u : 0;
    index_positions = WriteIndex(out, first_row, end_row, summary_.dbcells.size());
    for (std::size_t i = 0; i < summary_.dbcells.size(); ++i) {
      out.PatchU32(index_positions + 4 * (1 + i), static_cast<std::uint32_t>(summary_.dbcells[i]));
    }
    WriteSettings(out, layout.pageSetup);
    WritePageSetupRecords(out, layout.pageSetup);
    out.PatchU32(index_positions, static_cast<std::uint32_t>(out.size()));
    WriteShortRecord(out, RecordType::kDefColWidth, 8);
    WriteColumnInfos(out, layout);
    WriteFilterRecords(out, layout);
    if (summary_.first) {
      WriteDimensions(out, *summary_.first, *summary_.last);
    } else {
      WriteEmptyDimensions(out);
    }
    return out;
  }

  std::size_t Blocks() const { return summary_.dbcells.size(); }

 private:
  // Calculation settings (automatic, at most 100 iterations, A1 references, no iteration, largest
  // change 0.001, recalculated before saving), printing without headings and with or without
  // gridlines, the gridline option set, no outline, the default row height, worksheet options.
  static void WriteSettings(ByteBuffer& out, const PageSetup& setup) {
    WriteShortRecord(out, RecordType::kCalcMode, 1);
    WriteShortRecord(out, RecordType::kCalcCount, 100);
    WriteShortRecord(out, RecordType::kCalcRefMode, 1);
    WriteShortRecord(out, RecordType::kCalcIter, 0);
    WriteDoubleRecord(out, RecordType::kCalcDelta, 0.001);
    WriteShortRecord(out, RecordType::kCalcSaveRecalc, 1);
    WriteShortRecord(out, RecordType::kPrintRowCol, 0);
    WriteShortRecord(out, RecordType::kPrintGrid, setup.printGridlines ? 1 : 0);
    WriteShortRecord(out, RecordType::kGridSet, 1);
    WriteGuts(out);
    WriteDefaultRowHeight(out);
    WriteShortRecord(out, RecordType::kWsBool, WsBoolFlags(setup));
  }

  // Up to 32 rows: their ROW records, their cells, and the DBCELL that finds them.
  std::optional<std::string> WriteBlock(ByteBuffer& out, std::span<const RowSpan> rows, std::size_t sheet_index,
                                        SheetXfs& xfs) {
    std::size_t first_row_at = out.size();
    for (const RowSpan& row : rows)
      WriteRow(out, row.row, row.first_column, row.last_column, row.has_cells, row.height, row.hidden);
    std::uint16_t steps[kRowsPerBlock];
    std::size_t previous = first_row_at + kRowRecordBytes;
    // The table's slots for a row's texts are asked of memory while the row before is written.
    PrefetchTexts(rows.front());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i + 1 < rows.size()) PrefetchTexts(rows[i + 1]);
      steps[i] = static_cast<std::uint16_t>(out.size() - previous);
      previous = out.size();
      if (!rows[i].has_cells) continue;
      if (auto violation = WriteRowCells(out, rows[i], sheet_index, xfs)) return violation;
      Widen(rows[i]);
    }
    summary_.dbcells.push_back(out.size());
    WriteDbCell(out, static_cast<std::uint32_t>(out.size() - first_row_at), std::span(steps, rows.size()));
    return std::nullopt;
  }

  void PrefetchTexts(const RowSpan& row) const {
    for (const ValuedCell& cell : row.cells) {
      if (const auto* text = std::get_if<std::u16string>(cell.value)) strings_.Prefetch(*text);
    }
  }

  // The row's cells in column order: each with a value, and each other one with a format.
  std::optional<std::string> WriteRowCells(ByteBuffer& out, const RowSpan& row, std::size_t sheet_index,
                                           SheetXfs& xfs) {
    static const CellValue kNoValue;
    const ValuedCell* cell = row.cells.data();
    const ValuedCell* const end = cell + row.cells.size();
    for (std::size_t column = row.first_column; column <= row.last_column; ++column) {
      CellRef at{row.row, static_cast<std::uint8_t>(column)};
      bool has_value = cell != end && cell->column == column;
      std::uint16_t format = column < row.formats.size() ? row.formats[column] : 0;
      if (!has_value && format == 0) continue;
      std::optional<std::uint16_t> xf = xfs.XfOf(format);
      if (!xf) return styles_.Refusal();
      const CellValue& value = has_value ? *cell->value : kNoValue;
      if (const CellFormula* formula = FormulaAt(at); formula && has_value) {
        WriteFormulaCell(out, at, *xf, *formula, value);
      } else if (!WriteCell(out, at, *xf, value, strings_)) {
        return CellViolation(at, value, sheet_index);
      }
      if (has_value) ++cell;
    }
    return std::nullopt;
  }

  // The cell's formula when the file can hold it in parsed form.
  const CellFormula* FormulaAt(CellRef at) const {
    if (formulas_->empty()) return nullptr;
    auto found = formulas_->find(at);
    return found != formulas_->end() && !found->second.tokens.empty() ? &found->second : nullptr;
  }

  void Widen(const RowSpan& row) {
    if (!summary_.first) summary_.first = summary_.last = CellRef{row.row, row.first_column};
    summary_.first->column = std::min(summary_.first->column, row.first_column);
    summary_.last->column = std::max(summary_.last->column, row.last_column);
    summary_.last->row = row.row;
  }

  SharedStrings& strings_;
  CellStyles& styles_;
  const std::map<CellRef, CellFormula>* formulas_ = nullptr;
  CellTableSummary summary_;
};

}  // namespace

std::vector<std::span<const std::uint8_t>> WorkbookStream::Pieces() const {
  std::vector<std::span<const std::uint8_t>> pieces = {globals.bytes(), shared_strings.bytes(), globals_end.bytes()};
  std::size_t body_start = 0;
  for (std::size_t i = 0; i < sheet_heads.size(); ++i) {
    pieces.push_back(sheet_heads[i].bytes());
    pieces.push_back(sheet_bodies.bytes().subspan(body_start, body_ends[i] - body_start));
    body_start = body_ends[i];
  }
  return pieces;
}

std::size_t WorkbookStream::size() const {
  std::size_t size = globals.size() + shared_strings.size() + globals_end.size() + sheet_bodies.size();
  for (const ByteBuffer& head : sheet_heads) size += head.size();
  return size;
}

std::optional<std::string> BuildWorkbookStream(const WorkbookView& workbook, WorkbookStream& stream) {
  if (workbook.sheets.empty()) return "a workbook needs at least one sheet";
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    if (auto violation = FindSheetNameViolation(workbook, i)) return violation;
    const PageSetup& setup = workbook.sheets[i]->layout.pageSetup;
    for (const HeaderFooter* band : {&setup.header, &setup.footer}) {
      if (HeaderFooterCodes(*band).size() > kMaxHeaderFooterUnits)
        return "sheet " + std::to_string(i + 1) + ": a header or footer holds at most 255 characters with its codes";
    }
  }
  // The sheets come first: the shared string table in the globals needs every text, and the
  // globals' length fixes where each sheet starts.
  SharedStrings strings(stream.shared_strings);
  CellStyles styles;
  stream.sheet_bodies.reserve(BodiesSizeBound(workbook));
  std::vector<std::size_t> index_positions(workbook.sheets.size());
  std::vector<std::size_t> body_starts, blocks;
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    SheetWriter writer(strings, styles);
    body_starts.push_back(stream.sheet_bodies.size());
    if (auto violation = writer.WriteBody(stream.sheet_bodies, *workbook.sheets[i], i, i == 0)) return violation;
    stream.body_ends.push_back(stream.sheet_bodies.size());
    stream.sheet_heads.push_back(writer.WriteHead(workbook.sheets[i]->layout, index_positions[i]));
    blocks.push_back(writer.Blocks());
  }

  ByteBuffer& out = stream.globals;
  WriteBof(out, SubstreamKind::kWorkbookGlobals);
  WriteShortRecord(out, RecordType::kInterfaceHdr, 1200);
  WriteShortRecord(out, RecordType::kMms, 0);
  WriteInterfaceEnd(out);
  WriteWriteAccess(out, workbook.properties.author);
  WriteShortRecord(out, RecordType::kCodePage, 1200);  // the texts of the file are Unicode
  WriteShortRecord(out, RecordType::kDSF, 0);          // no BIFF5 stream beside this one
  WriteRrTabId(out, workbook.sheets.size());
  for (RecordType unprotected : {RecordType::kWinProtect, RecordType::kProtect, RecordType::kPassword,
                                  RecordType::kProt4Rev, RecordType::kProt4RevPass}) {
    WriteShortRecord(out, unprotected, 0);
  }
  WriteWindow1(out);
  // No backup, objects shown, dates from 1900, full precision, no refresh on opening, external
  // link values saved.
  WriteShortRecord(out, RecordType::kBackup, 0);
  WriteShortRecord(out, RecordType::kHideObj, 0);
  WriteShortRecord(out, RecordType::kDate1904, 0);
  WriteShortRecord(out, RecordType::kCalcPrecision, 1);
  WriteShortRecord(out, RecordType::kRefreshAll, 0);
  WriteShortRecord(out, RecordType::kBookBool, 0);
  styles.WriteFonts(out);
  styles.WriteFormats(out);
  styles.WriteXfs(out);
  WriteNormalStyle(out);
  WriteShortRecord(out, RecordType::kUsesELFs, 0);
  std::vector<std::size_t> offset_fields;
  for (const SheetData* sheet : workbook.sheets) offset_fields.push_back(WriteBoundSheet(out, sheet->name));
  WriteCountry(out);
  // One EXTERNSHEET entry for each sheet, in order, whenever built-in names or formulas may name sheets.
  if (HasBuiltInNames(workbook.sheets) || HasFormulas(workbook)) {
    WriteSupBook(out, workbook.sheets.size());
    std::vector<std::uint16_t> every_sheet(workbook.sheets.size());
    for (std::size_t i = 0; i < every_sheet.size(); ++i) every_sheet[i] = static_cast<std::uint16_t>(i);
    WriteExternSheet(out, every_sheet);
  }
  WriteBuiltInNames(out, workbook.sheets);
  strings.Finish(out.size(), stream.globals_end);
  WriteEof(stream.globals_end);

  // Now every part's place in the stream is known: head 1, body 1, head 2, body 2, …
  std::size_t at = out.size() + stream.shared_strings.size() + stream.globals_end.size();
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    ByteBuffer& head = stream.sheet_heads[i];
    out.PatchU32(offset_fields[i], static_cast<std::uint32_t>(at));
    std::size_t body_at = at + head.size() - body_starts[i];
    head.AddU32(index_positions[i], static_cast<std::uint32_t>(at));
    for (std::size_t block = 1; block <= blocks[i]; ++block) {
      head.AddU32(index_positions[i] + 4 * block, static_cast<std::uint32_t>(body_at));
    }
    at += head.size() + stream.body_ends[i] - body_starts[i];
  }
  return std::nullopt;
}

}  // namespace xls
