// Worksheet: its cells, PrintPreview, SaveAs (of its workbook) and Name.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"

namespace model {

class WorksheetObject final : public DispatchObject<WorksheetObject> {
 public:
  WorksheetObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet)
      : DispatchObject(std::move(application)), sheet_(sheet) {}

  static const std::span<const Member<WorksheetObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Worksheet";
  std::u16string TraceName() const { return u"Worksheet " + sheet_.Name(); }

  HRESULT GetCells(MemberCall& call);
  HRESULT PrintPreview(MemberCall& call);
  HRESULT SaveAs(MemberCall& call);
  HRESULT GetName(MemberCall& call);

 private:
  DocumentRef<Sheet> sheet_;
};

}  // namespace model
