#include "environment_settings.h"

#include <string>

#include <windows.h>

namespace windows {
namespace {

// The variable's value; empty when it is not set.
std::filesystem::path PathVariable(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // the size needed, terminator included
  }
}

}  // namespace

model::ServerSettings SettingsFromEnvironment() {
  model::ServerSettings settings;
  settings.workingFolder = PathVariable(L"XLFILL_WORKING_FOLDER");
  settings.traceFile = PathVariable(L"XLFILL_TRACE_FILE");
  return settings;
}

}  // namespace windows
