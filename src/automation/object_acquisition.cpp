#include "automation/object_acquisition.h"

namespace automation {

namespace {

constexpr uint32_t kClsidBytes = 16;

const CLSID& ClsidOf(AnsiText clsidText) { return *reinterpret_cast<const CLSID*>(TextBytes(clsidText)); }

// The steps both acquisitions share: the old object released, then the
// ProgID resolved to its CLSID text, empty when there is nothing to acquire.
AnsiText ReleaseAndResolve(DispatchRef& reference, AnsiText progId) {
  reference.ReleaseHeld();
  return ClsidFromProgIdText(progId);
}

// Asks the platform for the class of a ProgID of 1 to 39 bytes, writing the
// CLSID into the 16 bytes of clsidText.
bool ResolveProgId(const unsigned char* bytes, uint32_t length, AnsiText clsidText) {
  // Each byte widened to one code unit, no code page applied.
  OLECHAR widened[kMaxProgIdBytes + 1];
  for (uint32_t i = 0; i < length; ++i) widened[i] = static_cast<OLECHAR>(bytes[i]);
  widened[length] = 0;
  return CLSIDFromProgID(widened, reinterpret_cast<CLSID*>(TextBytes(clsidText))) == S_OK;
}

}  // namespace

AnsiText ClsidFromProgIdText(AnsiText progId) {
  uint32_t length = TextLength(progId);
  AnsiText clsidText{};
  if (length != 0 && length <= kMaxProgIdBytes) {
    clsidText = AllocText(kClsidBytes);
    if (clsidText.bstr != nullptr && !ResolveProgId(TextBytes(progId), length, clsidText)) {
      FreeText(clsidText);
      clsidText = {};
    }
  }
  FreeText(progId);
  return clsidText;
}

void GetRunningObject(DispatchRef& reference, AnsiText progId, REFIID interfaceId) {
  AnsiText clsidText = ReleaseAndResolve(reference, progId);
  if (clsidText.bstr == nullptr) return;
  IUnknown* running = nullptr;
  HRESULT result = GetActiveObject(ClsidOf(clsidText), nullptr, &running);
  if (SUCCEEDED(result) && running != nullptr) {
    running->QueryInterface(interfaceId, reference.ReleaseAndReceive());
    // The reference keeps the only reference the program holds.
    running->Release();
  }
  FreeText(clsidText);
}

void CreateServerObject(DispatchRef& reference, AnsiText progId, REFIID interfaceId) {
  AnsiText clsidText = ReleaseAndResolve(reference, progId);
  if (clsidText.bstr == nullptr) return;
  CoCreateInstance(ClsidOf(clsidText), nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, interfaceId,
                   reference.ReleaseAndReceive());
  FreeText(clsidText);
}

}  // namespace automation
