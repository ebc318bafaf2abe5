// Which records a sheet's layout becomes: column widths, merged cells, the page setup, the
// window's view, and the print titles' built-in names in the globals.
#pragma once

#include <span>

#include "byte_buffer.h"
#include "xls/sheet_layout.h"
#include "xls/workbook_data.h"

namespace xls {

// COLINFO for each run of neighbouring columns of one width.
void WriteColumnInfos(ByteBuffer& out, const SheetLayout& layout);
// Header, Footer, HCenter, VCenter, the four margins and Setup.
void WritePageSetupRecords(ByteBuffer& out, const PageSetup& setup);
// WsBool's flags: the usual ones, and fitting to pages.
std::uint16_t WsBoolFlags(const PageSetup& setup);
// WINDOW2, SCL for a zoom other than 100 % and PANE for frozen panes.
void WriteSheetView(ByteBuffer& out, const WindowSettings& window, bool selected);
// MERGECELLS, as many as the areas need.
void WriteMergedCells(ByteBuffer& out, std::span<const CellBlock> merged);

// Whether any sheet repeats titles on its pages or has an autofilter, which name it.
bool HasBuiltInNames(std::span<const SheetData* const> sheets);
// A Print_Titles NAME for each sheet whose pages repeat titles and a _FilterDatabase NAME for
// each that has an autofilter, naming the sheet by its EXTERNSHEET entry, which is the
// sheet's own place.
void WriteBuiltInNames(ByteBuffer& out, std::span<const SheetData* const> sheets);

}  // namespace xls
