// Workbooks: the open workbooks of the application, Add, Open and Close.
#pragma once

#include "dispatch_object.h"

namespace model {

class WorkbooksObject final : public DispatchObject<WorkbooksObject> {
 public:
  explicit WorkbooksObject(std::shared_ptr<ApplicationContext> application)
      : DispatchObject(std::move(application)) {}

  static const std::span<const Member<WorkbooksObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Workbooks";
  std::u16string TraceName() const { return u"Workbooks"; }

  HRESULT Add(MemberCall& call);
  HRESULT NewEnum(MemberCall& call);
  HRESULT Open(MemberCall& call);
  HRESULT GetCount(MemberCall& call);
  HRESULT GetItem(MemberCall& call);
  HRESULT Close(MemberCall& call);
};

}  // namespace model
