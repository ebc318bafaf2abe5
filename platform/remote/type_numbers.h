// The types of this process's objects as other processes know them: objects
// that give the same ITypeInfo share a type, whose number is unique on the
// machine (a random half for the process, a count for the type), so that a
// number means one type whichever connection, or process in between, it
// reaches a receiver through.
#pragma once

#include <cstdint>

#include "platform.h"

namespace remote {

// The number of the object's type; 0 when it gives no type information or
// this process has numbered as many types as it keeps. Asks the object.
std::uint64_t TypeNumberOf(IDispatch* object);

}  // namespace remote
