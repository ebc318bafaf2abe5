/*
 * Gives a cell's fill three properties, Color, ColorIndex and Pattern, that read and change the
 * same pattern and colour. Puts parse their value into a change that the shared put function
 * applies to the target's cells. Because the properties share state, setting a colour can also
 * turn the fill on, and removing the pattern changes what both colour properties read.
 */
#include "interior_object.h"

#include "dispids.h"
#include "format_constants.h"

namespace model {
namespace {

using Fill = xls::FillFormat;
using FillChange = std::function<void(Fill&)>;

constexpr int32_t kWhite = 0xFFFFFF;

// A colour given to a cell without a fill fills it.
void FillWith(Fill& fill, xls::Rgb color) {
  // A pattern already there is kept: a kGray50 fill takes the new colour and stays kGray50.
  fill.color = color;
  if (fill.pattern == xls::FillPattern::kNone) fill.pattern = xls::FillPattern::kSolid;
}

constexpr FormatProperty<Fill> kColor = {
    u"Color",
    [](const Fill& fill) -> FormatValue {
      // An unfilled cell reads as white whatever colour it still stores.
      bool unfilled = fill.pattern == xls::FillPattern::kNone || fill.color == xls::kAutomaticColor;
      return unfilled ? kWhite : static_cast<int32_t>(fill.color);
    },
    [](MemberCall& call, FillChange& change) {
      xls::Rgb color = 0;
      // Testing against S_OK also passes back kNotTaken, which is S_FALSE and would slip through a
      // FAILED test.
      if (HRESULT hr = ReadColor(call, color); hr != S_OK) return hr;
      change = [color](Fill& fill) { FillWith(fill, color); };
      return S_OK;
    }};

constexpr FormatProperty<Fill> kColorIndex = {
    u"ColorIndex",
    [](const Fill& fill) -> FormatValue {
      // Unlike Color, this tells an unfilled cell from a white one.
      return fill.pattern == xls::FillPattern::kNone ? kColorIndexNone : ColorIndexOf(fill.color);
    },
    [](MemberCall& call, FillChange& change) {
      xls::Rgb color = 0;
      bool none = false;
      if (HRESULT hr = ReadColorIndex(call, color, none); hr != S_OK) return hr;
      change = [color, none](Fill& fill) {
        // None resets the whole fill to its defaults, so the former colour is not kept.
        if (none)
          fill = Fill{};
        else
          FillWith(fill, color);
      };
      return S_OK;
    }};

constexpr FormatProperty<Fill> kPattern = {
    u"Pattern", [](const Fill& fill) -> FormatValue { return ConstantOf(fill.pattern); },
    [](MemberCall& call, FillChange& change) {
      int32_t constant = 0;
      if (HRESULT hr = call.ReadValueInteger(constant); FAILED(hr)) return hr;
      std::optional<xls::FillPattern> pattern = FillPatternOf(constant);
      if (!pattern) return kNotTaken;
      // The colour stays as it is, so a pattern set to kNone and later to kSolid brings the
      // earlier colour back.
      change = [pattern = *pattern](Fill& fill) { fill.pattern = pattern; };
      return S_OK;
    }};

constexpr Member<InteriorObject> kTable[] = {
    {{"Color", dispid::kColor, kGet, {}, VT_VARIANT}, &InteriorObject::Get<kColor>},
    {{"Color", dispid::kColor, kPut, {}, VT_VARIANT}, &InteriorObject::Put<kColor>},
    {{"ColorIndex", dispid::kColorIndex, kGet, {}, VT_VARIANT}, &InteriorObject::Get<kColorIndex>},
    {{"ColorIndex", dispid::kColorIndex, kPut, {}, VT_VARIANT}, &InteriorObject::Put<kColorIndex>},
    {{"Pattern", dispid::kPattern, kGet, {}, VT_VARIANT}, &InteriorObject::Get<kPattern>},
    {{"Pattern", dispid::kPattern, kPut, {}, VT_VARIANT}, &InteriorObject::Put<kPattern>},
};

}  // namespace

const std::span<const Member<InteriorObject>> InteriorObject::kMembers = kTable;

}  // namespace model
