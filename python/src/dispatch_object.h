// One IDispatch held for Python: one reference, released when Python drops
// the object.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "platform.h"
#include "platform/com_ptr.h"

namespace xlfill_python {

class DispatchObject {
 public:
  // Takes over the caller's reference.
  // After CoUninitialize the proxy still answers Release.
  explicit DispatchObject(IDispatch* dispatch) : dispatch_(platform::ComPtr<IDispatch>::Adopt(dispatch)) {}
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  IDispatch* get() const { return dispatch_.Get(); }

  // COM's identity rule: the same object gives the same IUnknown.
  bool SameObject(const DispatchObject& other) const;

  // The DISPIDs of a member and of its named parameters.
  std::vector<DISPID> IdsOfNames(const std::vector<std::u16string>& names) const;

  // Invoke with `positional` in the order written and `namedIds` naming the
  // values of `namedValues`; raises com_error on failure.
  pybind11::object Invoke(DISPID id, WORD flags, const pybind11::tuple& positional,
                          const std::vector<DISPID>& namedIds, const pybind11::list& namedValues) const;

 private:
  platform::ComPtr<IDispatch> dispatch_;
};

}  // namespace xlfill_python
