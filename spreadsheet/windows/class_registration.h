// The system registry entries that make the spreadsheet server's class known
// to COM, written and removed by the server modules themselves (the DLL for
// regsvr32, the executable for /RegServer and /UnregServer):
//
//   HKCR\Excel.Application.8\CLSID                 = {CLSID}
//   HKCR\Excel.Application\CLSID                   = {CLSID}
//   HKCR\Excel.Application\CurVer                  = Excel.Application.8
//   HKCR\CLSID\{CLSID}\ProgID                      = Excel.Application.8
//   HKCR\CLSID\{CLSID}\VersionIndependentProgID    = Excel.Application
//   HKCR\CLSID\{CLSID}\InprocServer32              = the DLL, ThreadingModel Apartment
//   HKCR\CLSID\{CLSID}\LocalServer32               = "the executable"
//
// Each module owns its own server key; the class and its ProgIDs stay while
// either server key is there.
#pragma once

#include <string>

#include <windows.h>

namespace windows {

enum class ServerModule { kInProcess, kLocal };

// The full path of the module that holds this code (the DLL or the executable).
std::wstring ThisModulePath();

// S_OK, or the failure of the first key or value that could not be written;
// what was written is then taken back as RemoveClassRegistration does.
HRESULT WriteClassRegistration(ServerModule module, const std::wstring& modulePath);

// Removes the module's server key, and the class and the ProgIDs with the last
// one. ProgIDs that name another class are left alone. S_OK when nothing was
// registered.
HRESULT RemoveClassRegistration(ServerModule module);

}  // namespace windows
