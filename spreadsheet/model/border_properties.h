// The borders of a range's cells as Borders and Border show them: which side of which cells an
// edge names, and LineStyle, Weight, Color and ColorIndex over those sides.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cell_styling.h"
#include "format_property.h"

namespace model {

// Borders.Item's index: xlEdgeLeft to xlInsideHorizontal.
enum class Edge : int32_t {
  kLeft = 7,
  kTop = 8,
  kBottom = 9,
  kRight = 10,
  kInsideVertical = 11,
  kInsideHorizontal = 12,
};
std::optional<Edge> EdgeOf(int32_t index);

// One side of the cells of an area: an outer edge is one side of the cells along it; a line
// inside is the right (or bottom) side of every cell but the last column's (row's).
struct CellSides {
  CellArea area;
  xls::BorderFormat xls::CellFormat::*side;
};
std::vector<CellSides> SidesOf(const CellArea& area, Edge edge);
// All four sides of every cell, as the Borders collection sets them.
std::vector<CellSides> AllSidesOf(const CellArea& area);

enum class BorderProperty { kLineStyle, kWeight, kColor, kColorIndex };
HRESULT GetBorderProperty(MemberCall& call, const FormatTarget& target, const std::vector<CellSides>& sides,
                          BorderProperty property);
HRESULT PutBorderProperty(MemberCall& call, const FormatTarget& target, const std::vector<CellSides>& sides,
                          BorderProperty property, std::u16string_view object);

}  // namespace model
