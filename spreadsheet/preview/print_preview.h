// The print preview of a sheet or a workbook: its pages as the application
// prints them by default, each rendered to a PNG file.
#pragma once

#include <filesystem>
#include <string_view>

#include "preview_result.h"
#include "xls/workbook_data.h"

namespace preview {

// Writes the pages of `sheet` into `folder` as "<workbook>-<sheet>-page<N>.png".
// An empty sheet prints nothing and gives kNothingToPrint. Each file is
// replaced as one step: a failure leaves no half-written or temporary file.
PreviewResult PrintPreviewSheet(std::u16string_view workbookName, const xls::SheetData& sheet,
                                const std::filesystem::path& folder);

// Every sheet of the workbook in tab order, each with its own page numbers;
// empty sheets are left out, and kNothingToPrint means all of them were.
PreviewResult PrintPreviewWorkbook(std::u16string_view workbookName,
                                   const xls::WorkbookData& workbook,
                                   const std::filesystem::path& folder);

}  // namespace preview
