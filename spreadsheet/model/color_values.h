// Color and ColorIndex: a colour as the object model gives it, and the default palette's entry
// nearest to it.
#pragma once

#include <cstdint>

#include "member_call.h"
#include "xls/cell_format.h"

namespace model {

// Color of a font or border: automatic shows as black.
int32_t ColorOf(xls::Rgb color);
// ColorIndex: 1 to 56, or xlColorIndexAutomatic.
int32_t ColorIndexOf(xls::Rgb color);
// A put's Color: 0 to 16777215 (kNotTaken otherwise).
HRESULT ReadColor(MemberCall& call, xls::Rgb& color);
// A put's ColorIndex: 1 to 56, or xlColorIndexAutomatic or xlColorIndexNone, both giving the
// automatic colour (kNotTaken otherwise); `none` says which it was.
HRESULT ReadColorIndex(MemberCall& call, xls::Rgb& color, bool& none);

}  // namespace model
