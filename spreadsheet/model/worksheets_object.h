// Worksheets, which is also the workbook's Sheets (it has no chart sheets):
// the sheets of a workbook in tab order, and Add.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"

namespace model {

class WorksheetsObject final : public DispatchObject<WorksheetsObject> {
 public:
  WorksheetsObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Workbook>& workbook)
      : DispatchObject(std::move(application)), workbook_(workbook) {}

  static const std::span<const Member<WorksheetsObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Worksheets";
  std::u16string TraceName() const { return u"Worksheets " + workbook_.Name(); }
  std::shared_ptr<Workbook> OwningWorkbook() const { return workbook_.Lock(); }

  HRESULT Add(MemberCall& call);
  HRESULT NewEnum(MemberCall& call);
  HRESULT GetCount(MemberCall& call);
  HRESULT GetItem(MemberCall& call);

 private:
  static HRESULT ReadPlace(MemberCall& call, unsigned k, const Workbook& workbook, std::size_t& place);

  DocumentRef<Workbook> workbook_;
};

}  // namespace model
