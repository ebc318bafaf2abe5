#include "user_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "xls/utf8_text.h"
#endif

namespace model {

#ifdef _WIN32

// The logon name from the environment the system sets up for every process, which keeps the
// server's imports to kernel32 and the COM libraries.
std::u16string CurrentUserName() {
  wchar_t name[257];
  DWORD size = GetEnvironmentVariableW(L"USERNAME", name, 257);
  if (size == 0 || size >= 257) return {};
  return std::u16string(name, name + size);
}

#else

std::u16string CurrentUserName() {
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  // The full name is the first comma-separated field of the comment.
  std::string full_name = found->pw_gecos ? found->pw_gecos : "";
  full_name = full_name.substr(0, full_name.find(','));
  return xls::Utf16FromUtf8(full_name.empty() ? found->pw_name : full_name);
}

#endif

}  // namespace model
