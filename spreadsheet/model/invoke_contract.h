// IDispatch::Invoke by its documented contract, for any member table: the
// checks every call passes before its member's handler runs, arguments bound
// to parameters by position and by name, default-member forwarding, and the
// conversation trace line written when it returns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "member_call.h"
#include "member_table.h"
#include "platform.h"
#include "server_context.h"

namespace model {

struct InvokeRequest {
  DISPID member;
  const IID* riid;
  LCID locale;
  WORD kind;
  DISPPARAMS* params;
  VARIANT* result;
  EXCEPINFO* exception;
  UINT* argumentError;
};

// Runs the handler of row `row` of the table.
using RunMember = std::function<HRESULT(std::size_t row, MemberCall& call)>;

// A malformed call fails before any handler runs, so it changes nothing.
// With a trace, the call is recorded under `objectName`.
HRESULT InvokeChecked(const InvokeRequest& request, const MemberShapes& shapes, const RunMember& run,
                      ConversationTrace* trace, std::u16string_view objectName);

}  // namespace model
