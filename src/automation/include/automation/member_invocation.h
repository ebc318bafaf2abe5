// Late-bound member calls: one IDispatch::Invoke on a DISPID the caller
// supplies; members are never looked up by name. A member reached through
// another member takes three steps: GetMemberObject, InvokeMember on what it
// gives, ReleaseMemberObject right after, whether or not the steps succeeded.
#pragma once

#include <cstdint>

#include "automation/error_state.h"
#include "platform.h"

namespace automation {

// One argument of a call: the DISPID of a named argument (0 for a positional
// one) and the caller's value, which the call never changes or takes over.
struct MemberArgument {
  DISPID nameId;
  const VARIANT& valueRef;
};

// Arguments one call takes, besides the value of a put.
inline constexpr uint32_t kMaxMemberArguments = 32;

// Calls member memberId of target with the invocation kind (DISPATCH_METHOD,
// DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT; put and putref are puts).
// arguments are in source order, first argument first; trailing ones with a
// non-zero nameId are passed as named. For a put, valueOrResult is the value
// (required); otherwise it is the caller's result slot, handed over as it is,
// or null when no result is wanted. A null target, a failing HRESULT, more
// than kMaxMemberArguments arguments or a put without a value record error
// number 5; S_FALSE is success. The texts of a DISP_E_EXCEPTION's record are
// released unread.
void InvokeMember(IDispatch* target, DISPID memberId, WORD kind, const MemberArgument* arguments,
                  uint32_t argumentCount, VARIANT* valueOrResult, ErrorState& errors);

// The object that member memberId of target gives (kind DISPATCH_PROPERTYGET
// or DISPATCH_METHOD), with one reference the caller owns; null on failure.
// A failed call or a result that is not an object records error number 5; a
// result that is not an object is released first. A null object is no error.
IDispatch* GetMemberObject(IDispatch* target, DISPID memberId, WORD kind, const MemberArgument* arguments,
                           uint32_t argumentCount, ErrorState& errors);

// Drops the intermediate object of a member chain; null needs nothing.
void ReleaseMemberObject(IDispatch* object);

}  // namespace automation
