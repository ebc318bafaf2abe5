/*
 * Turns a border edge into the cells and the cell side that carry it, then reads or changes one
 * property over them. Each property is a pair of functions: one reads a value from a border, the
 * other parses the client's value into a change to run later on each border. The Get and Put
 * functions pick the pair, wrap it for every side and hand the list to the FormatTarget, so a
 * refused value stops the call before a single cell is touched.
 */
#include "border_properties.h"

#include "format_constants.h"

namespace model {
namespace {

using Border = xls::BorderFormat;
using BorderChange = std::function<void(Border&)>;

// A border given a colour or a weight and no line yet gets a continuous thin line.
xls::BorderLine LineOrThin(xls::BorderLine line) { return line == xls::BorderLine::kNone ? xls::BorderLine::kThin : line; }

// Style and weight are stored together as one line kind, so setting one has to look up the other
// and combine them again.
constexpr FormatProperty<Border> kLineStyle = {
    u"LineStyle", [](const Border& border) -> FormatValue { return LineAndWeightOf(border.line).lineStyle; },
    [](MemberCall& call, BorderChange& change) {
      int32_t style = 0;
      if (HRESULT hr = call.ReadValueInteger(style); FAILED(hr)) return hr;
      // Checked before the change is built, because the change dereferences BorderLineOf's result
      // directly.
      if (!IsLineStyle(style)) return kNotTaken;
      // The weight is looked up when the change runs, border by border, so cells with different
      // weights each keep their own.
      change = [style](Border& border) {
        border.line = *BorderLineOf({style, LineAndWeightOf(LineOrThin(border.line)).weight});
      };
      return S_OK;
    }};

constexpr FormatProperty<Border> kWeight = {
    u"Weight", [](const Border& border) -> FormatValue { return LineAndWeightOf(border.line).weight; },
    [](MemberCall& call, BorderChange& change) {
      int32_t weight = 0;
      if (HRESULT hr = call.ReadValueInteger(weight); FAILED(hr)) return hr;
      if (!IsWeight(weight)) return kNotTaken;
      // The mirror of LineStyle: the weight is replaced and each border's own style kept, with the
      // thin line's style standing in where there is no line.
      change = [weight](Border& border) {
        border.line = *BorderLineOf({LineAndWeightOf(LineOrThin(border.line)).lineStyle, weight});
      };
      return S_OK;
    }};

constexpr FormatProperty<Border> kColor = {
    u"Color", ReadColorOf<Border, &Border::color>, [](MemberCall& call, BorderChange& change) {
      xls::Rgb color = 0;
      // Compared with S_OK rather than tested with FAILED, so that any other result, kNotTaken
      // included, is passed up before a change is made.
      if (HRESULT hr = ReadColor(call, color); hr != S_OK) return hr;
      change = [color](Border& border) {
        border.color = color;
        border.line = LineOrThin(border.line);
      };
      return S_OK;
    }};

// A border without a line reads as kColorIndexNone whatever colour it holds. Setting none goes the
// other way and resets the whole border, line and colour both.
constexpr FormatProperty<Border> kColorIndex = {
    u"ColorIndex",
    [](const Border& border) -> FormatValue {
      return border.line == xls::BorderLine::kNone ? kColorIndexNone : ColorIndexOf(border.color);
    },
    [](MemberCall& call, BorderChange& change) {
      xls::Rgb color = 0;
      bool none = false;
      if (HRESULT hr = ReadColorIndex(call, color, none); hr != S_OK) return hr;
      change = [color, none](Border& border) {
        border = none ? Border{} : Border{LineOrThin(border.line), color};
      };
      return S_OK;
    }};

const FormatProperty<Border>& PropertyOf(BorderProperty property) {
  switch (property) {
    case BorderProperty::kLineStyle: return kLineStyle;
    case BorderProperty::kWeight: return kWeight;
    case BorderProperty::kColor: return kColor;
    case BorderProperty::kColorIndex: break;
  }
  // Reached for kColorIndex, so that the function returns on every path without a default label.
  return kColorIndex;
}

CellArea Column(const CellArea& area, int32_t column) { return {area.firstRow, column, area.rows, 1}; }
CellArea Row(const CellArea& area, int32_t row) { return {row, area.firstColumn, 1, area.columns}; }

}  // namespace

// The range is checked before the cast, so 7 to 12 become edges and 6 or 13 give none.
std::optional<Edge> EdgeOf(int32_t index) {
  if (index < static_cast<int32_t>(Edge::kLeft) || index > static_cast<int32_t>(Edge::kInsideHorizontal))
    return std::nullopt;
  return static_cast<Edge>(index);
}

// For B2:D4, kInsideVertical gives the right sides of B2:C4 and kInsideHorizontal the bottom sides
// of B2:D3. An area one column wide has no vertical line inside, and its entry then has zero
// columns.
std::vector<CellSides> SidesOf(const CellArea& area, Edge edge) {
  using F = xls::CellFormat;
  switch (edge) {
    case Edge::kLeft: return {{Column(area, area.firstColumn), &F::left}};
    case Edge::kRight: return {{Column(area, area.LastColumn()), &F::right}};
    case Edge::kTop: return {{Row(area, area.firstRow), &F::top}};
    case Edge::kBottom: return {{Row(area, area.LastRow()), &F::bottom}};
    case Edge::kInsideVertical:
      return {{{area.firstRow, area.firstColumn, area.rows, area.columns - 1}, &F::right}};
    case Edge::kInsideHorizontal: break;
  }
  return {{{area.firstRow, area.firstColumn, area.rows - 1, area.columns}, &F::bottom}};
}

std::vector<CellSides> AllSidesOf(const CellArea& area) {
  using F = xls::CellFormat;
  return {{area, &F::left}, {area, &F::top}, {area, &F::bottom}, {area, &F::right}};
}

HRESULT GetBorderProperty(MemberCall& call, const FormatTarget& target, const std::vector<CellSides>& sides,
                          BorderProperty property) {
  const FormatProperty<Border>& read = PropertyOf(property);
  std::vector<AreaReading> readings;
  for (const CellSides& side : sides) {
    // The member pointer is copied into the lambda because `side` ends with each turn of the loop,
    // while the readings are used after it.
    readings.push_back({side.area, [&read, member = side.side](const xls::CellFormat& format) {
                          return read.read(format.*member);
                        }});
  }
  return target.Read(call, readings);
}

HRESULT PutBorderProperty(MemberCall& call, const FormatTarget& target, const std::vector<CellSides>& sides,
                          BorderProperty property, std::u16string_view object) {
  // A closed document is reported before the value is even parsed.
  if (!target.Lock()) return call.Raise(kClosedDocument);
  const FormatProperty<Border>& parse = PropertyOf(property);
  BorderChange change;
  HRESULT hr = parse.parse(call, change);
  // Tested ahead of FAILED so that a value the property does not take gets the message naming the
  // property and the object.
  if (hr == kNotTaken) return RaiseUnableToSet(call, parse.name, object);
  if (FAILED(hr)) return hr;
  std::vector<AreaChange> changes;
  for (const CellSides& side : sides) {
    // The value is parsed once and the same change is applied to every side. The lambdas hold it
    // by reference, so they are valid only until this function returns.
    changes.push_back({side.area, [&change, member = side.side](xls::CellFormat& format) { change(format.*member); }});
  }
  return target.Change(call, changes);
}

}  // namespace model
