/*
 * Asks the system for the running program's own path and drops the file name from it.
 */
#include "program_folder.h"

#include <system_error>

#include "platform.h"

namespace model {

std::filesystem::path ProgramFolder() {
#ifdef _WIN32
  wchar_t file[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, file, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so no folder is given.
  if (length == 0 || length == MAX_PATH) return {};
  return std::filesystem::path(std::wstring(file, length)).parent_path();
#else
  std::error_code unknown;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
  return unknown ? std::filesystem::path() : program.parent_path();
#endif
}

}  // namespace model
