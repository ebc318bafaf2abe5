// Font: the font of a range's cells (Range.Font).
#pragma once

#include "cell_styling.h"
#include "dispatch_object.h"
#include "format_property.h"

namespace model {

// Keeps no font of its own: gets read the formats of the target's cells and puts change them
// there, so two Font objects over the same cells see each other's changes.
class FontObject final : public DispatchObject<FontObject> {
 public:
  FontObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet, const CellArea& area)
      : DispatchObject(std::move(application)), target_(sheet, area) {}

  static const std::span<const Member<FontObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Font";
  std::u16string TraceName() const { return u"Font " + target_.Name(); }
  std::shared_ptr<Workbook> OwningWorkbook() const { return target_.OwningWorkbook(); }

  template <const FormatProperty<xls::FontFormat>& property>
  HRESULT Get(MemberCall& call) {
    // The lambda must spell out its reference return type; a deduced one would copy the font and
    // leave the caller with a reference to a dead temporary.
    return GetFormatProperty<xls::FontFormat>(call, target_, property, [](const xls::CellFormat& f) -> const xls::FontFormat& { return f.font; });
  }
  template <const FormatProperty<xls::FontFormat>& property>
  HRESULT Put(MemberCall& call) {
    // A mutable reference here lets the parsed change write into the cell's own format.
    return PutFormatProperty<xls::FontFormat>(call, target_, property, u"Font", [](xls::CellFormat& f) -> xls::FontFormat& { return f.font; });
  }
  // Size and Name: the rows whose height follows their fonts fit them again.
  template <const FormatProperty<xls::FontFormat>& property>
  HRESULT PutFitting(MemberCall& call) {
    // The put comes first because the heights have to follow the new fonts; after a failed put the
    // rows stay untouched.
    HRESULT hr = Put<property>(call);
    if (SUCCEEDED(hr)) FitRows();
    return hr;
  }

 private:
  void FitRows() const;

  FormatTarget target_;
};

}  // namespace model
