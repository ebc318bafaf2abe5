/*
 * Lets one user's processes find each other's objects through small files in a private folder. The
 * functions that touch the disk get that folder from TableFolder, which picks, creates and checks
 * it again on each call, so nothing is remembered between calls. WriteEntry publishes which
 * process serves a class and at which socket, and ReadEntry gives that back with the file's time.
 * The removal functions then delete what ended processes left, telling by file name or entry
 * content whose it is.
 */
#include "running_table.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "remote/cross_process.h"
#include "guid_text.h"

namespace remote {

namespace {

// HOME counts only when it is an absolute path; otherwise the password database entry of the
// effective user decides. An empty result means no home folder, which ParentFolder turns into a
// problem.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* user = getpwuid(geteuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// Where the table lives: in the runtime folder when the session has one,
// else in the home folder, which no other user can take first as anyone
// can take a name in /tmp. Gives the folder that holds it, or a problem.
std::string ParentFolder(std::string& name, std::string& problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] != 0) {
    name = "xlfill-rot";
    return runtime;
  }
  name = ".xlfill-rot";
  std::string home = HomeFolder();
  if (home.empty()) problem = "XDG_RUNTIME_DIR is unset and this user has no home folder";
  return home;
}

// A folder only this user or root may change, as ssh demands of the
// folders its files live in.
bool SafeParent(const std::string& folder, std::string& problem) {
  struct stat status;
  // stat follows links, so a parent reached through a link is judged by the folder it leads to.
  // Trusted uses lstat instead, because there the link itself must be refused.
  if (stat(folder.c_str(), &status) != 0) {
    problem = folder + " does not exist (" + std::strerror(errno) + ")";
    return false;
  }
  // The first check that fails names the problem. 022 is the write bit of group and others: mode
  // 0755 passes and 0775 fails. A root-owned /tmp with mode 1777 fails too, whatever its sticky
  // bit.
  if (!S_ISDIR(status.st_mode)) problem = folder + " is not a folder";
  else if (status.st_uid != geteuid() && status.st_uid != 0) problem = folder + " belongs to another user";
  else if ((status.st_mode & 022) != 0) problem = folder + " may be written by other users";
  // The result rests on the text alone, so the caller must pass `problem` in empty.
  return problem.empty();
}

// The table's own folder: a real one (no link), this user's, that nobody
// else may enter.
bool Trusted(const std::string& folder, std::string& problem) {
  struct stat status;
  // 077 covers every right of group and others, so 0700 passes and 0750 fails.
  if (lstat(folder.c_str(), &status) != 0) problem = folder + " cannot be read (" + std::strerror(errno) + ")";
  else if (!S_ISDIR(status.st_mode)) problem = folder + " is not a folder";
  else if (status.st_uid != geteuid()) problem = folder + " belongs to another user";
  else if ((status.st_mode & 077) != 0) problem = folder + " is open to other users";
  return problem.empty();
}

// The name holds no process id, so a class has one entry of each kind and a later writer replaces
// an earlier one.
std::string EntryName(EntryKind kind, REFCLSID clsid) {
  return platform::FormatGuidText(clsid) + (kind == EntryKind::classObject ? ".class" : ".running");
}

}  // namespace

std::optional<std::string> TableFolder(std::string* problem) {
  std::string name, found;
  std::string parent = ParentFolder(name, found);
  if (found.empty() && SafeParent(parent, found)) {
    std::string folder = parent + "/" + name;
    // EEXIST is no failure: an earlier run or another process may have made the folder. Trusted
    // checks it either way, so a folder found is held to the same rules as one just made.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      found = "cannot create " + folder + " (" + std::strerror(errno) + ")";
    else if (Trusted(folder, found))
      return folder;
  }
  if (problem != nullptr) *problem = "no safe folder for the running object table: " + found;
  return std::nullopt;
}

std::string SocketPathOf(const std::string& folder, pid_t pid) {
  return folder + "/" + std::to_string(pid) + ".sock";
}

bool WriteEntry(EntryKind kind, REFCLSID clsid, const Entry& entry) {
  auto folder = TableFolder();
  if (!folder) return false;
  std::string path = *folder + "/" + EntryName(kind, clsid);
  // The process id keeps two writers of the same class off each other's temporary file, and
  // OwnerOf reads it back from the name. Lying in the same folder, the file can be put in place by
  // a single rename.
  std::string temporary = path + "." + std::to_string(getpid()) + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << entry.pid << ' ' << entry.socketPath << '\n';
    // Flushing brings out write errors, such as a full disk, before the rename could replace a
    // good entry. The block then closes the file.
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
  // Drops the one space after the id; the rest of the line is the path, which may itself hold
  // spaces.
  in.get();
  std::getline(in, entry.socketPath);
  if (!in || entry.pid <= 0 || entry.socketPath.empty()) return std::nullopt;
  struct stat status;
  if (stat((*folder + "/" + EntryName(kind, clsid)).c_str(), &status) != 0) return std::nullopt;
  entry.written = status.st_mtime;
  return entry;
}

namespace {

// The process id a file of the table belongs to: "<pid>.sock" or
// "<entry>.<pid>.new"; 0 for any other name.
pid_t OwnerOf(const std::string& name) {
  std::string stem;
  // "1234.sock" gives "1234"; "<guid>.class.1234.new" loses ".new" and then everything up to the
  // last dot, which gives "1234" too.
  if (name.ends_with(".sock")) stem = name.substr(0, name.size() - 5);
  else if (name.ends_with(".new")) stem = name.substr(0, name.size() - 4), stem = stem.substr(stem.rfind('.') + 1);
  // Nine digits at most keep the number within a 32-bit pid_t. Finished entries end in ".class" or
  // ".running", so they give 0 and RemoveLitter leaves them.
  if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos || stem.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(stem));
}

}  // namespace

void RemoveLitter() {
  auto folder = TableFolder();
  if (!folder) return;
  DIR* listing = opendir(folder->c_str());
  if (listing == nullptr) return;
  while (dirent* found = readdir(listing)) {
    std::string name = found->d_name;
    pid_t owner = OwnerOf(name);
    struct stat status;
    std::string path = *folder + "/" + name;
    // The system reuses process ids, so the file's time is passed along with the id.
    if (owner != 0 && lstat(path.c_str(), &status) == 0 && !ProcessRunsSince(owner, status.st_mtime))
      unlink(path.c_str());
  }
  closedir(listing);
}

void RemoveSocketOf(pid_t gone) {
  if (auto folder = TableFolder()) unlink(SocketPathOf(*folder, gone).c_str());
}

void RemoveEntry(EntryKind kind, REFCLSID clsid, pid_t pid) {
  auto entry = ReadEntry(kind, clsid);
  // An entry that is missing or cannot be parsed is left as it is.
  if (!entry || entry->pid != pid) return;
  auto folder = TableFolder();
  if (folder) unlink((*folder + "/" + EntryName(kind, clsid)).c_str());
}

std::string RunningObjectTableFolder(std::string& problem) { return TableFolder(&problem).value_or(""); }

}  // namespace remote
