// Thread-local storage by index. Each index carries a generation that
// TlsFree advances, so a freed and reused index reads as null in every
// thread, as Windows clears the slot for all threads.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform.h"
#include "platform/test_hooks.h"

namespace {

// As many indexes as Windows gives a process.
constexpr DWORD kIndexCount = 1088;

struct Slot {
  uint64_t generation = 0;
  LPVOID value = nullptr;
};

std::mutex indexMutex;
bool indexInUse[kIndexCount];
std::atomic<uint64_t> indexGeneration[kIndexCount];
thread_local Slot slots[kIndexCount];
std::atomic<bool> failByHook{false};

bool FailureRequested() {
  if (failByHook) return true;
  const char* text = std::getenv("XLFILL_FAIL_TLSALLOC");
  return text != nullptr && std::strcmp(text, "1") == 0;
}

bool IsAllocated(DWORD index) {
  if (index >= kIndexCount) return false;
  std::lock_guard lock(indexMutex);
  return indexInUse[index];
}

}  // namespace

extern "C" {

void PlatformFailTlsAlloc(BOOL fail) { failByHook = fail != FALSE; }

DWORD TlsAlloc() {
  if (FailureRequested()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
  }
  std::lock_guard lock(indexMutex);
  for (DWORD index = 0; index < kIndexCount; ++index) {
    if (!indexInUse[index]) {
      indexInUse[index] = true;
      ++indexGeneration[index];
      return index;
    }
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD dwTlsIndex) {
  if (!IsAllocated(dwTlsIndex)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  const Slot& slot = slots[dwTlsIndex];
  return slot.generation == indexGeneration[dwTlsIndex] ? slot.value : nullptr;
}

BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
  if (!IsAllocated(dwTlsIndex)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  slots[dwTlsIndex] = {indexGeneration[dwTlsIndex], lpTlsValue};
  return TRUE;
}

BOOL TlsFree(DWORD dwTlsIndex) {
  if (dwTlsIndex >= kIndexCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(indexMutex);
  if (!indexInUse[dwTlsIndex]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  indexInUse[dwTlsIndex] = false;
  ++indexGeneration[dwTlsIndex];
  return TRUE;
}

}  // extern "C"
