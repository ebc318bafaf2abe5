// The blocks the process's heap has handed out and not taken back, so a
// test can show that an operation released what it consumed: the figure is
// the same before and after. Under AddressSanitizer the figure stays 0 and its
// leak checker does the job instead.
#pragma once

namespace recording {

long HeapBlocksInUse();

}  // namespace recording
