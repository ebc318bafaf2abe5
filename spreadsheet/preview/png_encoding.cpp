#include "png_encoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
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
constexpr std::uint8_t kColourTypeRgb = 2;

// One horizontal band of the picture, compressed on its own.
struct Band {
  int firstRow = 0;
  int endRow = 0;
  bool last = false;
  std::vector<std::uint8_t> deflated;
  uLong adler = 0;  // of the band's filtered rows, for the stream's checksum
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

// The band's rows as PNG scanlines (a filter byte, then R, G, B a pixel),
// compressed as raw deflate data. A band other than the last ends on a byte
// boundary with no final block, so the next band's data follows it in one
// stream.
void DeflateBand(const Rgb24Picture& picture, Band& band) {
  try {
    Deflater deflater;
    if (!deflater.ready()) return;
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(picture.width);
    std::vector<std::uint8_t> rows(rowBytes * kRowsPerStep);
    band.adler = adler32(0, nullptr, 0);
    for (int y = band.firstRow; y < band.endRow;) {
      const int count = std::min(kRowsPerStep, band.endRow - y);
      std::uint8_t* out = rows.data();
      for (int row = y; row < y + count; ++row) {
        const std::uint8_t* in = picture.data + static_cast<std::size_t>(row) * picture.stride;
        *out++ = kNoFilter;
        for (int x = 0; x < picture.width; ++x, in += 4, out += 3) {
          std::uint32_t pixel;
          std::memcpy(&pixel, in, sizeof pixel);
          out[0] = static_cast<std::uint8_t>(pixel >> 16);
          out[1] = static_cast<std::uint8_t>(pixel >> 8);
          out[2] = static_cast<std::uint8_t>(pixel);
        }
      }
      y += count;
      const std::span<std::uint8_t> input(rows.data(), rowBytes * count);
      band.adler = adler32(band.adler, input.data(), static_cast<uInt>(input.size()));
      band.rawBytes += input.size();
      const int flush = y < band.endRow ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
      if (!deflater.Deflate(input, flush, band.deflated)) return;
    }
    band.ok = true;
  } catch (const std::bad_alloc&) {
  }
}

// Compresses every band, up to `threads` at once; the calling thread takes
// part, and fewer helpers than asked for will do.
void DeflateBands(const Rgb24Picture& picture, std::vector<Band>& bands, int threads) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < bands.size();) DeflateBand(picture, bands[i]);
  };
  std::vector<std::thread> helpers;
  const int wanted = std::min<int>(threads, static_cast<int>(bands.size())) - 1;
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

std::vector<std::uint8_t> HeaderData(const Rgb24Picture& picture) {
  std::vector<std::uint8_t> header;
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.height));
  // Bit depth, colour type; deflate compression, adaptive filtering, no interlace.
  Append(header, std::to_array<std::uint8_t>({kBitDepth, kColourTypeRgb, 0, 0, 0}));
  return header;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const Rgb24Picture& picture, int threads) {
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  try {
    std::vector<Band> bands(kPngBands);
    for (int i = 0; i < kPngBands; ++i) {
      bands[i].firstRow = static_cast<int>(static_cast<long long>(picture.height) * i / kPngBands);
      bands[i].endRow = static_cast<int>(static_cast<long long>(picture.height) * (i + 1) / kPngBands);
    }
    // Empty bands add nothing; the last that holds rows ends the stream.
    std::erase_if(bands, [](const Band& band) { return band.firstRow == band.endRow; });
    bands.back().last = true;
    DeflateBands(picture, bands, std::max(threads, 1));

    std::vector<std::uint8_t> stream(std::begin(kZlibHeader), std::end(kZlibHeader));
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
      if (!band.ok) return std::nullopt;
      Append(stream, band.deflated);
      adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
    }
    AppendBigEndian(stream, static_cast<std::uint32_t>(adler));

    std::vector<std::uint8_t> png(std::begin(kSignature), std::end(kSignature));
    png.reserve(stream.size() + 128);
    AppendChunk(png, "IHDR", HeaderData(picture));
    for (std::size_t at = 0; at < stream.size(); at += kMaxChunkData) {
      AppendChunk(png, "IDAT", std::span(stream).subspan(at, std::min(kMaxChunkData, stream.size() - at)));
    }
    AppendChunk(png, "IEND", {});
    return png;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace preview
