// Borders: the borders of a range's cells (Range.Borders); Item gives one edge, and its own
// LineStyle, Weight, Color and ColorIndex are those of all four sides of every cell.
#pragma once

#include "border_properties.h"
#include "dispatch_object.h"

namespace model {

class BordersObject final : public DispatchObject<BordersObject> {
 public:
  BordersObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet,
                const CellArea& area)
      : DispatchObject(std::move(application)), target_(sheet, area) {}

  static const std::span<const Member<BordersObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Borders";
  std::u16string TraceName() const { return u"Borders " + target_.Name(); }
  std::shared_ptr<Workbook> OwningWorkbook() const { return target_.OwningWorkbook(); }

  HRESULT GetItem(MemberCall& call);
  HRESULT GetCount(MemberCall& call);
  template <BorderProperty property>
  HRESULT Get(MemberCall& call) {
    return GetBorderProperty(call, target_, AllSidesOf(target_.Area()), property);
  }
  template <BorderProperty property>
  HRESULT Put(MemberCall& call) {
    return PutBorderProperty(call, target_, AllSidesOf(target_.Area()), property, u"Borders");
  }

 private:
  FormatTarget target_;
};

}  // namespace model
