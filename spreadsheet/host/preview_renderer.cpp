#include "preview_renderer.h"

#include "print_preview.h"

namespace spreadsheet {

// An empty sheet has nothing to show, which is no failure of the call.
std::string RenderPreviewPages(const std::filesystem::path& folder, const std::u16string& workbookName,
                               const xls::SheetData& sheet) {
  preview::PreviewResult result = preview::PrintPreviewSheet(workbookName, sheet, folder);
  if (result.ok() || result.error == preview::PreviewError::kNothingToPrint) return {};
  return result.message;
}

}  // namespace spreadsheet
