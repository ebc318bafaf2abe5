// Saving a workbook as an Office Open XML (.xlsx) file, replacing any old file atomically.
#pragma once

#include <filesystem>

#include "xls/save_workbook.h"
#include "xls/workbook_data.h"

namespace xlsx {

// Writes every sheet of `workbook` with its numbers, texts and booleans, and the author and
// creation time. On failure the old file at `path` is untouched and no temporary file remains.
xls::SaveResult SaveWorkbookAsXlsx(const xls::WorkbookView& workbook, const std::filesystem::path& path);

}  // namespace xlsx
