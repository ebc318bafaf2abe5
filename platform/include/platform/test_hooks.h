// Hooks through which tests drive the platform layer into failures that a
// healthy machine never shows. Not part of the Windows API; only the layer
// for hosts without Windows provides them.
#pragma once

#include "platform.h"

#if !defined(_WIN32)
extern "C" {

// While set, TlsAlloc fails with TLS_OUT_OF_INDEXES. The environment
// variable XLFILL_FAIL_TLSALLOC=1 has the same effect for a whole process.
void PlatformFailTlsAlloc(BOOL fail);

}  // extern "C"
#endif
