// Interior: the fill of a range's cells (Range.Interior).
#pragma once

#include "cell_styling.h"
#include "dispatch_object.h"
#include "format_property.h"

namespace model {

// Exposes the fill of one sheet area as a dispatch object. The sheet and area are fixed at
// construction in target_; Get and Put pass that target to the shared format-property code, with a
// property descriptor and a lambda that picks the fill out of a cell format.
class InteriorObject final : public DispatchObject<InteriorObject> {
 public:
  InteriorObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet,
                 const CellArea& area)
      : DispatchObject(std::move(application)), target_(sheet, area) {}

  static const std::span<const Member<InteriorObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Interior";
  std::u16string TraceName() const { return u"Interior " + target_.Name(); }
  std::shared_ptr<Workbook> OwningWorkbook() const { return target_.OwningWorkbook(); }

  // The property is a template argument, so each instantiation keeps the plain handler signature
  // that a Member row can point to.
  template <const FormatProperty<xls::FillFormat>& property>
  HRESULT Get(MemberCall& call) {
    return GetFormatProperty<xls::FillFormat>(call, target_, property,
                                              [](const xls::CellFormat& f) -> const xls::FillFormat& { return f.fill; });
  }
  template <const FormatProperty<xls::FillFormat>& property>
  HRESULT Put(MemberCall& call) {
    return PutFormatProperty<xls::FillFormat>(call, target_, property, u"Interior",
                                              [](xls::CellFormat& f) -> xls::FillFormat& { return f.fill; });
  }

 private:
  FormatTarget target_;
};

}  // namespace model
