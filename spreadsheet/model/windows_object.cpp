#include "windows_object.h"

#include "enumerator_object.h"
#include "window_object.h"

namespace model {

namespace {

constexpr Parameter kItemParameters[] = {Required("Index")};

constexpr Member<WindowsObject> kTable[] = {
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &WindowsObject::GetCount},
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &WindowsObject::GetItem},
    {{"_Default", kDefaultMember, kGet, kItemParameters, VT_DISPATCH}, &WindowsObject::GetItem},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &WindowsObject::NewEnum},
};

}  // namespace

const std::span<const Member<WindowsObject>> WindowsObject::kMembers = kTable;

HRESULT WindowsObject::GetCount(MemberCall& call) {
  if (!workbook_.Lock()) return call.Raise(kClosedDocument);
  return call.ReturnInteger(1);
}

HRESULT WindowsObject::GetItem(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  std::size_t position = 0;
  if (HRESULT hr = call.ReadItem(0, {workbook->Name()}, position); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<WindowObject>(SharedApplication(), workbook));
}

HRESULT WindowsObject::NewEnum(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  auto item = [application = SharedApplication(), weak = std::weak_ptr<Workbook>(workbook)](std::size_t) {
    auto open = weak.lock();
    return open ? MakeObject<WindowObject>(application, open) : ComPtr<IDispatch>();
  };
  return call.ReturnUnknown(MakeEnumerator(Application().server->lifetime, {1, item}));
}

}  // namespace model
