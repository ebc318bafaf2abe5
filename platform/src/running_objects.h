// The running object table of this process: RegisterActiveObject,
// RevokeActiveObject and GetActiveObject.
#pragma once

#include "apartment.h"

namespace platform {

// The apartment is closing: the objects it registered as running are revoked.
void RevokeApartmentRunningObjects(ApartmentId apartment);

}  // namespace platform
