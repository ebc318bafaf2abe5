#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "printed_pages.h"

namespace preview {

// A picture of the paper at kDotsPerInch that printed pages are drawn on one
// after the other and encoded as PNG. Each thread that draws has its own.
class PageCanvas {
 public:
  PageCanvas() = default;
  ~PageCanvas();
  PageCanvas(const PageCanvas&) = delete;
  PageCanvas& operator=(const PageCanvas&) = delete;

  // Draws the page on a picture of its paper; false when there is no memory for the picture.
  bool Draw(const SheetPage& printed);
  // The page drawn and encoded on up to `encodingThreads` threads; nothing
  // when there is no memory for the picture.
  std::optional<std::vector<std::uint8_t>> PagePng(const SheetPage& printed, int encodingThreads);

 private:
  cairo_surface_t* surface_ = nullptr;  // made for the first page, again when the paper changes
};

}  // namespace preview
