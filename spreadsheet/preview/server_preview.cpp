#include "preview/server_preview.h"

#include "print_preview.h"

namespace preview {

std::string RenderServerPreview(const std::filesystem::path& folder, const std::u16string& workbookName,
                                const xls::SheetData& sheet) {
  PreviewResult result = PrintPreviewSheet(workbookName, sheet, folder);
  if (result.ok() || result.error == PreviewError::kNothingToPrint) return {};
  return result.message;
}

}  // namespace preview
