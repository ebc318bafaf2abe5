#include "automation/member_invocation.h"

#include <cstring>

#include "automation/variant_slot.h"

namespace automation {

namespace {

// Everything one call hands to IDispatch::Invoke, in the call's own storage:
// nothing of a call is allocated on the heap.
struct CallBlock {
  // One place more than kMaxMemberArguments for the value of a put.
  VARIANTARG argumentValues[kMaxMemberArguments + 1];
  DISPID namedIds[kMaxMemberArguments + 1];
  DISPPARAMS parameters;
};

// Method (1), get (2) and method-or-get (3) may give a result; put (4) and
// putref (8) give none.
bool IsPut(WORD kind) { return kind >= DISPATCH_PROPERTYPUT; }

// Lays the arguments out as IDispatch::Invoke reads them, after the first
// `reserved` places: the last argument first, each a plain copy of the
// caller's VARIANT (no VariantCopy, nothing duplicated, never cleared), and
// the trailing named arguments' DISPIDs in the same order.
void LayOutArguments(CallBlock& block, const MemberArgument* arguments, uint32_t argumentCount, uint32_t reserved) {
  uint32_t namedCount = 0;
  bool stillNamed = true;
  for (uint32_t i = 0; i < argumentCount; ++i) {
    const MemberArgument& argument = arguments[argumentCount - 1 - i];
    std::memcpy(&block.argumentValues[reserved + i], &argument.valueRef, sizeof(VARIANT));
    stillNamed = stillNamed && argument.nameId != 0;
    if (stillNamed) block.namedIds[reserved + namedCount++] = argument.nameId;
  }
  block.parameters.rgvarg = block.argumentValues;
  block.parameters.rgdispidNamedArgs = block.namedIds;
  block.parameters.cArgs = reserved + argumentCount;
  block.parameters.cNamedArgs = reserved + namedCount;
}

// With DISP_E_EXCEPTION the texts a server put into the exception record are
// the caller's. Nothing reads them, so they are released here.
void ReleaseExceptionTexts(EXCEPINFO& exception) {
  BSTR texts[] = {exception.bstrSource, exception.bstrDescription, exception.bstrHelpFile};
  for (BSTR text : texts)
    if (text != nullptr) SysFreeString(text);
}

HRESULT CallInvoke(IDispatch* target, DISPID memberId, WORD kind, CallBlock& block, VARIANT* result) {
  EXCEPINFO exception;
  std::memset(&exception, 0, sizeof exception);
  UINT argumentError = 0;
  HRESULT outcome = target->Invoke(memberId, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &block.parameters, result,
                                   &exception, &argumentError);
  if (outcome == DISP_E_EXCEPTION) ReleaseExceptionTexts(exception);
  return outcome;
}

}  // namespace

void InvokeMember(IDispatch* target, DISPID memberId, WORD kind, const MemberArgument* arguments,
                  uint32_t argumentCount, VARIANT* valueOrResult, ErrorState& errors) {
  bool put = IsPut(kind);
  if (target == nullptr || argumentCount > kMaxMemberArguments || (put && valueOrResult == nullptr)) {
    errors.Record(kErrorFailedCall);
    return;
  }
  CallBlock block;
  VARIANT* result = valueOrResult;
  if (put) {
    // The value goes first and is the named argument DISPID_PROPERTYPUT; a put
    // asks for no result.
    LayOutArguments(block, arguments, argumentCount, 1);
    std::memcpy(&block.argumentValues[0], valueOrResult, sizeof(VARIANT));
    block.namedIds[0] = DISPID_PROPERTYPUT;
    result = nullptr;
  } else {
    LayOutArguments(block, arguments, argumentCount, 0);
  }
  if (FAILED(CallInvoke(target, memberId, kind, block, result))) errors.Record(kErrorFailedCall);
}

IDispatch* GetMemberObject(IDispatch* target, DISPID memberId, WORD kind, const MemberArgument* arguments,
                           uint32_t argumentCount, ErrorState& errors) {
  if (target == nullptr || argumentCount > kMaxMemberArguments) {
    errors.Record(kErrorFailedCall);
    return nullptr;
  }
  CallBlock block;
  LayOutArguments(block, arguments, argumentCount, 0);
  VARIANT result;
  std::memset(&result, 0, sizeof result);
  if (FAILED(CallInvoke(target, memberId, kind, block, &result))) {
    errors.Record(kErrorFailedCall);
    return nullptr;
  }
  if (result.vt != VT_DISPATCH) {
    // Whatever else the member gave is released here, so nothing leaks.
    ClearValue(result);
    errors.Record(kErrorFailedCall);
    return nullptr;
  }
  return result.pdispVal;
}

void ReleaseMemberObject(IDispatch* object) {
  if (object != nullptr) object->Release();
}

}  // namespace automation
