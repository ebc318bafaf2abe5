// Processes and folders for tests that run real executables: a temporary
// folder that goes away with the test, and child processes that are waited
// for within a bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace process_test {

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What an entry of the running object table names: the serving process and
// its socket (zero and empty when the entry cannot be read).
struct TableEntry {
  pid_t pid = 0;
  std::string socketPath;
};
TableEntry ReadTableEntry(const std::filesystem::path& entry);

// Starts `argv` in `folder` (the current one when empty); 0 on failure.
pid_t Start(const std::vector<std::string>& argv, const std::filesystem::path& folder = {});

// The exit status (as waitpid gives it) of a child that ends within the
// bound; -1 when it is still running then.
int WaitForExit(pid_t child, std::chrono::milliseconds bound);

// Whether a process with this id runs (a zombie does not count).
bool IsRunning(pid_t pid);

// Waits within the bound until `pid` no longer runs.
bool WaitUntilGone(pid_t pid, std::chrono::milliseconds bound);

// The ids of running processes whose executable has this file name and
// whose current directory is `folder`.
std::vector<pid_t> ProcessesIn(const std::string& name, const std::filesystem::path& folder);

}  // namespace process_test
