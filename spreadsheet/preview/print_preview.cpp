#include "print_preview.h"

#include <cairo.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "page_drawing.h"
#include "page_layout.h"
#include "page_setup.h"
#include "staged_png.h"
#include "utf8_text.h"

namespace preview {
namespace {

constexpr int PixelsFor(double points) {
  return static_cast<int>(points * kDotsPerInch / kPointsPerInch + 0.5);
}

// Characters that no file name may hold on either system become '_'.
std::string FileNamePart(std::u16string_view name) {
  std::string part = Utf8FromUtf16(name);
  for (char& c : part) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) !=
                                                     std::string_view::npos) {
      c = '_';
    }
  }
  return part;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

PreviewStatus StagePage(const xls::SheetData& sheet, const PrintPage& page,
                        const std::filesystem::path& target, StagedPng& staged) {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, PixelsFor(kPaperWidth), PixelsFor(kPaperHeight)));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), kDotsPerInch / kPointsPerInch, kDotsPerInch / kPointsPerInch);
  DrawPage(cr.get(), sheet, page);
  cairo_surface_flush(surface.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    return {PreviewError::kOutOfMemory, std::string("cannot draw \"") + target.string() +
                                            "\": " + cairo_status_to_string(cairo_status(cr.get()))};
  }
  return staged.Write(surface.get(), target);
}

// Renders every page of the sheet to a temporary file; nothing is final yet.
PreviewStatus StageSheet(std::u16string_view workbookName, const xls::SheetData& sheet,
                         const std::filesystem::path& folder, std::vector<StagedPng>& staged) {
  const std::string prefix = FileNamePart(workbookName) + "-" + FileNamePart(sheet.name) + "-page";
  for (const PrintPage& page : LayOutPages(UsedRangeOf(sheet))) {
    staged.emplace_back();
    PreviewStatus status =
        StagePage(sheet, page, folder / (prefix + std::to_string(page.number) + ".png"),
                  staged.back());
    if (!status.ok()) return status;
  }
  return {};
}

PreviewResult CommitAll(std::vector<StagedPng>& staged) {
  PreviewResult result;
  for (StagedPng& page : staged) {
    PreviewStatus status = page.Commit();
    if (!status.ok()) {
      static_cast<PreviewStatus&>(result) = std::move(status);
      return result;
    }
    result.pages.push_back(page.target());
  }
  return result;
}

PreviewResult Failed(PreviewStatus status) {
  PreviewResult result;
  static_cast<PreviewStatus&>(result) = std::move(status);
  return result;
}

// Stages the pages of every sheet before the first file takes its final name.
PreviewResult PreviewSheets(std::u16string_view workbookName, std::span<const xls::SheetData> sheets,
                            const std::filesystem::path& folder, std::u16string_view printed) {
  std::vector<StagedPng> staged;
  for (const xls::SheetData& sheet : sheets) {
    PreviewStatus status = StageSheet(workbookName, sheet, folder, staged);
    if (!status.ok()) return Failed(std::move(status));
  }
  if (staged.empty()) {
    return Failed({PreviewError::kNothingToPrint,
                   "nothing to print: \"" + Utf8FromUtf16(printed) + "\" is empty"});
  }
  return CommitAll(staged);
}

}  // namespace

PreviewResult PrintPreviewSheet(std::u16string_view workbookName, const xls::SheetData& sheet,
                                const std::filesystem::path& folder) {
  return PreviewSheets(workbookName, std::span(&sheet, 1), folder, sheet.name);
}

PreviewResult PrintPreviewWorkbook(std::u16string_view workbookName,
                                   const xls::WorkbookData& workbook,
                                   const std::filesystem::path& folder) {
  return PreviewSheets(workbookName, workbook.sheets, folder, workbookName);
}

}  // namespace preview
