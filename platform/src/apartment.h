// Apartments: COM is initialised per thread, and each thread's first
// CoInitialize opens one single-threaded apartment.
#pragma once

#include <cstdint>

namespace platform {

using ApartmentId = uint64_t;

// The calling thread's apartment; 0 when COM is not initialised on it.
ApartmentId CurrentApartment();

}  // namespace platform
