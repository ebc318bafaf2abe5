/*
 * Gives tests a scratch folder and a way to examine a printed page as pixels. PagePicture loads a
 * PNG into a cairo surface that it owns, and valid() tells whether the loading worked.
 * CellBoxOnPage turns a cell position into a rectangle in points, which InkIn scales to pixels
 * before it counts the dark ones.
 */
#include "page_probe.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "page_setup.h"

namespace preview::testing_support {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "preview-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards the pattern
  // holds the real folder name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code remove_all reports a failed removal without throwing; an exception leaving
  // a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TemporaryFolder::Names() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

PagePicture::PagePicture(const std::filesystem::path& file)
    : surface_(cairo_image_surface_create_from_png(file.c_str())) {}

PagePicture::~PagePicture() { cairo_surface_destroy(surface_); }

bool PagePicture::valid() const {
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

int PagePicture::width() const { return cairo_image_surface_get_width(surface_); }

int PagePicture::height() const { return cairo_image_surface_get_height(surface_); }

long PagePicture::PixelsDifferingFrom(const PagePicture& other, int tolerance) const {
  // The loops below use one set of bounds for both pictures, so the sizes must match first.
  if (width() != other.width() || height() != other.height()) return -1;
  cairo_surface_flush(surface_);
  cairo_surface_flush(other.surface_);
  const unsigned char* mine = cairo_image_surface_get_data(surface_);
  const unsigned char* theirs = cairo_image_surface_get_data(other.surface_);
  const int stride = cairo_image_surface_get_stride(surface_), otherStride = cairo_image_surface_get_stride(other.surface_);
  long differing = 0;
  for (int y = 0; y < height(); ++y) {
    for (int x = 0; x < width(); ++x) {
      // The fourth byte of a pixel is left out on little-endian machines, and the break counts a
      // pixel once however many of its colours differ.
      for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(mine[y * stride + 4 * x + channel] - theirs[y * otherStride + 4 * x + channel]) > tolerance) {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

int PagePicture::InkIn(double left, double top, double right, double bottom) const {
  const double scale = kDotsPerInch / kPointsPerInch;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  int ink = 0;
  // Only pixels wholly inside count: the margin is no whole number of pixels,
  // and a pixel cut by the edge may carry ink of the neighbour.
  for (int y = static_cast<int>(std::ceil(top * scale)); y < static_cast<int>(bottom * scale); ++y) {
    // At 150 dots per inch an edge at 54 points falls on pixel 112.5, so counting starts at 113;
    // the right end is cut down and excluded.
    for (int x = static_cast<int>(std::ceil(left * scale)); x < static_cast<int>(right * scale);
         ++x) {
      // Native-endian 32-bit pixels; the green byte serves for grey ink on white.
      const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      // Smoothed edges of letters lighter than mid-grey are not counted as ink.
      if (((pixel >> 8) & 0xFF) < 128) ++ink;
    }
  }
  return ink;
}

// Both indices count from 0 and the sizes are the default ones, so the box fits sheets with
// untouched widths, heights and page setup.
PaperBox CellBoxOnPage(int rowOnPage, int columnOnPage) {
  const double left = kLeftMargin + columnOnPage * kColumnWidth;
  const double top = kTopMargin + rowOnPage * kRowHeight;
  return {left, top, left + kColumnWidth, top + kRowHeight};
}

bool PngcheckAccepts(const std::filesystem::path& file) {
  const std::string command = "pngcheck -q '" + file.string() + "' >/dev/null 2>&1";
  // Just the exit status counts, so a machine without pngcheck gives false as well.
  return std::system(command.c_str()) == 0;
}

}  // namespace preview::testing_support
