// Merged cells: blocks of a sheet shown and printed as one cell holding the value of its
// top left cell. Merged areas never overlap.
#pragma once

#include <optional>

#include "cell_area.h"
#include "xls/workbook_data.h"

namespace model {

xls::CellBlock BlockOf(const CellArea& area);
CellArea AreaOf(const xls::CellBlock& block);

// Merges `area` into one cell, taking in whole every merged area it touches; the values of
// all cells but the top left one are cleared, as the application does. A single cell stays
// as it is.
void MergeArea(xls::SheetData& sheet, const CellArea& area);
// Each row of `area` merged on its own (Merge with Across).
void MergeAreaAcross(xls::SheetData& sheet, const CellArea& area);
// Splits every merged area that `area` touches back into its cells.
void UnmergeArea(xls::SheetLayout& layout, const CellArea& area);

// The merged area holding the cell, if it is in one.
std::optional<CellArea> MergedAreaAt(const xls::SheetLayout& layout, int32_t row, int32_t column);

enum class Coverage { kNone, kSome, kAll };
// How much of `area` lies in merged areas.
Coverage MergedCoverage(const xls::SheetLayout& layout, const CellArea& area);

}  // namespace model
