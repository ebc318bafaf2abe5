// Counts heap blocks by standing in front of the C library's allocator; the
// executable's definitions take precedence over the shared library's, and
// every call is passed on to it, unless a HeapRefusal asks for failure.
#include "heap_usage.h"

#include <cerrno>
#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__)

namespace {
long liveBlocks = 0;
long handedOut = 0;
bool refusing = false;
}  // namespace

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

static void* Counted(void* block) {
  if (block != nullptr) {
    ++liveBlocks;
    ++handedOut;
  }
  return block;
}

void* malloc(size_t size) { return refusing ? nullptr : Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return refusing ? nullptr : Counted(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) {
  return refusing ? nullptr : Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

void* realloc(void* block, size_t size) {
  if (refusing && size != 0) return nullptr;
  void* moved = __libc_realloc(block, size);
  if (moved != nullptr && moved != block) ++handedOut;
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
bool HeapIsCounted() { return true; }
long HeapBlocksInUse() { return liveBlocks; }
long HeapBlocksHandedOut() { return handedOut; }
HeapRefusal::HeapRefusal() { refusing = true; }
HeapRefusal::~HeapRefusal() { refusing = false; }
}  // namespace recording

#else

namespace recording {
bool HeapIsCounted() { return false; }
long HeapBlocksInUse() { return 0; }
long HeapBlocksHandedOut() { return 0; }
HeapRefusal::HeapRefusal() = default;
HeapRefusal::~HeapRefusal() = default;
}  // namespace recording

#endif
