// The application's constants for cell formats (xlCenter, xlContinuous, xlGray50, ...) and the
// numbers the files give the same formats, in tables of one row a constant.
#pragma once

#include <cstdint>
#include <optional>

#include "xls/cell_format.h"

namespace model {

// Colour indexes beside 1 to 56.
inline constexpr int32_t kColorIndexAutomatic = -4105;
inline constexpr int32_t kColorIndexNone = -4142;

std::optional<xls::HorizontalAlignment> HorizontalAlignmentOf(int32_t constant);
int32_t ConstantOf(xls::HorizontalAlignment alignment);
std::optional<xls::VerticalAlignment> VerticalAlignmentOf(int32_t constant);
int32_t ConstantOf(xls::VerticalAlignment alignment);
// xlUnderlineStyle..., and True and False as scripts also write them.
std::optional<xls::Underline> UnderlineOf(int32_t constant);
int32_t ConstantOf(xls::Underline underline);
std::optional<xls::FillPattern> FillPatternOf(int32_t constant);
int32_t ConstantOf(xls::FillPattern pattern);

// A border's LineStyle and Weight together name one line of the file.
struct LineAndWeight {
  int32_t lineStyle;
  int32_t weight;
};
inline constexpr int32_t kLineStyleNone = -4142;
inline constexpr int32_t kContinuous = 1;
// The line of a LineStyle drawn at a Weight, the nearest weight the file has for that style;
// none for constants that name neither.
std::optional<xls::BorderLine> BorderLineOf(LineAndWeight line);
LineAndWeight LineAndWeightOf(xls::BorderLine line);
bool IsWeight(int32_t constant);
bool IsLineStyle(int32_t constant);

// Orientation: xlHorizontal, xlVertical, xlUpward, xlDownward or -90 to 90 degrees, and the
// file's rotation.
std::optional<std::uint8_t> RotationOf(int32_t orientation);
int32_t OrientationOf(std::uint8_t rotation);

}  // namespace model
