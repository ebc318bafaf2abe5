/*
 * Lays out the printed pages of a workbook, picks the requested ones and draws them with cairo
 * into a byte vector, which then replaces the target file in one call. ExportPdf makes the checks
 * that need no drawing first, so DrawDocument gets at least one page. Failures found here come
 * back as text that names the file; when drawing succeeds, the result is the message of the file
 * replacement.
 */
#include "preview/pdf_export.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <new>
#include <span>
#include <vector>

#include "page_drawing.h"
#include "printed_pages.h"
#include "preview_result.h"
#include "xls/atomic_file.h"
#include "xls/utf8_text.h"

namespace preview {
namespace {

// Cairo calls this from C code, which an exception must not cross, so a failed allocation is
// turned into a status that cairo keeps as the surface's error.
cairo_status_t AppendToBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(closure);
  try {
    bytes.insert(bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// A time as the document's properties hold it, in UTC: "2026-12-20T12:00:00Z".
std::string IsoTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void SetProperties(cairo_surface_t* surface, const xls::DocumentProperties& properties) {
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, xls::Utf8FromUtf16(properties.author).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                 xls::Utf8FromUtf16(properties.application).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, IsoTime(properties.created).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, IsoTime(properties.saved).c_str());
}

// The document is drawn into memory, so that a failure on the way leaves the
// file as it was; false when cairo runs out of memory.
bool DrawDocument(std::span<const SheetPage> pages, const xls::DocumentProperties* properties,
                  std::vector<std::uint8_t>& bytes) {
  // Each page on its own sheet's paper, as it lies.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToBytes, &bytes, pages[0].frame.paperWidth,
                                                                 pages[0].frame.paperHeight);
  // There are no checks between the calls: cairo objects keep their first error and ignore later
  // drawing, so the status is read once after the loop.
  if (properties) SetProperties(surface, *properties);
  cairo_t* cr = cairo_create(surface);
  for (const SheetPage& page : pages) {
    // Cairo accepts a new size only before anything is drawn on the current page, so this comes
    // ahead of DrawPage. The save and restore keep one page's transformation and clip from
    // reaching the next.
    cairo_pdf_surface_set_size(surface, page.frame.paperWidth, page.frame.paperHeight);
    cairo_save(cr);
    DrawPage(cr, page);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing writes the rest of the document through AppendToBytes and can itself run out of
  // memory, so the surface status counts only after it.
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && finished;
}

}  // namespace

std::string ExportPdf(const std::filesystem::path& file, std::u16string_view workbookName,
                      const xls::WorkbookView& contents, int from, int to, bool withProperties) {
  const std::string cannot = "cannot export '" + file.string() + "': ";
  try {
    const PrintingTime printing;
    const std::vector<SheetPage> pages = PrintedPages(workbookName, contents.sheets, printing);
    if (pages.empty()) return cannot + "there is nothing to print";
    // Laid out first, so that an export too large is refused before it draws.
    if (pages.size() > kMaxPreviewPages) {
      // The limit counts all pages of the workbook, even when `from` and `to` choose fewer.
      return cannot + "it would print " + std::to_string(pages.size()) + " pages; an export holds at most " +
             std::to_string(kMaxPreviewPages);
    }
    const int count = static_cast<int>(pages.size());
    // A `to` of 0 means the last page, and one past the end is cut back. With 10 pages, 3 to 20
    // gives last = 10 and a span of 8 pages from index 2, while 11 to 20 is refused because 11 >
    // 10.
    const int last = to == 0 ? count : std::min(to, count);
    if (from < 1 || from > last) {
      return cannot + "pages " + std::to_string(from) + " to " + std::to_string(to == 0 ? count : to) +
             " hold none of the " + std::to_string(count) + " printed pages";
    }
    std::vector<std::uint8_t> bytes;
    const std::span<const SheetPage> chosen = std::span(pages).subspan(from - 1, last - from + 1);
    if (!DrawDocument(chosen, withProperties ? &contents.properties : nullptr, bytes)) return cannot + "out of memory";
    return xls::ReplaceFileAtomically(file, bytes).message;
  } catch (const std::bad_alloc&) {
    return cannot + "out of memory";
  }
}

}  // namespace preview
