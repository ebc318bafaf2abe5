// Workbook: its sheets and window, its name and file, Saved, Activate,
// SaveAs, Save, PrintPreview and Close.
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
  std::shared_ptr<Workbook> OwningWorkbook() const { return workbook_.Lock(); }

  HRESULT GetWorksheets(MemberCall& call);
  HRESULT GetActiveSheet(MemberCall& call);
  HRESULT GetWindows(MemberCall& call);
  HRESULT GetName(MemberCall& call);
  HRESULT GetFullName(MemberCall& call);
  HRESULT GetPath(MemberCall& call);
  HRESULT GetSaved(MemberCall& call);
  HRESULT PutSaved(MemberCall& call);
  HRESULT Activate(MemberCall& call);
  HRESULT SaveAs(MemberCall& call);
  HRESULT ExportAsFixedFormat(MemberCall& call);
  HRESULT Save(MemberCall& call);
  HRESULT PrintPreview(MemberCall& call);
  HRESULT Close(MemberCall& call);
  HRESULT GetApplication(MemberCall& call);

 private:
  // The workbook, or null with the call answered: it has been closed.
  std::shared_ptr<Workbook> Open(MemberCall& call) const;

  DocumentRef<Workbook> workbook_;
};

}  // namespace model
