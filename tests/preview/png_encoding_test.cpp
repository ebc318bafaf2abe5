// The PNG files of our own encoder hold exactly the pixels cairo drew: read
// back by libpng (through cairo) and by pngcheck, and the same pixels that
// cairo's own PNG writer gives of the same page.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <random>

#include "page_drawing.h"
#include "page_layout.h"
#include "page_probe.h"
#include "page_setup.h"
#include "png_encoding.h"
#include "sheet_builder.h"

namespace preview {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Surface {
 public:
  Surface(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {}
  explicit Surface(cairo_surface_t* surface) : surface_(surface) {}
  ~Surface() { cairo_surface_destroy(surface_); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  cairo_surface_t* get() const { return surface_; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  Rgb24Picture picture() const {
    cairo_surface_flush(surface_);
    return {cairo_image_surface_get_data(surface_), width(), height(), cairo_image_surface_get_stride(surface_)};
  }
  // Red, green and blue of every pixel, the unused byte left out.
  std::vector<std::uint32_t> Colours() const {
    const Rgb24Picture p = picture();
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, p.data + y * p.stride + 4 * x, sizeof pixel);
        colours.push_back(pixel & 0xFFFFFF);
      }
    }
    return colours;
  }

 private:
  cairo_surface_t* surface_;
};

// The file read back by libpng, through cairo.
std::unique_ptr<Surface> Decode(const Bytes& png) {
  struct Reader {
    const Bytes& bytes;
    std::size_t at = 0;
  } reader{png};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes.data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  auto surface = std::make_unique<Surface>(cairo_image_surface_create_from_png_stream(read, &reader));
  if (cairo_surface_status(surface->get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

Bytes CairoPng(const Surface& surface) {
  Bytes png;
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_write_to_png_stream(surface.get(), append, &png);
  return png;
}

bool PngcheckAccepts(const Bytes& png) {
  testing_support::TemporaryFolder folder;
  const auto file = folder.path() / "picture.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return testing_support::PngcheckAccepts(file);
}

// The colour type a file says it holds, from its header.
int ColourType(const Bytes& png) { return png.at(25); }

// The program's page: texts, numbers, header and footer, at 150 dpi.
void DrawProgramPage(const Surface& surface) {
  xls::SheetData sheet = testing_support::LabelSheet(u"Sheet4", 50, 5);
  for (int row = 0; row < 50; ++row) {
    testing_support::Put(sheet, row, 5, row / 10.0 + row);
    testing_support::Put(sheet, row, 6, std::u16string(u"$-123.00"));
  }
  cairo_t* cr = cairo_create(surface.get());
  cairo_scale(cr, kDotsPerInch / kPointsPerInch, kDotsPerInch / kPointsPerInch);
  DrawPage(cr, {&sheet, FrameOf(sheet), LayOutPages(sheet).at(0), {}});
  cairo_destroy(cr);
}

TEST(PngEncoding, APageKeepsThePixelsOfCairosOwnPng) {
  const Surface page(1275, 1650);
  DrawProgramPage(page);
  const auto ours = EncodePng(page.picture(), 4);
  ASSERT_TRUE(ours);
  EXPECT_EQ(ColourType(*ours), 0);  // black text smoothed in grey: all grey
  EXPECT_TRUE(PngcheckAccepts(*ours));
  const auto decoded = Decode(*ours);
  const auto cairos = Decode(CairoPng(page));
  ASSERT_TRUE(decoded && cairos);
  EXPECT_EQ(decoded->width(), 1275);
  EXPECT_EQ(decoded->height(), 1650);
  EXPECT_EQ(decoded->Colours(), cairos->Colours());
  EXPECT_EQ(decoded->Colours(), page.Colours());
}

// Any colour or grey, the unused byte anything, pictures smaller than the
// bands and rows with padding beyond their pixels.
TEST(PngEncoding, EveryPixelComesBackAsItWas) {
  enum class Fill { kColour, kGrey, kGreyButTheLastPixel };
  struct PictureCase {
    int width, height;
    Fill fill;
    int colourType;  // grey files where every pixel is grey, RGB otherwise
  };
  const PictureCase cases[] = {
      {1, 1, Fill::kColour, 2},      {3, 2, Fill::kColour, 2},
      {1, kPngBands + 1, Fill::kGrey, 0}, {257, 99, Fill::kColour, 2},
      {257, 99, Fill::kGrey, 0},     {257, 99, Fill::kGreyButTheLastPixel, 2},
      {1275, 1650, Fill::kColour, 2}, {1275, 1650, Fill::kGreyButTheLastPixel, 2},
  };
  std::mt19937 random(18);
  for (const PictureCase& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " fill " +
                             std::to_string(static_cast<int>(c.fill));
    const Surface picture(c.width, c.height);
    cairo_surface_flush(picture.get());
    std::uint8_t* data = cairo_image_surface_get_data(picture.get());
    const int stride = cairo_image_surface_get_stride(picture.get());
    for (int i = 0; i < stride * c.height; ++i) data[i] = static_cast<std::uint8_t>(random());
    if (c.fill != Fill::kColour) {
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          std::uint8_t* pixel = data + y * stride + 4 * x;
          // Blue, green and red in the machine's byte order; the fourth byte stays as it is.
          const std::uint32_t grey = pixel[0] * 0x010101u | static_cast<std::uint32_t>(random() & 0xFF) << 24;
          std::memcpy(pixel, &grey, sizeof grey);
        }
      }
    }
    if (c.fill == Fill::kGreyButTheLastPixel) data[(c.height - 1) * stride + 4 * (c.width - 1)] ^= 1;
    cairo_surface_mark_dirty(picture.get());

    const auto png = EncodePng(picture.picture(), 3);
    ASSERT_TRUE(png) << name;
    EXPECT_EQ(ColourType(*png), c.colourType) << name;
    EXPECT_TRUE(PngcheckAccepts(*png)) << name;
    const auto decoded = Decode(*png);
    ASSERT_TRUE(decoded) << name;
    EXPECT_EQ(decoded->Colours(), picture.Colours()) << name;
  }
}

TEST(PngEncoding, TheFileIsTheSameWhateverTheThreads) {
  const Surface page(1275, 1650);
  DrawProgramPage(page);
  const auto alone = EncodePng(page.picture(), 1);
  ASSERT_TRUE(alone);
  for (int threads : {2, kPngBands, 64}) EXPECT_EQ(EncodePng(page.picture(), threads), alone) << threads;
}

TEST(PngEncoding, APictureWithoutPixelsGivesNoFile) {
  const std::uint8_t pixel[4] = {};
  EXPECT_FALSE(EncodePng({pixel, 0, 1, 4}, 1));
  EXPECT_FALSE(EncodePng({pixel, 1, 0, 4}, 1));
}

}  // namespace
}  // namespace preview
