// The installed fonts the print preview draws with, each standing for the fonts of the same
// widths that workbooks name: Liberation Sans for Arial, Liberation Serif for Times New
// Roman, Liberation Mono for Courier New, Carlito for Calibri, Caladea for Cambria, and
// DejaVu Sans, fontconfig's own choice, for any other. Texts are measured with the widths
// of the same face, so that what AutoFit and Range.Text measure is what the preview draws.
#pragma once

#include <string_view>

namespace textwidth {

enum class Face { kLiberationSans, kLiberationSerif, kLiberationMono, kCarlito, kCaladea, kDejaVuSans };
inline constexpr int kFaceCount = 6;

// The face for a font name of a workbook, whatever its case.
Face FaceOf(std::u16string_view fontName);
// The family name fontconfig knows the face by.
const char* FamilyOf(Face face);

}  // namespace textwidth
