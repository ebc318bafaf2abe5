// The thread's runtime state: one zero-filled block per thread in global
// memory, reached through one thread-local storage index of the process.
// Nothing of the program's work reads it back; its creation is the one
// start-up step that can fail.
#pragma once

namespace app {

// Allocates the index and the block of the calling thread; false, with
// nothing left allocated, when either fails.
bool CreateThreadState();
// Frees the block, clears the thread's slot and frees the index.
void FreeThreadState();

}  // namespace app
