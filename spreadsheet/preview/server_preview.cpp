#include "preview/server_preview.h"

#include "page_canvas.h"
#include "page_layout.h"
#include "print_preview.h"

namespace preview {

std::string RenderServerPreview(const std::filesystem::path& folder, const std::u16string& workbookName,
                                const xls::SheetData& sheet, int from, int to) {
  PreviewResult result = PrintPreviewSheet(workbookName, sheet, folder, {from, to});
  if (result.ok() || result.error == PreviewError::kNothingToPrint) return {};
  return result.message;
}

void PrepareServerPreview() {
  // A text runs on over the empty cells to its right, so each row shows
  // its whole line; a number takes the way numbers are drawn.
  xls::SheetData sheet{u"Sheet1", {}};
  sheet.cells[{0, 0}] = std::u16string(u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO");
  sheet.cells[{1, 0}] = std::u16string(u"PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
  sheet.cells[{2, 0}] = 1.5;
  PageCanvas canvas;
  canvas.Draw({&sheet, FrameOf(sheet), LayOutPages(sheet).front(), {}});
}

}  // namespace preview
