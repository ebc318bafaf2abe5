#include "thread_state.h"

#include "platform.h"

namespace app {

namespace {

constexpr SIZE_T kThreadStateBytes = 64;

DWORD threadStateIndex = TLS_OUT_OF_INDEXES;

}  // namespace

bool CreateThreadState() {
  DWORD index = TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) return false;
  HGLOBAL block = GlobalAlloc(GPTR, kThreadStateBytes);
  if (block == nullptr) {
    TlsFree(index);
    return false;
  }
  TlsSetValue(index, block);
  threadStateIndex = index;
  return true;
}

void FreeThreadState() {
  GlobalFree(TlsGetValue(threadStateIndex));
  TlsSetValue(threadStateIndex, nullptr);
  TlsFree(threadStateIndex);
  threadStateIndex = TLS_OUT_OF_INDEXES;
}

}  // namespace app
