#include "page_canvas.h"

#include "page_drawing.h"
#include "page_setup.h"
#include "png_encoding.h"

namespace preview {
namespace {

constexpr int PixelsFor(double points) {
  return static_cast<int>(points * kDotsPerInch / kPointsPerInch + 0.5);
}

}  // namespace

PageCanvas::~PageCanvas() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

bool PageCanvas::Draw(const SheetPage& printed) {
  const int width = PixelsFor(printed.frame.paperWidth), height = PixelsFor(printed.frame.paperHeight);
  if (surface_ == nullptr || cairo_image_surface_get_width(surface_) != width ||
      cairo_image_surface_get_height(surface_) != height) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  }
  // The drawing starts with white paper, so nothing of the page before stays.
  cairo_t* cr = cairo_create(surface_);
  cairo_scale(cr, kDotsPerInch / kPointsPerInch, kDotsPerInch / kPointsPerInch);
  DrawPage(cr, printed);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  return status == CAIRO_STATUS_SUCCESS;
}

std::optional<std::vector<std::uint8_t>> PageCanvas::PagePng(const SheetPage& printed, int encodingThreads) {
  if (!Draw(printed)) return std::nullopt;
  return EncodePng({cairo_image_surface_get_data(surface_), cairo_image_surface_get_width(surface_),
                    cairo_image_surface_get_height(surface_), cairo_image_surface_get_stride(surface_)},
                   encodingThreads);
}

}  // namespace preview
