#include "print_preview.h"

#include <algorithm>
#include <span>
#include <thread>
#include <string>

#include "page_layout.h"
#include "page_picture.h"
#include "xls/atomic_file.h"
#include "xls/utf8_text.h"

namespace preview {
namespace {

// Characters that no file name may hold on either system become '_'.
std::string FileNamePart(std::u16string_view name) {
  std::string part = xls::Utf8FromUtf16(name);
  for (char& c : part) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  return part;
}

PreviewError PreviewErrorFrom(xls::SaveError error) {
  switch (error) {
    case xls::SaveError::kNone: return PreviewError::kNone;
    case xls::SaveError::kPathNotFound: return PreviewError::kPathNotFound;
    case xls::SaveError::kIsAFolder: return PreviewError::kIsAFolder;
    case xls::SaveError::kAccessDenied: return PreviewError::kAccessDenied;
    case xls::SaveError::kDiskFull: return PreviewError::kDiskFull;
    case xls::SaveError::kOutOfMemory: return PreviewError::kOutOfMemory;
    case xls::SaveError::kInvalidData: return PreviewError::kIoError;
    case xls::SaveError::kIoError: return PreviewError::kIoError;
  }
  return PreviewError::kIoError;
}

// Writes every page of the sheet, each file replaced as one step; stops at
// the first failure.
void WriteSheetPages(std::u16string_view workbookName, const xls::SheetData& sheet,
                     const std::filesystem::path& folder, PreviewResult& result) {
  const std::string prefix = FileNamePart(workbookName) + "-" + FileNamePart(sheet.name) + "-page";
  for (const PrintPage& page : LayOutPages(UsedRangeOf(sheet))) {
    const std::filesystem::path file = folder / (prefix + std::to_string(page.number) + ".png");
    const auto png = PagePicturePng(sheet, page, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    if (!png) {
      result.error = PreviewError::kOutOfMemory;
      result.message = "cannot draw '" + file.string() + "': out of memory";
      return;
    }
    const xls::SaveResult saved = xls::ReplaceFileAtomically(file, *png);
    if (!saved.ok()) {
      result.error = PreviewErrorFrom(saved.error);
      result.message = saved.message;
      return;
    }
    result.pages.push_back(file);
  }
}

PreviewResult PreviewSheets(std::u16string_view workbookName, std::span<const xls::SheetData> sheets,
                            const std::filesystem::path& folder, std::u16string_view printed) {
  PreviewResult result;
  for (const xls::SheetData& sheet : sheets) {
    WriteSheetPages(workbookName, sheet, folder, result);
    if (!result.ok()) return result;
  }
  if (result.pages.empty()) {
    result.error = PreviewError::kNothingToPrint;
    result.message = "nothing to print: '" + xls::Utf8FromUtf16(printed) + "' is empty";
  }
  return result;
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
