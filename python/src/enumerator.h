// A collection's IEnumVARIANT as a Python iterator: Next asked for a batch
// at a time, so a long collection costs few calls.
#pragma once

#include <pybind11/pybind11.h>

#include <deque>

#include "platform.h"
#include "platform/com_ptr.h"

namespace xlfill_python {

class Enumerator {
 public:
  // Takes over the caller's reference.
  explicit Enumerator(IEnumVARIANT* enumerator) : enumerator_(platform::ComPtr<IEnumVARIANT>::Adopt(enumerator)) {}
  Enumerator(const Enumerator&) = delete;
  Enumerator& operator=(const Enumerator&) = delete;

  // The next item; raises StopIteration after the last.
  pybind11::object Next();

 private:
  platform::ComPtr<IEnumVARIANT> enumerator_;
  std::deque<pybind11::object> fetched_;
  bool ended_ = false;
};

// The enumerator a collection gives from _NewEnum (DISPID_NEWENUM); raises
// TypeError when it gives none.
Enumerator* EnumeratorOf(IDispatch* collection);

}  // namespace xlfill_python
