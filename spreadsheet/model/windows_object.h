// Windows: the windows of a workbook, which has one; its item by position
// or by caption (the workbook's name).
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"

namespace model {

class WindowsObject final : public DispatchObject<WindowsObject> {
 public:
  WindowsObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Workbook>& workbook)
      : DispatchObject(std::move(application)), workbook_(workbook) {}

  static const std::span<const Member<WindowsObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Windows";
  std::u16string TraceName() const { return u"Windows " + workbook_.Name(); }

  HRESULT GetCount(MemberCall& call);
  HRESULT GetItem(MemberCall& call);
  HRESULT NewEnum(MemberCall& call);

 private:
  DocumentRef<Workbook> workbook_;
};

}  // namespace model
