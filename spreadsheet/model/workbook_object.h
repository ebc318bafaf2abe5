// Workbook: its worksheets, SaveAs, Save, PrintPreview, Close and Name.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"

namespace model {

class WorkbookObject final : public DispatchObject<WorkbookObject> {
 public:
  WorkbookObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Workbook>& workbook)
      : DispatchObject(std::move(application)), workbook_(workbook) {}

  static const std::span<const Member<WorkbookObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Workbook";
  std::u16string TraceName() const { return u"Workbook " + workbook_.Name(); }

  HRESULT GetWorksheets(MemberCall& call);
  HRESULT SaveAs(MemberCall& call);
  HRESULT ExportAsFixedFormat(MemberCall& call);
  HRESULT Save(MemberCall& call);
  HRESULT PrintPreview(MemberCall& call);
  HRESULT Close(MemberCall& call);
  HRESULT GetName(MemberCall& call);

 private:
  DocumentRef<Workbook> workbook_;
};

// Close of a workbook and of its window.
inline constexpr Parameter kCloseParameters[] = {Optional("SaveChanges"), Optional("Filename"),
                                                 Optional("RouteWorkbook")};

// Closes a workbook, as its Close and its window's Close do, discarding what
// is unsaved; asking to save the changes is refused.
HRESULT CloseWorkbook(MemberCall& call, Documents& documents, const DocumentRef<Workbook>& workbook);

}  // namespace model
