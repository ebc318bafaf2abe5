// Window: the one window of a workbook; closing it closes the workbook.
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

  HRESULT Close(MemberCall& call);

 private:
  DocumentRef<Workbook> workbook_;
};

}  // namespace model
