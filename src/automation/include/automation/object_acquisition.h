// Obtaining a server's first object from a ProgID: attaching to a running
// instance or starting a new one. Neither records an error: the caller learns
// the outcome from HoldsObject alone.
#pragma once

#include "automation/ansi_text.h"
#include "automation/dispatch_ref.h"
#include "platform.h"

namespace automation {

// The longest ProgID handed to the platform, in bytes.
inline constexpr uint32_t kMaxProgIdBytes = 39;

// The 16-byte CLSID text of a ProgID (consumed), exactly as CLSIDFromProgID
// wrote it; the empty text when the ProgID is empty, too long or names no
// class, or when memory is exhausted.
AnsiText ClsidFromProgIdText(AnsiText progId);
// The reference releases what it held, then holds the requested interface of
// the instance registered as running for the ProgID (consumed), or is empty.
void GetRunningObject(DispatchRef& reference, AnsiText progId, REFIID interfaceId);
// The reference releases what it held, then holds the requested interface of
// a new instance of the ProgID's class (consumed), or is empty.
void CreateServerObject(DispatchRef& reference, AnsiText progId, REFIID interfaceId);

}  // namespace automation
