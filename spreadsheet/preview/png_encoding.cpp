#include "png_encoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <thread>

namespace preview {
namespace {

// Filtering would cost more time than the few percent of size it saves on a
// page that is mostly white; the fastest level has the same reason.
constexpr int kCompressionLevel = 1;
constexpr std::uint8_t kNoFilter = 0;
// Rows converted and handed to zlib at a time.
constexpr int kRowsPerStep = 16;
// The largest chunk a PNG may hold is 2^31 - 1 bytes; bigger data is split.
constexpr std::size_t kMaxChunkData = std::size_t{1} << 30;

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate with a 32 KiB window, the fastest-level hint; the two bytes
// together are a multiple of 31, as the zlib format asks.
constexpr std::uint8_t kZlibHeader[] = {0x78, 0x01};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeGrey = 0;
constexpr std::uint8_t kColourTypeRgb = 2;

// How the samples are stored. Where red, green and blue of every pixel are
// alike, as with black text smoothed in grey on white paper, one grey byte a
// pixel gives the same pixels in a third of the data to compress.
enum class Samples { kGrey, kRgb };

std::uint32_t PixelAt(const std::uint8_t* at) {
  std::uint32_t pixel;
  std::memcpy(&pixel, at, sizeof pixel);
  return pixel;
}

// One row of pixels as a PNG scanline, the filter byte first. As grey it
// fails when a pixel is not grey.
bool WriteScanline(const std::uint8_t* pixels, int width, Samples samples, std::uint8_t* out) {
  *out++ = kNoFilter;
  if (samples == Samples::kGrey) {
    std::uint32_t differences = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = PixelAt(pixels + 4 * x);
      differences |= (pixel ^ (pixel >> 8)) & 0xFFFF;
      out[x] = static_cast<std::uint8_t>(pixel);
    }
    return differences == 0;
  }
  for (int x = 0; x < width; ++x, out += 3) {
    const std::uint32_t pixel = PixelAt(pixels + 4 * x);
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
  }
  return true;
}

// One horizontal band of the picture, compressed on its own.
struct Band {
  int firstRow = 0;
  int endRow = 0;
  bool last = false;
  std::vector<std::uint8_t> deflated;
  uLong adler = 0;  // of the band's scanlines, for the stream's checksum
  uLong rawBytes = 0;
  bool ok = false;
};

class Deflater {
 public:
  Deflater() { ready_ = deflateInit2(&stream_, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  bool ready() const { return ready_; }

  // Compresses `input` onto the end of `out`, growing it as needed; `flush`
  // as zlib's deflate takes it.
  bool Deflate(std::span<std::uint8_t> input, int flush, std::vector<std::uint8_t>& out) {
    stream_.next_in = input.data();
    stream_.avail_in = static_cast<uInt>(input.size());
    for (;;) {
      if (out.size() - stream_.total_out < 4096) out.resize(std::max<std::size_t>(out.size() * 2, 65536));
      stream_.next_out = out.data() + stream_.total_out;
      stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - stream_.total_out, UINT32_MAX));
      const int status = deflate(&stream_, flush);
      if (status == Z_STREAM_ERROR) return false;
      const bool done = flush == Z_FINISH ? status == Z_STREAM_END : stream_.avail_out != 0;
      if (done) {
        // Room left over stays for the next step, and goes once the band is done.
        if (flush != Z_NO_FLUSH) out.resize(stream_.total_out);
        return true;
      }
    }
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// The checksum of a band's scanlines. A page is mostly rows of white, each
// the same as the one above it; such a row takes the sum of the row above
// instead of summing its bytes again.
class ScanlineChecksum {
 public:
  void Add(const std::uint8_t* pixels, std::size_t pixelBytes, std::span<const std::uint8_t> scanline) {
    if (above_ == nullptr || std::memcmp(above_, pixels, pixelBytes) != 0) {
      row_ = adler32(adler32(0, nullptr, 0), scanline.data(), static_cast<uInt>(scanline.size()));
    }
    above_ = pixels;
    sum_ = adler32_combine(sum_, row_, static_cast<z_off_t>(scanline.size()));
  }
  uLong sum() const { return sum_; }

 private:
  const std::uint8_t* above_ = nullptr;
  uLong row_ = 0;
  uLong sum_ = adler32(0, nullptr, 0);
};

// The bands of one encoding, compressed by several threads at once.
class BandEncoding {
 public:
  BandEncoding(const Rgb24Picture& picture, Samples samples) : picture_(picture), samples_(samples) {
    for (int i = 0; i < kPngBands; ++i) {
      Band band;
      band.firstRow = static_cast<int>(static_cast<long long>(picture.height) * i / kPngBands);
      band.endRow = static_cast<int>(static_cast<long long>(picture.height) * (i + 1) / kPngBands);
      // Empty bands add nothing; the last that holds rows ends the stream.
      if (band.firstRow != band.endRow) bands_.push_back(std::move(band));
    }
    bands_.back().last = true;
  }

  // Compresses every band, up to `threads` at once; the calling thread takes
  // part, and fewer helpers than asked for will do.
  void Run(int threads) {
    auto work = [this] {
      for (std::size_t i; (i = next_++) < bands_.size();) Deflate(bands_[i]);
    };
    std::vector<std::thread> helpers;
    const int wanted = std::min<int>(threads, static_cast<int>(bands_.size())) - 1;
    for (int i = 0; i < wanted; ++i) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
  }

  // As grey: a pixel that was not, so the bands are of no use.
  bool sawColour() const { return sawColour_; }
  const std::vector<Band>& bands() const { return bands_; }

 private:
  // The band's rows as PNG scanlines, compressed as raw deflate data. A band
  // other than the last ends on a byte boundary with no final block, so the
  // next band's data follows it in one stream.
  void Deflate(Band& band) {
    try {
      Deflater deflater;
      if (!deflater.ready()) return;
      const std::size_t pixelBytes = 4 * static_cast<std::size_t>(picture_.width);
      const std::size_t rowBytes = 1 + (samples_ == Samples::kGrey ? 1 : 3) * static_cast<std::size_t>(picture_.width);
      std::vector<std::uint8_t> rows(rowBytes * kRowsPerStep);
      ScanlineChecksum checksum;
      for (int y = band.firstRow; y < band.endRow;) {
        const int count = std::min(kRowsPerStep, band.endRow - y);
        for (int i = 0; i < count; ++i) {
          const std::uint8_t* pixels = picture_.data + static_cast<std::size_t>(y + i) * picture_.stride;
          const std::span<const std::uint8_t> scanline(rows.data() + i * rowBytes, rowBytes);
          if (sawColour_ || !WriteScanline(pixels, picture_.width, samples_, rows.data() + i * rowBytes)) {
            sawColour_ = true;
            return;
          }
          checksum.Add(pixels, pixelBytes, scanline);
        }
        y += count;
        const std::span<std::uint8_t> input(rows.data(), rowBytes * count);
        band.rawBytes += input.size();
        const int flush = y < band.endRow ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        if (!deflater.Deflate(input, flush, band.deflated)) return;
      }
      band.adler = checksum.sum();
      band.ok = true;
    } catch (const std::bad_alloc&) {
    }
  }

  const Rgb24Picture& picture_;
  const Samples samples_;
  std::vector<Band> bands_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> sawColour_{false};
};

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Length, type, data, and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  Append(out, std::span(reinterpret_cast<const std::uint8_t*>(type), 4));
  Append(out, data);
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> HeaderData(const Rgb24Picture& picture, Samples samples) {
  std::vector<std::uint8_t> header;
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.height));
  const std::uint8_t colourType = samples == Samples::kGrey ? kColourTypeGrey : kColourTypeRgb;
  // Bit depth, colour type; deflate compression, adaptive filtering, no interlace.
  Append(header, std::to_array<std::uint8_t>({kBitDepth, colourType, 0, 0, 0}));
  return header;
}

std::vector<std::uint8_t> PngFile(const Rgb24Picture& picture, Samples samples, const std::vector<Band>& bands) {
  std::vector<std::uint8_t> stream(std::begin(kZlibHeader), std::end(kZlibHeader));
  uLong adler = adler32(0, nullptr, 0);
  for (const Band& band : bands) {
    Append(stream, band.deflated);
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
  }
  AppendBigEndian(stream, static_cast<std::uint32_t>(adler));

  std::vector<std::uint8_t> png(std::begin(kSignature), std::end(kSignature));
  png.reserve(stream.size() + 128);
  AppendChunk(png, "IHDR", HeaderData(picture, samples));
  for (std::size_t at = 0; at < stream.size(); at += kMaxChunkData) {
    AppendChunk(png, "IDAT", std::span(stream).subspan(at, std::min(kMaxChunkData, stream.size() - at)));
  }
  AppendChunk(png, "IEND", {});
  return png;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const Rgb24Picture& picture, int threads) {
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  try {
    // Grey first; the first pixel of colour sends every band back to RGB.
    Samples samples = Samples::kGrey;
    auto encoding = std::make_unique<BandEncoding>(picture, samples);
    encoding->Run(std::max(threads, 1));
    if (encoding->sawColour()) {
      samples = Samples::kRgb;
      encoding = std::make_unique<BandEncoding>(picture, samples);
      encoding->Run(std::max(threads, 1));
    }
    const std::vector<Band>& bands = encoding->bands();
    if (!std::all_of(bands.begin(), bands.end(), [](const Band& band) { return band.ok; })) return std::nullopt;
    return PngFile(picture, samples, bands);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace preview
