// What COM calls in an in-process server DLL. The server is made on the first
// request for its class object, with the settings of the process's
// environment, and lives as long as the DLL stays loaded.
#include <new>

#include <windows.h>

#include "environment_settings.h"
#include "model/spreadsheet_server.h"

namespace {

// Empty until a class object is first asked for; a failed start is retried
// on the next request.
model::SpreadsheetServer server;

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(classId, model::kApplicationClassId)) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    if (!server.classObject) {
      server = model::CreateSpreadsheetServer(windows::SettingsFromEnvironment());
      if (!server.classObject) {
        // A process has no other place to show why its server did not start.
        OutputDebugStringA(("spreadsheet_server: " + server.error + "\n").c_str());
        return E_FAIL;
      }
    }
    return server.classObject->QueryInterface(interfaceId, object);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// The DLL may go once no client holds an object or a lock of the server.
extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return server.lifetime == nullptr || server.lifetime->OutsideReferences() == 0 ? S_OK : S_FALSE;
}
