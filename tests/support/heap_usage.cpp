// Counts heap blocks by standing in front of the C library's allocator; the
// executable's definitions take precedence over the shared library's, and
// every call is passed on to it.
#include "heap_usage.h"

#include <cerrno>
#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__)

namespace {
long liveBlocks = 0;
}

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

static void* Counted(void* block) {
  if (block != nullptr) ++liveBlocks;
  return block;
}

void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }

int posix_memalign(void** result, size_t alignment, size_t size) {
  void* block = Counted(__libc_memalign(alignment, size));
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

void* realloc(void* block, size_t size) {
  void* moved = __libc_realloc(block, size);
  if (block == nullptr && moved != nullptr) ++liveBlocks;
  if (block != nullptr && size == 0 && moved == nullptr) --liveBlocks;
  return moved;
}

void free(void* block) {
  if (block != nullptr) --liveBlocks;
  __libc_free(block);
}

}  // extern "C"

namespace recording {
long HeapBlocksInUse() { return liveBlocks; }
}  // namespace recording

#else

namespace recording {
long HeapBlocksInUse() { return 0; }
}  // namespace recording

#endif
