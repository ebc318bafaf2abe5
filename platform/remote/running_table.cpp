#include "running_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "guid_text.h"

namespace remote {

namespace {

std::string FolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] != 0) return std::string(runtime) + "/xlfill-rot";
  return "/tmp/xlfill-rot-" + std::to_string(geteuid());
}

bool Trusted(const std::string& folder) {
  struct stat status;
  if (lstat(folder.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

std::string EntryName(EntryKind kind, REFCLSID clsid) {
  return platform::FormatGuidText(clsid) + (kind == EntryKind::classObject ? ".class" : ".running");
}

}  // namespace

std::optional<std::string> TableFolder() {
  std::string folder = FolderPath();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!Trusted(folder)) return std::nullopt;
  return folder;
}

std::string SocketPathOf(const std::string& folder, pid_t pid) {
  return folder + "/" + std::to_string(pid) + ".sock";
}

bool WriteEntry(EntryKind kind, REFCLSID clsid, const Entry& entry) {
  auto folder = TableFolder();
  if (!folder) return false;
  std::string path = *folder + "/" + EntryName(kind, clsid);
  std::string temporary = path + "." + std::to_string(getpid()) + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << entry.pid << ' ' << entry.socketPath << '\n';
    if (!out.flush()) {
      unlink(temporary.c_str());
      return false;
    }
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<Entry> ReadEntry(EntryKind kind, REFCLSID clsid) {
  auto folder = TableFolder();
  if (!folder) return std::nullopt;
  std::ifstream in(*folder + "/" + EntryName(kind, clsid));
  Entry entry;
  in >> entry.pid;
  in.get();
  std::getline(in, entry.socketPath);
  if (!in || entry.pid <= 0 || entry.socketPath.empty()) return std::nullopt;
  return entry;
}

void RemoveSocketOf(pid_t gone) {
  if (auto folder = TableFolder()) unlink(SocketPathOf(*folder, gone).c_str());
}

void RemoveEntry(EntryKind kind, REFCLSID clsid, pid_t pid) {
  auto entry = ReadEntry(kind, clsid);
  if (!entry || entry->pid != pid) return;
  auto folder = TableFolder();
  if (folder) unlink((*folder + "/" + EntryName(kind, clsid)).c_str());
}

}  // namespace remote
