// The blocks the process's heap has handed out and not taken back, so a
// test can show that an operation released what it consumed: the figure is
// the same before and after. Under AddressSanitizer nothing is counted (the
// figures stay 0, HeapIsCounted is false) and its leak checker does the job
// instead.
#pragma once

namespace recording {

// False where the heap is not counted; tests that need the counts skip.
bool HeapIsCounted();
long HeapBlocksInUse();
// Every block handed out so far, whether taken back or not.
long HeapBlocksHandedOut();

// While one of these lives, every allocation of the process fails, so a test
// can reach the paths of exhausted memory. Keep its scope to the one call.
class HeapRefusal {
 public:
  HeapRefusal();
  ~HeapRefusal();
  HeapRefusal(const HeapRefusal&) = delete;
  HeapRefusal& operator=(const HeapRefusal&) = delete;
};

}  // namespace recording
