#include "page_picture.h"

#include <cairo.h>

#include <memory>

#include "page_drawing.h"
#include "page_setup.h"
#include "png_encoding.h"

namespace preview {
namespace {

constexpr int PixelsFor(double points) {
  return static_cast<int>(points * kDotsPerInch / kPointsPerInch + 0.5);
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> PagePicturePng(const xls::SheetData& sheet, const PrintPage& page,
                                                        int encodingThreads) {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, PixelsFor(kPaperWidth), PixelsFor(kPaperHeight)));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), kDotsPerInch / kPointsPerInch, kDotsPerInch / kPointsPerInch);
  DrawPage(cr.get(), sheet, page);
  cairo_surface_flush(surface.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;

  return EncodePng({cairo_image_surface_get_data(surface.get()), cairo_image_surface_get_width(surface.get()),
                    cairo_image_surface_get_height(surface.get()), cairo_image_surface_get_stride(surface.get())},
                   encodingThreads);
}

}  // namespace preview
