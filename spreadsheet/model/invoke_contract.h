// IDispatch::Invoke by its documented contract, for any dispatch table: the
// checks every call passes before its member's handler runs, and the
// conversation trace line written when it returns.
#pragma once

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
  WORD kind;
  DISPPARAMS* params;
  VARIANT* result;
  EXCEPINFO* exception;
  UINT* argumentError;
};

// `row` is the table row serving the member and kind, null when none does.
// A malformed call fails before `handler` runs, so it changes nothing. With a
// trace, the call is recorded under `objectName`.
HRESULT InvokeChecked(const InvokeRequest& request, const MemberShape* row,
                      const std::function<HRESULT(MemberCall&)>& handler, ConversationTrace* trace,
                      std::u16string_view objectName);

// Whether a client's member name is this one, ignoring ASCII case.
bool NameMatches(const char* name, const OLECHAR* candidate);

}  // namespace model
