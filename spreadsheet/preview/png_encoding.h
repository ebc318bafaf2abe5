// PNG files straight from cairo's picture memory, made for speed: no row
// filters, zlib's fastest level, and the picture cut into bands that are
// compressed at the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace preview {

// A picture as a cairo image surface of format RGB24 holds it: one 32-bit
// word a pixel in the machine's byte order, 0xXXRRGGBB with the top byte
// unused, rows `stride` bytes apart.
struct Rgb24Picture {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The bands a picture is cut into. Fixed, so that a picture gives the same
// file whatever number of threads compresses it.
inline constexpr int kPngBands = 8;

// The picture as an 8-bit RGB PNG file with the same pixels. Up to `threads`
// bands are compressed at once (the calling thread is one of them). Nothing
// when memory runs out or the picture has no pixel.
std::optional<std::vector<std::uint8_t>> EncodePng(const Rgb24Picture& picture, int threads);

}  // namespace preview
