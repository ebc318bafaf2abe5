/*
 * Turns sheets into a list of pages paired with PNG paths, narrows the list to the requested range
 * and hands it to WritePageFiles. The sheet and workbook entry points both end in PreviewSheets
 * and differ in the sheets, the range and the name shown in messages. The checks on emptiness,
 * range and size come before any writing, so a refused preview leaves the folder untouched.
 */
#include "print_preview.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "page_files.h"
#include "printed_pages.h"
#include "xls/utf8_text.h"

namespace preview {
namespace {

// Characters that no file name may hold on either system become '_'.
std::string FileNamePart(std::u16string_view name) {
  std::string part = xls::Utf8FromUtf16(name);
  for (char& c : part) {
    // The cast keeps the bytes of non-ASCII characters, which are 0x80 and above in UTF-8: as a
    // signed char they would be negative and each become '_'. "Q1/Q2" becomes "Q1_Q2".
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  return part;
}

// Every page of every sheet, in order, with its file.
std::vector<PageFile> PageFilesOf(std::u16string_view workbookName, std::span<const xls::SheetData* const> sheets,
                                  const std::filesystem::path& folder, const PrintingTime& printing) {
  std::vector<PageFile> files;
  for (const SheetPage& printed : PrintedPages(workbookName, sheets, printing)) {
    // Page numbers start again at 1 on each sheet, so the sheet's name has to be part of the file
    // name.
    const std::string prefix = FileNamePart(workbookName) + "-" + FileNamePart(printed.sheet->name) + "-page";
    files.push_back({printed, folder / (prefix + std::to_string(printed.page.number) + ".png")});
  }
  return files;
}

// `printed` is the name that messages give to what is being printed: the sheet's or the
// workbook's.
PreviewResult PreviewSheets(std::u16string_view workbookName, std::span<const xls::SheetData* const> sheets,
                            const std::filesystem::path& folder, std::u16string_view printed, PageRange range) {
  PreviewResult result;
  const PrintingTime printing;
  std::vector<PageFile> files = PageFilesOf(workbookName, sheets, folder, printing);
  if (files.empty()) {
    result.error = PreviewError::kNothingToPrint;
    result.message = "nothing to print: '" + xls::Utf8FromUtf16(printed) + "' is empty";
    return result;
  }
  const int count = static_cast<int>(files.size());
  const int last = range.to == 0 ? count : std::min(range.to, count);
  // This also catches a negative `to`, which makes `last` smaller than any valid `from`, so the
  // erasing below stays within the list.
  if (range.from < 1 || range.from > last) {
    result.error = PreviewError::kNoSuchPage;
    result.message = "pages " + std::to_string(range.from) + " to " + std::to_string(range.to == 0 ? count : range.to) +
                     " hold none of the " + std::to_string(count) + " printed pages";
    return result;
  }
  // The tail goes first, while `last` still counts from the original start. With 10 pages and the
  // range 3 to 5, indexes 5 to 9 go, then 0 and 1. The paths are already made, so the files keep
  // the numbers 3 to 5.
  files.erase(files.begin() + last, files.end());
  files.erase(files.begin(), files.begin() + (range.from - 1));
  // Laid out first, so that a preview too large is refused before it draws.
  if (files.size() > kMaxPreviewPages) {
    result.error = PreviewError::kTooManyPages;
    result.message = "'" + xls::Utf8FromUtf16(printed) + "' would print " + std::to_string(files.size()) +
                     " pages; a preview shows at most " + std::to_string(kMaxPreviewPages);
    return result;
  }
  WritePageFiles(files, PreviewThreads(), result);
  return result;
}

}  // namespace

PreviewResult PrintPreviewSheet(std::u16string_view workbookName, const xls::SheetData& sheet,
                                const std::filesystem::path& folder, PageRange range) {
  const xls::SheetData* sheets[] = {&sheet};
  return PreviewSheets(workbookName, sheets, folder, sheet.name, range);
}

PreviewResult PrintPreviewWorkbook(std::u16string_view workbookName,
                                   const xls::WorkbookData& workbook,
                                   const std::filesystem::path& folder) {
  // The temporary view lives until PreviewSheets has returned, so its sheets can be passed on
  // without a copy kept here.
  return PreviewSheets(workbookName, xls::WorkbookView::Of(workbook).sheets, folder, workbookName, {});
}

}  // namespace preview
