/*
 * Turns a sheet's layout into BIFF8 records appended to a ByteBuffer. The functions here decide
 * which records are needed, how values are grouped and in which unit they go out; the Write
 * functions they call put down the single records. No state is kept between calls, so the records
 * stand in the order in which the caller makes the calls. HasBuiltInNames tests the same three
 * settings as WriteBuiltInNames, so it is true exactly when the latter has a name to write; a
 * change to one must be made in both.
 */
#include "layout_records.h"

#include <algorithm>

#include "biff_records.h"

namespace xls {

void WriteColumnInfos(ByteBuffer& out, const SheetLayout& layout) {
  const auto& widths = layout.columnWidths;
  for (auto run = widths.begin(); run != widths.end();) {
    // Columns 0, 1, 2 and 4 of one width give two records, 0 to 2 and 4 to 4: the gap at 3 ends
    // the run as a different width would.
    auto end = std::next(run);
    while (end != widths.end() && end->first == std::prev(end)->first + 1 && end->second == run->second) ++end;
    WriteColInfo(out, run->first, std::prev(end)->first, run->second);
    run = end;
  }
}

// An empty header or footer is a record without data.
void WritePageSetupRecords(ByteBuffer& out, const PageSetup& setup) {
  WriteHeader(out, HeaderFooterCodes(setup.header));
  WriteFooter(out, HeaderFooterCodes(setup.footer));
  WriteShortRecord(out, RecordType::kHCenter, setup.centerHorizontally ? 1 : 0);
  WriteShortRecord(out, RecordType::kVCenter, setup.centerVertically ? 1 : 0);
  // Margins are kept in points and stored in inches: 54 points become 0.75.
  constexpr double kPointsPerInch = 72;
  WriteDoubleRecord(out, RecordType::kLeftMargin, setup.leftMargin / kPointsPerInch);
  WriteDoubleRecord(out, RecordType::kRightMargin, setup.rightMargin / kPointsPerInch);
  WriteDoubleRecord(out, RecordType::kTopMargin, setup.topMargin / kPointsPerInch);
  WriteDoubleRecord(out, RecordType::kBottomMargin, setup.bottomMargin / kPointsPerInch);
  WriteSetup(out, setup);
}

// Automatic page breaks shown, outline summaries below and right, outline symbols shown;
// fFitToPage when the sheet is fitted to pages.
std::uint16_t WsBoolFlags(const PageSetup& setup) { return setup.fitToPages ? 0x05C1 : 0x04C1; }

void WriteSheetView(ByteBuffer& out, const WindowSettings& window, bool selected) {
  WriteWindow2(out, window, selected);
  if (window.zoom != 100) WriteScl(out, window.zoom);
  // A window marked frozen with neither rows nor columns split off gets no PANE.
  if (window.frozen && (window.splitRows > 0 || window.splitColumns > 0)) WritePane(out, window);
}

void WriteMergedCells(ByteBuffer& out, std::span<const CellBlock> merged) {
  // The last record takes what is left over, and an empty list writes no record at all.
  for (std::size_t first = 0; first < merged.size(); first += kMergedAreasPerRecord) {
    WriteMergeCells(out, merged.subspan(first, std::min(kMergedAreasPerRecord, merged.size() - first)));
  }
}

bool HasBuiltInNames(std::span<const SheetData* const> sheets) {
  return std::any_of(sheets.begin(), sheets.end(), [](const SheetData* sheet) {
    const SheetLayout& layout = sheet->layout;
    return layout.pageSetup.titleRows || layout.pageSetup.titleColumns || layout.autoFilter;
  });
}

void WriteBuiltInNames(ByteBuffer& out, std::span<const SheetData* const> sheets) {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const SheetLayout& layout = sheets[i]->layout;
    // The number is passed twice, so it holds only while the EXTERNSHEET entries stand in the
    // order of `sheets`.
    const auto sheet = static_cast<std::uint16_t>(i);
    if (layout.pageSetup.titleRows || layout.pageSetup.titleColumns)
      WritePrintTitles(out, sheet, sheet, layout.pageSetup);
    if (layout.autoFilter) WriteFilterDatabase(out, sheet, sheet, *layout.autoFilter);
  }
}

}  // namespace xls
