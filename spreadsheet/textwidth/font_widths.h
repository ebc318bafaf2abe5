// The advance widths of the preview's faces, in units of their em.
#pragma once

#include <cstdint>

#include "textwidth/font_faces.h"

namespace textwidth {

inline constexpr char32_t kFirstTabled = 0x20;  // Basic Latin to Latin Extended-B, in order
inline constexpr char32_t kLastTabled = 0x24F;
// Then these, in this order: dashes, quotes, bullets, ellipsis, the euro and trade mark signs.
inline constexpr char32_t kExtraCharacters[] = {0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2016, 0x2017,
                                                0x2018, 0x2019, 0x201A, 0x201B, 0x201C, 0x201D, 0x201E, 0x201F,
                                                0x2020, 0x2021, 0x2022, 0x2023, 0x2024, 0x2025, 0x2026, 0x20AC,
                                                0x2122};
struct FontWidths {
  std::uint16_t unitsPerEm;
  std::uint16_t tabled[kLastTabled - kFirstTabled + 1];
  std::uint16_t extra[sizeof kExtraCharacters / sizeof kExtraCharacters[0]];
};

// Regular, bold, italic and bold italic, in that order.
inline constexpr int kStyleCount = 4;
extern const FontWidths kFaceWidths[kFaceCount][kStyleCount];

}  // namespace textwidth
