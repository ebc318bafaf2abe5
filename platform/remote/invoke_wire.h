// IDispatch::Invoke in and out of its wire form, both sides in one place:
// the caller's DISPPARAMS into a request and the answer back into its
// result, EXCEPINFO, argument error and by-reference arguments; the callee's
// request into DISPPARAMS of its own and what the object did into the answer.
#pragma once

#include <vector>

#include "remote_apartment.h"

namespace remote {

// The caller's side: the call into `request`. An argument that does not
// cross gives its error before anything is sent, with `failedArgument`
// naming it.
HRESULT CallToWire(DISPID member, LCID lcid, WORD flags, const DISPPARAMS& params, bool wantResult,
                   wire::InvokeCall::Builder request, Link& link, UINT& failedArgument);

// The caller's side: the answer to a call made with `params`. Puts back what
// the arguments passed by reference point at, fills `result` when asked for,
// `exception` for DISP_E_EXCEPTION and `argumentError` for the failures that
// name an argument.
HRESULT AnswerFromWire(wire::InvokeAnswer::Reader answer, const DISPPARAMS& params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argumentError, Link& link);

// The callee's side: one call received, in values this side owns and clears
// however the call ends (a malformed request fails partway through).
class ReceivedCall {
 public:
  ReceivedCall() = default;
  ~ReceivedCall();
  ReceivedCall(const ReceivedCall&) = delete;
  ReceivedCall& operator=(const ReceivedCall&) = delete;

  // The arguments of `request`; a request past what any member takes is
  // refused before anything is made of it. Only after success may the
  // object be called.
  HRESULT FromWire(wire::InvokeCall::Reader request, Link& link);

  // What to hand the object's Invoke.
  DISPPARAMS* Params() { return &params_; }
  VARIANT* Result() { return wantResult_ ? &result_ : nullptr; }
  EXCEPINFO* Exception() { return &exception_; }
  UINT* ArgumentError() { return &argumentError_; }

  // After the object's Invoke gave `hr`: the object's own deferred fill-in
  // of its exception, which is the object's code and runs where the object
  // may be touched.
  void FillInException(HRESULT hr);

  // Whether the arguments, what they point at or the result hold an
  // interface pointer: writing the answer or clearing the call then touches
  // an object.
  bool HoldsObjects() const;

  // The answer to the call, which ended with `hr` (the failure of FromWire
  // when it never reached the object). Its HRESULT is `hr`, or the failure
  // to send what came back where `hr` was a success.
  void ToWire(HRESULT hr, wire::InvokeAnswer::Builder answer, Link& link);

 private:
  std::vector<VARIANT> args_;
  std::vector<DISPID> named_;
  // What the arguments passed by reference point at: the callee's copies,
  // sent back after the call.
  std::vector<VARIANT> referenced_;
  DISPPARAMS params_{};
  bool wantResult_ = false;
  bool arrived_ = false;
  VARIANT result_{};
  EXCEPINFO exception_{};
  UINT argumentError_ = 0;
};

}  // namespace remote
