// What an object's type information says of its members: for dir(), and to
// tell a method, which a script calls, from a property, which it reads.
#pragma once

#include <pybind11/pybind11.h>

#include "platform.h"

namespace xlfill_python {

// A dict from each member's name in lower case to (name, kinds, required,
// takes, dispid): the INVOKEKIND bits of its functions, the fewest arguments
// a get or a call of it needs, the most it takes, and its DISPID (None when
// its functions disagree). None when the object has no type information.
// Kept per type, so objects of one type share one dict, and a name's DISPID
// is the one of the object's own type.
pybind11::object MembersOf(IDispatch* object);

}  // namespace xlfill_python
