// The IEnumVARIANT a collection's _NewEnum gives, for For Each in VBScript
// and Enumerator in JScript: its items in order, each as a VT_DISPATCH.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/com_ptr.h"
#include "model/server_lifetime.h"
#include "platform.h"

namespace model {

using platform::ComPtr;

// What an enumeration walks: how many items there are and the object for
// each, made when the walk reaches it (a sheet's Cells has 16 million). A
// null object ends the walk early: its workbook has been closed since.
struct EnumeratedItems {
  std::size_t count = 0;
  std::function<ComPtr<IDispatch>(std::size_t index)> item;
};

// Like every object a client holds, an enumerator keeps the server alive.
ComPtr<IUnknown> MakeEnumerator(std::shared_ptr<ServerLifetime> lifetime, EnumeratedItems items);

}  // namespace model
