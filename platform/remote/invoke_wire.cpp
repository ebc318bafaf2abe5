#include "invoke_wire.h"

#include "variant_wire.h"
#include "wire_limits.h"

namespace remote {

namespace {

bool NamesTheArgument(HRESULT hr) { return hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND; }

// Keeps the first failure: what comes later cannot undo it.
void KeepFirstFailure(HRESULT& hr, HRESULT next) {
  if (FAILED(next) && SUCCEEDED(hr)) hr = next;
}

void ExceptionToWire(const EXCEPINFO& exception, wire::ExcepInfo::Builder out) {
  out.setCode(exception.wCode);
  out.setHelpContext(exception.dwHelpContext);
  out.setScode(exception.scode);
  BstrToWire(exception.bstrSource, out.initSource());
  BstrToWire(exception.bstrDescription, out.initDescription());
  BstrToWire(exception.bstrHelpFile, out.initHelpFile());
}

void ExceptionFromWire(wire::ExcepInfo::Reader in, EXCEPINFO& out) {
  out = EXCEPINFO{};
  out.wCode = in.getCode();
  out.dwHelpContext = in.getHelpContext();
  out.scode = in.getScode();
  // A text that does not fit in memory is left out rather than failing a
  // call that has already happened.
  BstrFromWire(in.getSource(), out.bstrSource);
  BstrFromWire(in.getDescription(), out.bstrDescription);
  BstrFromWire(in.getHelpFile(), out.bstrHelpFile);
}

bool IsReference(const VARIANT& arg) { return (arg.vt & VT_BYREF) != 0; }

}  // namespace

HRESULT CallToWire(DISPID member, LCID lcid, WORD flags, const DISPPARAMS& params, bool wantResult,
                   wire::InvokeCall::Builder request, Link& link, UINT& failedArgument) {
  request.setDispid(member);
  request.setLcid(lcid);
  request.setKind(flags);
  request.setWantResult(wantResult);
  auto args = request.initArgs(params.cArgs);
  UINT referenceCount = 0;
  for (UINT i = 0; i < params.cArgs; ++i)
    if (IsReference(params.rgvarg[i])) ++referenceCount;
  auto refs = request.initRefArgs(referenceCount);
  UINT references = 0;
  for (UINT i = 0; i < params.cArgs; ++i) {
    const VARIANT& arg = params.rgvarg[i];
    HRESULT hr = S_OK;
    if (IsReference(arg)) {
      auto ref = refs[references++];
      ref.setIndex(i);
      hr = ReferencedToWire(arg, args[i], ref, link);
    } else {
      hr = VariantToWire(arg, args[i], link);
    }
    if (FAILED(hr)) {
      failedArgument = i;
      return hr;
    }
  }
  auto named = request.initNamedDispids(params.cNamedArgs);
  for (UINT i = 0; i < params.cNamedArgs; ++i) named.set(i, params.rgdispidNamedArgs[i]);
  return S_OK;
}

HRESULT AnswerFromWire(wire::InvokeAnswer::Reader answer, const DISPPARAMS& params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError, Link& link) {
  HRESULT hr = answer.getHresult();
  // The values come back in the order of the arguments passed by reference.
  auto referenced = answer.getRefValues();
  UINT k = 0;
  for (UINT i = 0; i < params.cArgs && k < referenced.size(); ++i)
    if (IsReference(params.rgvarg[i])) KeepFirstFailure(hr, ReferencedFromWire(referenced[k++], params.rgvarg[i], link));
  if (result != nullptr) KeepFirstFailure(hr, VariantFromWire(answer.getResult(), *result, link));
  if (hr == DISP_E_EXCEPTION && exception != nullptr) ExceptionFromWire(answer.getExcepInfo(), *exception);
  if (NamesTheArgument(hr) && argumentError != nullptr) *argumentError = answer.getArgErr();
  return hr;
}

ReceivedCall::~ReceivedCall() {
  for (VARIANT& arg : args_) VariantClear(&arg);
  for (VARIANT& value : referenced_) VariantClear(&value);
  VariantClear(&result_);
  SysFreeString(exception_.bstrSource);
  SysFreeString(exception_.bstrDescription);
  SysFreeString(exception_.bstrHelpFile);
}

HRESULT ReceivedCall::FromWire(wire::InvokeCall::Reader request, Link& link) {
  wantResult_ = request.getWantResult();
  auto wireArgs = request.getArgs();
  auto wireNamed = request.getNamedDispids();
  auto refArgs = request.getRefArgs();
  // Refused before anything is made of them: no member takes more.
  if (wireArgs.size() > kMaxArguments) return DISP_E_BADPARAMCOUNT;
  if (wireNamed.size() > wireArgs.size() || refArgs.size() > wireArgs.size()) return E_INVALIDARG;

  // Sized once: the arguments passed by reference point into referenced_.
  args_.resize(wireArgs.size());
  referenced_.resize(refArgs.size());
  for (VARIANT& arg : args_) VariantInit(&arg);
  for (VARIANT& value : referenced_) VariantInit(&value);
  for (UINT i = 0; i < args_.size(); ++i)
    if (HRESULT hr = VariantFromWire(wireArgs[i], args_[i], link); FAILED(hr)) return hr;
  std::vector<bool> isReference(args_.size(), false);
  for (UINT k = 0; k < referenced_.size(); ++k) {
    UINT index = refArgs[k].getIndex();
    if (index >= args_.size() || isReference[index]) return E_INVALIDARG;
    isReference[index] = true;
    if (HRESULT hr = ReferenceToStorage(args_[index], refArgs[k].getVariant(), referenced_[k]); FAILED(hr))
      return hr;
  }
  for (DISPID dispid : wireNamed) named_.push_back(dispid);
  params_ = DISPPARAMS{args_.data(), named_.data(), static_cast<UINT>(args_.size()), static_cast<UINT>(named_.size())};
  arrived_ = true;
  return S_OK;
}

void ReceivedCall::FillInException(HRESULT hr) {
  if (hr != DISP_E_EXCEPTION || exception_.pfnDeferredFillIn == nullptr) return;
  exception_.pfnDeferredFillIn(&exception_);
  exception_.pfnDeferredFillIn = nullptr;
}

bool ReceivedCall::HoldsObjects() const {
  auto holds = [](const std::vector<VARIANT>& values) {
    for (const VARIANT& value : values)
      if (HoldsObject(value)) return true;
    return false;
  };
  return holds(args_) || holds(referenced_) || HoldsObject(result_);
}

void ReceivedCall::ToWire(HRESULT hr, wire::InvokeAnswer::Builder answer, Link& link) {
  if (arrived_) {
    auto values = answer.initRefValues(static_cast<UINT>(referenced_.size()));
    for (UINT k = 0; k < referenced_.size(); ++k) KeepFirstFailure(hr, VariantToWire(referenced_[k], values[k], link));
  }
  if (wantResult_) KeepFirstFailure(hr, VariantToWire(result_, answer.initResult(), link));
  if (hr == DISP_E_EXCEPTION) ExceptionToWire(exception_, answer.initExcepInfo());
  answer.setArgErr(argumentError_);
  answer.setHresult(hr);
}

}  // namespace remote
