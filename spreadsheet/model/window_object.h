// Window: the one window of a workbook; closing it closes the workbook. What it shows of the
// active sheet (gridlines, zoom, split and frozen panes) is kept with that sheet.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"

namespace model {

class WindowObject final : public DispatchObject<WindowObject> {
 public:
  WindowObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Workbook>& workbook)
      : DispatchObject(std::move(application)), workbook_(workbook) {}

  static const std::span<const Member<WindowObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Window";
  std::u16string TraceName() const { return u"Window " + workbook_.Name(); }
  std::shared_ptr<Workbook> OwningWorkbook() const { return workbook_.Lock(); }

  HRESULT Close(MemberCall& call);
  HRESULT Activate(MemberCall& call);
  HRESULT GetCaption(MemberCall& call);
  HRESULT PutCaption(MemberCall& call);
  HRESULT GetDisplayGridlines(MemberCall& call);
  HRESULT PutDisplayGridlines(MemberCall& call);
  HRESULT GetZoom(MemberCall& call);
  HRESULT PutZoom(MemberCall& call);
  HRESULT GetFreezePanes(MemberCall& call);
  HRESULT PutFreezePanes(MemberCall& call);
  HRESULT GetSplitRow(MemberCall& call);
  HRESULT PutSplitRow(MemberCall& call);
  HRESULT GetSplitColumn(MemberCall& call);
  HRESULT PutSplitColumn(MemberCall& call);

 private:
  // Runs `use` on the settings of the active sheet's window; the application's error once the
  // workbook is closed.
  template <class Use>
  HRESULT WithSheetWindow(MemberCall& call, Use use);

  DocumentRef<Workbook> workbook_;
};

}  // namespace model
