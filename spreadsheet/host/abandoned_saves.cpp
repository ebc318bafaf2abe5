#include "abandoned_saves.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "remote/cross_process.h"

namespace host {

namespace {

// The writer of ".xls-<pid>-<n>.tmp", or 0 for any other name.
pid_t WriterOf(const std::string& name) {
  const std::string prefix = ".xls-";
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  size_t dash = name.find('-', prefix.size());
  std::string pid = name.substr(prefix.size(), dash == std::string::npos ? 0 : dash - prefix.size());
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(pid));
}

}  // namespace

void RemoveAbandonedSaves(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    pid_t writer = WriterOf(entry.path().filename().string());
    struct stat status;
    if (writer != 0 && lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        !remote::ProcessRunsSince(writer, status.st_mtime))
      unlink(entry.path().c_str());
  }
}

}  // namespace host
