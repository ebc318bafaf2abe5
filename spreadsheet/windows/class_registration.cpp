#include "class_registration.h"

#include <optional>

#include "model/spreadsheet_server.h"

namespace windows {
namespace {

constexpr const wchar_t* kClassName = L"xlfill spreadsheet server";

// The ProgIDs are ASCII.
std::wstring Widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

std::wstring ClassIdText() {
  wchar_t text[39];
  StringFromGUID2(model::kApplicationClassId, text, 39);
  return text;
}

std::wstring ClassKey() { return L"CLSID\\" + ClassIdText(); }

const wchar_t* ServerKeyName(ServerModule module) {
  return module == ServerModule::kInProcess ? L"InprocServer32" : L"LocalServer32";
}

HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// Sets a text value of HKCR\<key>, creating the key; a null name is the
// key's default value.
HRESULT SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                                   nullptr);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return FromStatus(status);
}

// The default value of HKCR\<key>; nullopt when the key or value is missing.
std::optional<std::wstring> DefaultText(const std::wstring& key) {
  wchar_t text[256];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(text);
}

bool KeyExists(const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// The key with everything under it; deleting what is already gone succeeds.
HRESULT DeleteTree(const std::wstring& key) {
  LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_OK : FromStatus(status);
}

// A ProgID is removed only while it still names this class.
HRESULT DeleteProgId(const std::wstring& progId) {
  std::optional<std::wstring> classId = DefaultText(progId + L"\\CLSID");
  if (!classId || _wcsicmp(classId->c_str(), ClassIdText().c_str()) != 0) return S_OK;
  return DeleteTree(progId);
}

// A local server's command line: quoted, so that a path with blanks is one
// argument.
std::wstring ServerCommand(ServerModule module, const std::wstring& modulePath) {
  return module == ServerModule::kLocal ? L"\"" + modulePath + L"\"" : modulePath;
}

}  // namespace

std::wstring ThisModulePath() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModulePath), &module);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

HRESULT WriteClassRegistration(ServerModule module, const std::wstring& modulePath) {
  const std::wstring progId = Widen(model::kApplicationProgId);
  const std::wstring independentProgId = Widen(model::kApplicationIndependentProgId);
  const std::wstring classKey = ClassKey();
  const std::wstring serverKey = classKey + L"\\" + ServerKeyName(module);
  struct Value {
    std::wstring key;
    const wchar_t* name;
    std::wstring text;
  };
  const Value values[] = {
      {progId, nullptr, kClassName},
      {progId + L"\\CLSID", nullptr, ClassIdText()},
      {independentProgId, nullptr, kClassName},
      {independentProgId + L"\\CLSID", nullptr, ClassIdText()},
      {independentProgId + L"\\CurVer", nullptr, progId},
      {classKey, nullptr, kClassName},
      {classKey + L"\\ProgID", nullptr, progId},
      {classKey + L"\\VersionIndependentProgID", nullptr, independentProgId},
      {serverKey, nullptr, ServerCommand(module, modulePath)},
  };
  HRESULT hr = S_OK;
  for (const Value& value : values)
    if (SUCCEEDED(hr)) hr = SetText(value.key, value.name, value.text);
  // COM calls an in-process server on the thread of its client's apartment.
  if (SUCCEEDED(hr) && module == ServerModule::kInProcess) hr = SetText(serverKey, L"ThreadingModel", L"Apartment");
  // No half registration: a server key without its class would mislead COM.
  if (FAILED(hr)) RemoveClassRegistration(module);
  return hr;
}

HRESULT RemoveClassRegistration(ServerModule module) {
  const std::wstring classKey = ClassKey();
  if (HRESULT hr = DeleteTree(classKey + L"\\" + ServerKeyName(module)); FAILED(hr)) return hr;
  if (KeyExists(classKey + L"\\InprocServer32") || KeyExists(classKey + L"\\LocalServer32")) return S_OK;
  for (const std::wstring& progId : {Widen(model::kApplicationProgId), Widen(model::kApplicationIndependentProgId)})
    if (HRESULT hr = DeleteProgId(progId); FAILED(hr)) return hr;
  return DeleteTree(classKey);
}

}  // namespace windows
