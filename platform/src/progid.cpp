// ProgID to CLSID through the class registry. As on Windows this needs no
// CoInitialize: it only reads the registry.
#include "class_registry.h"
#include "platform.h"

extern "C" HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (lpszProgID == nullptr || lpclsid == nullptr) return E_INVALIDARG;
  std::u16string_view progId(reinterpret_cast<const char16_t*>(lpszProgID));
  std::optional<platform::ClassEntry> entry = platform::FindClassByProgId(progId);
  if (!entry) {
    *lpclsid = IID_NULL;
    return CO_E_CLASSSTRING;
  }
  *lpclsid = entry->clsid;
  return S_OK;
}
