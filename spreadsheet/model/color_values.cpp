/*
 * Converts between stored colours and the numbers clients read and put. The readers return
 * kNotTaken for a number out of range and leave the colour unset, so callers must check the result
 * before using it.
 */
#include "color_values.h"

#include "format_constants.h"
#include "format_property.h"
#include "xls/palette.h"

namespace model {

int32_t ColorOf(xls::Rgb color) { return color == xls::kAutomaticColor ? 0 : static_cast<int32_t>(color); }

int32_t ColorIndexOf(xls::Rgb color) {
  if (color == xls::kAutomaticColor) return kColorIndexAutomatic;
  // Palette entries count from 0 and ColorIndex from 1: entry 0 reads as 1. A colour outside the
  // palette reads as its nearest entry, so putting that index back can change the colour.
  return static_cast<int32_t>(xls::NearestPaletteEntry(color)) + 1;
}

HRESULT ReadColor(MemberCall& call, xls::Rgb& color) {
  int32_t value = 0;
  if (HRESULT hr = call.ReadValueInteger(value); FAILED(hr)) return hr;
  if (value < 0 || value > 0xFFFFFF) return kNotTaken;
  color = static_cast<xls::Rgb>(value);
  return S_OK;
}

HRESULT ReadColorIndex(MemberCall& call, xls::Rgb& color, bool& none) {
  int32_t index = 0;
  if (HRESULT hr = call.ReadValueInteger(index); FAILED(hr)) return hr;
  none = index == kColorIndexNone;
  if (none || index == kColorIndexAutomatic) {
    color = xls::kAutomaticColor;
    return S_OK;
  }
  if (index < 1 || index > static_cast<int32_t>(xls::kPaletteSize)) return kNotTaken;
  color = xls::kDefaultPalette[static_cast<std::size_t>(index - 1)];
  return S_OK;
}

}  // namespace model
