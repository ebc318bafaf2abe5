// The format members of Range: its Font, Interior and Borders, its alignment, wrapping,
// orientation and number format, and clearing its cells.
#include "borders_object.h"
#include "cell_block.h"
#include "cell_contents.h"
#include "font_object.h"
#include "format_constants.h"
#include "interior_object.h"
#include "range_format_properties.h"
#include "range_object.h"

namespace model {
namespace {

using Format = xls::CellFormat;
using Change = std::function<void(Format&)>;

// A property that takes one of the application's constants, the table's functions mapping them.
template <class Value, std::optional<Value> (*from)(int32_t), Value Format::*member>
HRESULT ParseConstant(MemberCall& call, Change& change) {
  // Works in two steps: the constant is checked here, and the change to make is handed back as a
  // function for the caller to apply to formats. A constant the mapping does not know gives
  // kNotTaken and leaves `change` unset.
  int32_t constant = 0;
  if (HRESULT hr = call.ReadValueInteger(constant); FAILED(hr)) return hr;
  std::optional<Value> value = from(constant);
  if (!value) return kNotTaken;
  // The value is captured by copy, since the function is run after this one has returned.
  change = [value = *value](Format& format) { format.*member = value; };
  return S_OK;
}

// The codes a number format may have; longer ones are refused as the application refuses them.
constexpr std::size_t kMaxNumberFormatUnits = 255;

}  // namespace

// Reading and writing use a pair of mappings, ConstantOf and HorizontalAlignmentOf, which must
// agree so that a value set reads back the same.
const FormatProperty<Format> kHorizontalAlignmentProperty = {
    u"HorizontalAlignment", [](const Format& format) -> FormatValue { return ConstantOf(format.horizontal); },
    ParseConstant<xls::HorizontalAlignment, HorizontalAlignmentOf, &Format::horizontal>};

const FormatProperty<Format> kVerticalAlignmentProperty = {
    u"VerticalAlignment", [](const Format& format) -> FormatValue { return ConstantOf(format.vertical); },
    ParseConstant<xls::VerticalAlignment, VerticalAlignmentOf, &Format::vertical>};

const FormatProperty<Format> kWrapTextProperty = {u"WrapText", ReadFlag<Format, &Format::wrap>,
                                                  ParseFlag<Format, &Format::wrap>};

// The rotation is kept as one byte, so the constants are mapped through OrientationOf and
// RotationOf and not stored as they come.
const FormatProperty<Format> kOrientationProperty = {
    u"Orientation", [](const Format& format) -> FormatValue { return OrientationOf(format.rotation); },
    ParseConstant<std::uint8_t, RotationOf, &Format::rotation>};

// Takes free text, not a constant, so it has its own parser; the code is checked for length only.
const FormatProperty<Format> kNumberFormatProperty = {
    u"NumberFormat", [](const Format& format) -> FormatValue { return format.number_format; },
    [](MemberCall& call, Change& change) {
      std::u16string code;
      if (HRESULT hr = call.ReadValueText(code); FAILED(hr)) return hr;
      if (code.size() > kMaxNumberFormatUnits) return kNotTaken;
      // An empty text is stored as General, so a format set this way is not left blank.
      if (code.empty()) code = u"General";
      change = [code](Format& format) { format.number_format = code; };
      return S_OK;
    }};

// The new object gets the sheet and this range's area, so it works on the same cells.
HRESULT RangeObject::GetFont(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<FontObject>(SharedApplication(), sheet, area_));
}

HRESULT RangeObject::GetInterior(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<InteriorObject>(SharedApplication(), sheet, area_));
}

HRESULT RangeObject::GetBorders(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<BordersObject>(SharedApplication(), sheet, area_));
}

namespace {

// Replaces the whole format of each cell, not single fields, so font, fill, borders and number
// format go together.
void EraseFormats(xls::SheetData& sheet, const CellArea& area) {
  ChangeFormats(sheet.formats, area, [](xls::CellFormat& format) { format = xls::kDefaultCellFormat; });
}

}  // namespace

// Recalculation comes last, so that formulas see the cells already emptied.
HRESULT RangeObject::Clear(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  EraseArea(*sheet, area_);
  EraseFormats(sheet->data, area_);
  CalculateAfterChange(Application(), *sheet);
  return S_OK;
}

// Leaves the formats in place, so values entered later appear in the old format.
HRESULT RangeObject::ClearContents(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  EraseArea(*sheet, area_);
  CalculateAfterChange(Application(), *sheet);
  return S_OK;
}

// No recalculation here, since the cells' contents do not change.
HRESULT RangeObject::ClearFormats(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  EraseFormats(sheet->data, area_);
  return S_OK;
}

}  // namespace model
