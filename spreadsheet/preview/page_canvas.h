#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "page_layout.h"
#include "xls/workbook_data.h"

namespace preview {

// A picture of the paper at kDotsPerInch that printed pages are drawn on one
// after the other and encoded as PNG. Each thread that draws has its own.
class PageCanvas {
 public:
  PageCanvas();
  ~PageCanvas();
  PageCanvas(const PageCanvas&) = delete;
  PageCanvas& operator=(const PageCanvas&) = delete;

  // Draws the page; false when there is no memory for the picture.
  bool Draw(const xls::SheetData& sheet, const PrintPage& page);
  // The page drawn and encoded on up to `encodingThreads` threads; nothing
  // when there is no memory for the picture.
  std::optional<std::vector<std::uint8_t>> PagePng(const xls::SheetData& sheet, const PrintPage& page,
                                                   int encodingThreads);

 private:
  cairo_surface_t* surface_;
};

}  // namespace preview
