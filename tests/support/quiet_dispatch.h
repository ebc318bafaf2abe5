// An in-process IDispatch without a lifetime: AddRef and Release do nothing,
// QueryInterface gives the object itself, and there is no type information.
// The one member that matters, Invoke, is the derived class's, so a test or a
// benchmark sees only what reaches it.
#pragma once

#include "platform.h"

namespace recording {

struct QuietDispatch : IDispatch {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppvObject) override {
    *ppvObject = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

 protected:
  ~QuietDispatch() = default;
};

}  // namespace recording
