/*
 * Translates between the constants scripts use and the values a cell format holds, in both
 * directions, by searching small fixed tables. Where several constants share a value, each is
 * accepted on the way in and the first row decides what is given back, so row order is part of the
 * behaviour. Borders need a search by style and nearest weight, and text rotation is computed
 * instead of looked up. An unknown constant gives no value, which lets callers refuse it.
 */
#include "format_constants.h"

#include <cstdlib>
#include <span>

namespace model {
namespace {

// One row of a table; a constant stands in one row only, while a value may stand in several.
template <class Value>
struct Named {
  int32_t constant;
  Value value;
};

// Callers name the type, as in Find<H>, because an array argument does not let the compiler deduce
// the span's element type. The second argument then picks the direction.
template <class Value>
std::optional<Value> Find(std::span<const Named<Value>> table, int32_t constant) {
  for (const Named<Value>& row : table) {
    if (row.constant == constant) return row.value;
  }
  return std::nullopt;
}

// The first row of `value`: the constant the application gives back.
template <class Value>
int32_t Find(std::span<const Named<Value>> table, Value value) {
  for (const Named<Value>& row : table) {
    if (row.value == value) return row.constant;
  }
  // A value without a row reads as the table's first constant, so a table must not be empty and
  // its first row serves as the default.
  return table.front().constant;
}

using H = xls::HorizontalAlignment;
constexpr Named<H> kHorizontal[] = {
    {1, H::kGeneral},       {-4131, H::kLeft},  {-4108, H::kCenter},
    {-4152, H::kRight},     {5, H::kFill},      {-4130, H::kJustify},
    {7, H::kCenterAcrossSelection}, {-4117, H::kDistributed},
};

using V = xls::VerticalAlignment;
constexpr Named<V> kVertical[] = {
    {-4107, V::kBottom}, {-4160, V::kTop}, {-4108, V::kCenter}, {-4130, V::kJustify}, {-4117, V::kDistributed},
};

using U = xls::Underline;
// The rows for 0 and -1 must stay last: a put of -1 sets a single underline, which then reads back
// as 2.
constexpr Named<U> kUnderline[] = {
    {-4142, U::kNone}, {2, U::kSingle}, {-4119, U::kDouble}, {4, U::kSingleAccounting}, {5, U::kDoubleAccounting},
    {0, U::kNone},     {-1, U::kSingle},
};

using P = xls::FillPattern;
// Solid has two rows, so a put of -4105 reads back as 1.
constexpr Named<P> kPattern[] = {
    {-4142, P::kNone},
    {1, P::kSolid},
    {-4125, P::kGray50},
    {-4126, P::kGray75},
    {-4124, P::kGray25},
    {-4128, P::kHorizontalStripe},
    {-4166, P::kVerticalStripe},
    {-4121, P::kReverseDiagonalStripe},  // xlDown: from the top left down to the right
    {-4162, P::kDiagonalStripe},         // xlUp
    {9, P::kDiagonalCrosshatch},         // xlChecker
    {10, P::kThickDiagonalCrosshatch},   // xlSemiGray75
    {11, P::kThinHorizontalStripe},
    {12, P::kThinVerticalStripe},
    {13, P::kThinReverseDiagonalStripe},
    {14, P::kThinDiagonalStripe},
    {15, P::kThinHorizontalCrosshatch},  // xlGrid
    {16, P::kThinDiagonalCrosshatch},    // xlCrissCross
    {17, P::kGray12},                    // xlGray16
    {18, P::kGray6},                     // xlGray8
    {-4105, P::kSolid},                  // xlPatternAutomatic
};

// Weights and line styles are separate sets whose numbers overlap: 4 is kThick as a weight and
// kDashDot as a style.
constexpr int32_t kHairline = 1, kThin = 2, kMedium = -4138, kThick = 4;
constexpr int32_t kDash = -4115, kDot = -4118, kDashDot = 4, kDashDotDot = 5, kDouble = -4119, kSlantDashDot = 13;

struct Line {
  xls::BorderLine line;
  LineAndWeight as;
};
using B = xls::BorderLine;
// Each line has one row, while a style has a row for each weight it can be drawn at: four for
// continuous, one for double. The first row is also the fallback of LineAndWeightOf.
constexpr Line kLines[] = {
    {B::kNone, {kLineStyleNone, kThin}},
    {B::kHair, {kContinuous, kHairline}},
    {B::kThin, {kContinuous, kThin}},
    {B::kMedium, {kContinuous, kMedium}},
    {B::kThick, {kContinuous, kThick}},
    {B::kDashed, {kDash, kThin}},
    {B::kMediumDashed, {kDash, kMedium}},
    {B::kDotted, {kDot, kThin}},
    {B::kDashDot, {kDashDot, kThin}},
    {B::kMediumDashDot, {kDashDot, kMedium}},
    {B::kDashDotDot, {kDashDotDot, kThin}},
    {B::kMediumDashDotDot, {kDashDotDot, kMedium}},
    {B::kDouble, {kDouble, kThick}},
    {B::kSlantedDashDot, {kSlantDashDot, kMedium}},
};

// Weights from thinnest to thickest.
int WeightRank(int32_t weight) {
  // The constants do not sort by thickness, kMedium being negative, so distances between weights
  // are measured on these ranks.
  switch (weight) {
    case kHairline: return 0;
    case kThin: return 1;
    case kMedium: return 2;
    case kThick: return 3;
    default: return -1;
  }
}

}  // namespace

std::optional<xls::HorizontalAlignment> HorizontalAlignmentOf(int32_t constant) { return Find<H>(kHorizontal, constant); }
int32_t ConstantOf(xls::HorizontalAlignment alignment) { return Find<H>(kHorizontal, alignment); }
std::optional<xls::VerticalAlignment> VerticalAlignmentOf(int32_t constant) { return Find<V>(kVertical, constant); }
int32_t ConstantOf(xls::VerticalAlignment alignment) { return Find<V>(kVertical, alignment); }
std::optional<xls::Underline> UnderlineOf(int32_t constant) { return Find<U>(kUnderline, constant); }
int32_t ConstantOf(xls::Underline underline) { return Find<U>(kUnderline, underline); }
std::optional<xls::FillPattern> FillPatternOf(int32_t constant) { return Find<P>(kPattern, constant); }
int32_t ConstantOf(xls::FillPattern pattern) { return Find<P>(kPattern, pattern); }

bool IsWeight(int32_t constant) { return WeightRank(constant) >= 0; }

// kLineStyleNone counts as a style, having a row of its own.
bool IsLineStyle(int32_t constant) {
  for (const Line& row : kLines) {
    if (row.as.lineStyle == constant) return true;
  }
  return false;
}

// Only the weight may be approximated; the style has to match. A dashed line at kThick (rank 3) is
// 2 steps from the thin row and 1 from the medium one, so it becomes kMediumDashed. kLineStyleNone
// gives kNone at any valid weight.
std::optional<xls::BorderLine> BorderLineOf(LineAndWeight line) {
  if (!IsWeight(line.weight)) return std::nullopt;
  std::optional<xls::BorderLine> nearest;
  // One more than the largest possible step, 3, so the first row of the right style is taken
  // however far its weight is.
  int distance = 4;
  for (const Line& row : kLines) {
    if (row.as.lineStyle != line.lineStyle) continue;
    int step = std::abs(WeightRank(row.as.weight) - WeightRank(line.weight));
    if (step < distance) {
      distance = step;
      nearest = row.line;
    }
  }
  return nearest;
}

LineAndWeight LineAndWeightOf(xls::BorderLine line) {
  for (const Line& row : kLines) {
    if (row.line == line) return row.as;
  }
  return kLines[0].as;
}

namespace {
constexpr int32_t kHorizontalText = -4128, kVerticalText = -4166, kUpward = -4171, kDownward = -4170;
}

std::optional<std::uint8_t> RotationOf(int32_t orientation) {
  // The named constants lie outside -90 to 90, so they have to be matched before the range test
  // refuses them.
  switch (orientation) {
    case kHorizontalText: return 0;
    case kVerticalText: return xls::kStackedLetters;
    case kUpward: return 90;
    case kDownward: return 180;
  }
  if (orientation < -90 || orientation > 90) return std::nullopt;
  // Downward angles are stored as 91 to 180: -45 becomes 90 + 45 = 135, and -90 becomes 180, the
  // same as kDownward.
  return static_cast<std::uint8_t>(orientation >= 0 ? orientation : 90 - orientation);
}

// Reverses RotationOf, preferring names to degrees: a put of 90 reads back as kUpward and 0 as
// kHorizontalText, while 135 gives 90 - 135 = -45.
int32_t OrientationOf(std::uint8_t rotation) {
  switch (rotation) {
    case 0: return kHorizontalText;
    case xls::kStackedLetters: return kVerticalText;
    case 90: return kUpward;
    case 180: return kDownward;
  }
  return rotation <= 90 ? rotation : 90 - rotation;
}

}  // namespace model
