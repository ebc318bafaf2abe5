/*
 * Describes each font property once, as one function that reads it from a cell's font and one that
 * turns a put's value into a change, and ties gets and puts to dispatch ids in a table. A call
 * goes from its table row into FontObject's templates, which hand the descriptor to the shared get
 * and put functions. A put is parsed in full before its change runs on the cells, so a refused
 * value leaves them as they were. Puts of Size and Name then fit the row heights again.
 */
#include "font_object.h"

#include <cmath>

#include "dispids.h"
#include "format_constants.h"
#include "row_heights.h"

namespace model {
namespace {

using Font = xls::FontFormat;
using FontChange = std::function<void(Font&)>;

// The descriptors reach Get and Put as template arguments by reference, so they must be objects
// with static storage, which namespace scope gives them.
constexpr FormatProperty<Font> kBold = {u"Bold", ReadFlag<Font, &Font::bold>, ParseFlag<Font, &Font::bold>};
constexpr FormatProperty<Font> kItalic = {u"Italic", ReadFlag<Font, &Font::italic>, ParseFlag<Font, &Font::italic>};

constexpr FormatProperty<Font> kUnderline = {
    u"Underline", [](const Font& font) -> FormatValue { return ConstantOf(font.underline); },
    [](MemberCall& call, FontChange& change) {
      int32_t constant = 0;
      if (HRESULT hr = call.ReadValueInteger(constant); FAILED(hr)) return hr;
      std::optional<xls::Underline> underline = UnderlineOf(constant);
      if (!underline) return kNotTaken;
      // The closure keeps its own copy of the value, because it runs after this function has
      // returned.
      change = [underline = *underline](Font& font) { font.underline = underline; };
      return S_OK;
    }};

// Points, kept as the file keeps them, to a twentieth of a point.
constexpr FormatProperty<Font> kSize = {
    u"Size", [](const Font& font) -> FormatValue { return font.height / 20.0; },
    [](MemberCall& call, FontChange& change) {
      double size = 0;
      if (HRESULT hr = call.ReadValueNumber(size); FAILED(hr)) return hr;
      // The negated test also refuses a NaN, for which both comparisons are false. At the upper
      // bound, 409 * 20 = 8180 still fits 16 bits.
      if (!(size >= 1 && size <= 409)) return kNotTaken;
      // Rounds to the nearest twentieth: 10.33 gives 206.6, kept as 207 and read back as 10.35.
      auto height = static_cast<std::uint16_t>(std::lround(size * 20));
      change = [height](Font& font) { font.height = height; };
      return S_OK;
    }};

// Counted in UTF-16 units, so a character written as a surrogate pair uses two of them.
constexpr std::size_t kMaxFontNameUnits = 31;

constexpr FormatProperty<Font> kName = {
    u"Name", [](const Font& font) -> FormatValue { return font.name; },
    [](MemberCall& call, FontChange& change) {
      std::u16string name;
      if (HRESULT hr = call.ReadValueText(name); FAILED(hr)) return hr;
      if (name.empty() || name.size() > kMaxFontNameUnits) return kNotTaken;
      change = [name](Font& font) { font.name = name; };
      return S_OK;
    }};

constexpr FormatProperty<Font> kColor = {u"Color", ReadColorOf<Font, &Font::color>, ParseColorOf<Font, &Font::color>};
constexpr FormatProperty<Font> kColorIndex = {u"ColorIndex", ReadColorIndexOf<Font, &Font::color>,
                                              ParseColorIndexOf<Font, &Font::color>};

constexpr Member<FontObject> kTable[] = {
    {{"Bold", dispid::kBold, kGet, {}, VT_VARIANT}, &FontObject::Get<kBold>},
    {{"Bold", dispid::kBold, kPut, {}, VT_VARIANT}, &FontObject::Put<kBold>},
    {{"Italic", dispid::kItalic, kGet, {}, VT_VARIANT}, &FontObject::Get<kItalic>},
    {{"Italic", dispid::kItalic, kPut, {}, VT_VARIANT}, &FontObject::Put<kItalic>},
    {{"Underline", dispid::kUnderline, kGet, {}, VT_VARIANT}, &FontObject::Get<kUnderline>},
    {{"Underline", dispid::kUnderline, kPut, {}, VT_VARIANT}, &FontObject::Put<kUnderline>},
    {{"Size", dispid::kSize, kGet, {}, VT_VARIANT}, &FontObject::Get<kSize>},
    {{"Size", dispid::kSize, kPut, {}, VT_VARIANT}, &FontObject::PutFitting<kSize>},
    {{"Name", dispid::kName, kGet, {}, VT_VARIANT}, &FontObject::Get<kName>},
    {{"Name", dispid::kName, kPut, {}, VT_VARIANT}, &FontObject::PutFitting<kName>},
    {{"Color", dispid::kColor, kGet, {}, VT_VARIANT}, &FontObject::Get<kColor>},
    {{"Color", dispid::kColor, kPut, {}, VT_VARIANT}, &FontObject::Put<kColor>},
    {{"ColorIndex", dispid::kColorIndex, kGet, {}, VT_VARIANT}, &FontObject::Get<kColorIndex>},
    {{"ColorIndex", dispid::kColorIndex, kPut, {}, VT_VARIANT}, &FontObject::Put<kColorIndex>},
};

}  // namespace

const std::span<const Member<FontObject>> FontObject::kMembers = kTable;

void FontObject::FitRows() const {
  // With the sheet gone there is nothing to fit, and the call ends silently.
  if (auto sheet = target_.Lock()) FitAutomaticRowHeights(sheet->data, target_.Area());
}

}  // namespace model
