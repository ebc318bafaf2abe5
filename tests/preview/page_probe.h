// Test helpers: a temporary folder and a page picture read back with cairo,
// probed for ink in rectangles given in points of the paper.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <set>
#include <string>

namespace preview::testing_support {

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return path_; }
  // The names of the entries in the folder, hidden ones included.
  std::set<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

class PagePicture {
 public:
  explicit PagePicture(const std::filesystem::path& file);
  ~PagePicture();
  PagePicture(const PagePicture&) = delete;
  PagePicture& operator=(const PagePicture&) = delete;

  bool valid() const;
  int width() const;
  int height() const;
  // Dark pixels wholly inside the rectangle, corners in points from the top left.
  int InkIn(double left, double top, double right, double bottom) const;
  // Pixels of which a colour differs from the other picture's by more than `tolerance` levels
  // of 255; -1 when the pictures differ in size.
  long PixelsDifferingFrom(const PagePicture& other, int tolerance) const;

 private:
  cairo_surface_t* surface_;
};

// The box of a cell on a page whose top left cell is A1 of that page.
struct PaperBox {
  double left, top, right, bottom;
};
PaperBox CellBoxOnPage(int rowOnPage, int columnOnPage);

// pngcheck, an independent reader, accepts the file.
bool PngcheckAccepts(const std::filesystem::path& file);

}  // namespace preview::testing_support
