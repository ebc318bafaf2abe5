// Border: one edge of a range's cells (Range.Borders(xlEdgeTop)).
#pragma once

#include "border_properties.h"
#include "dispatch_object.h"

namespace model {

class BorderObject final : public DispatchObject<BorderObject> {
 public:
  // The edge is fixed for the object's life; only the target is asked about the sheet and its
  // workbook.
  BorderObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet,
               const CellArea& area, Edge edge)
      : DispatchObject(std::move(application)), target_(sheet, area), edge_(edge) {}

  static const std::span<const Member<BorderObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Border";
  std::u16string TraceName() const;
  std::shared_ptr<Workbook> OwningWorkbook() const { return target_.OwningWorkbook(); }

  // The sides are worked out afresh on each call from the target's area and the edge, so the
  // object keeps no list of cells. The work is shared with the Borders collection, which passes
  // all four sides instead of one edge.
  template <BorderProperty property>
  HRESULT Get(MemberCall& call) {
    return GetBorderProperty(call, target_, SidesOf(target_.Area(), edge_), property);
  }
  template <BorderProperty property>
  HRESULT Put(MemberCall& call) {
    // The last argument is the class name used in the error text when the value is refused.
    return PutBorderProperty(call, target_, SidesOf(target_.Area(), edge_), property, u"Border");
  }

 private:
  FormatTarget target_;
  Edge edge_;
};

}  // namespace model
