#include "window_object.h"

#include "workbook_object.h"

namespace model {

namespace {

constexpr Member<WindowObject> kTable[] = {
    {{"Close", dispid::kClose, kMethod, kCloseParameters, VT_EMPTY}, &WindowObject::Close},
};

}  // namespace

const std::span<const Member<WindowObject>> WindowObject::kMembers = kTable;

HRESULT WindowObject::Close(MemberCall& call) { return CloseWorkbook(call, Application().documents, workbook_); }

}  // namespace model
