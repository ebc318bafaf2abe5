// The printed pages of a workbook's sheets as one PDF file: the pages the
// print preview shows, drawn by the same page drawing onto cairo's PDF
// surface, one PDF page for each printed page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "xls/workbook_data.h"

namespace preview {

// Writes the pages of `contents`' sheets (of the workbook `workbookName`, which &F prints) from
// page `from` to page `to`
// (counted from 1 through every sheet in tab order; `to` 0: the last page)
// into `file`, replacing any old file as one step; with `withProperties` the
// author, the application and the times of `contents.properties` go into
// the document's properties. Gives the English message naming the cause of
// a failure (nothing to print, a range that holds no page, more pages than
// kMaxPreviewPages, the file system), in which case nothing is written;
// empty on success.
std::string ExportPdf(const std::filesystem::path& file, std::u16string_view workbookName,
                      const xls::WorkbookView& contents, int from, int to, bool withProperties);

}  // namespace preview
