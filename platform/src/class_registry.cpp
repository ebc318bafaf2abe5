#include "class_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "guid_text.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A comment starts at a '#' that begins the line or follows a blank.
std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts the first blank-separated field off `rest`.
std::string_view TakeField(std::string_view& rest) {
  rest = TrimBlanks(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view field = rest.substr(0, end);
  rest = TrimBlanks(rest.substr(end));
  return field;
}

// UTF-8 to UTF-16; nullopt for a byte sequence that is not UTF-8.
std::optional<std::u16string> WidenUtf8(std::string_view text) {
  std::u16string wide;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return wide;
}

char16_t FoldAsciiCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameProgId(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutableFolder() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  return FolderOf(std::string(path, static_cast<size_t>(length)));
}

}  // namespace

std::optional<ClassEntry> ParseClassLine(std::string_view line, std::string_view folder) {
  std::string_view rest = WithoutComment(line);
  std::optional<GUID> clsid = ParseGuidText(TakeField(rest));
  std::string_view progIdField = TakeField(rest);
  if (!clsid || progIdField.empty()) return std::nullopt;
  std::optional<std::u16string> progId = WidenUtf8(progIdField);
  if (!progId) return std::nullopt;

  ClassEntry entry{*clsid, std::move(*progId), ServerKind::kRegisteredInProcess, {}};
  if (rest.empty()) return entry;
  std::string_view kind = TakeField(rest);
  if (kind == "inproc")
    entry.kind = ServerKind::kInproc;
  else if (kind == "local")
    entry.kind = ServerKind::kLocal;
  else
    return std::nullopt;
  // The path is the rest of the line, blanks inside it included.
  if (rest.empty()) return std::nullopt;
  entry.path = rest.front() == '/' ? std::string(rest) : std::string(folder) + "/" + std::string(rest);
  return entry;
}

std::optional<CurrentVersionEntry> ParseCurrentVersionLine(std::string_view line) {
  std::string_view rest = WithoutComment(line);
  std::string_view progIdField = TakeField(rest);
  std::string_view keyword = TakeField(rest);
  std::string_view currentField = TakeField(rest);
  if (keyword != "CurVer" || currentField.empty() || !rest.empty() || ParseGuidText(progIdField))
    return std::nullopt;
  std::optional<std::u16string> progId = WidenUtf8(progIdField);
  std::optional<std::u16string> current = WidenUtf8(currentField);
  if (!progId || !current) return std::nullopt;
  return CurrentVersionEntry{std::move(*progId), std::move(*current)};
}

ClassRegistry ParseClassRegistry(std::string_view text, std::string_view folder) {
  ClassRegistry registry;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (std::optional<ClassEntry> entry = ParseClassLine(line, folder))
      registry.classes.push_back(std::move(*entry));
    else if (std::optional<CurrentVersionEntry> version = ParseCurrentVersionLine(line))
      registry.currentVersions.push_back(std::move(*version));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return registry;
}

std::string ClassRegistryPath() {
  const char* configured = std::getenv("XLFILL_COM_CLASSES");
  if (configured != nullptr && *configured != '\0') return configured;
  return ExecutableFolder() + "/com_classes.txt";
}

namespace {

// Only this user or root may have written it, as ssh demands of its files.
bool OwnedAndClosedToWriters(const struct stat& status) {
  return (status.st_uid == geteuid() || status.st_uid == 0) && (status.st_mode & 022) == 0;
}

// The registry names programs that are started and libraries that are
// loaded, so it counts only when nobody else could have written it: a
// regular file (a FIFO would hang the reader, a device never end) within
// the size bound, in a folder no one else may change. The folder is that
// of the file's real path, whatever links led there.
std::optional<std::string> ReadTrustedRegistry(const std::string& path, std::string& folder) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat file, parent;
  char real[PATH_MAX];
  if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && OwnedAndClosedToWriters(file) &&
      file.st_size <= kClassRegistryMaxBytes && realpath(path.c_str(), real) != nullptr &&
      stat(FolderOf(real).c_str(), &parent) == 0 && OwnedAndClosedToWriters(parent)) {
    std::string read(static_cast<size_t>(file.st_size), '\0');
    ssize_t got = pread(fd, read.data(), read.size(), 0);
    if (got >= 0) {
      read.resize(static_cast<size_t>(got));
      text = std::move(read);
      folder = FolderOf(path);
    }
  }
  close(fd);
  return text;
}

}  // namespace

ClassRegistry LoadClassRegistry() {
  std::string path = ClassRegistryPath();
  std::string folder;
  std::optional<std::string> text = ReadTrustedRegistry(path, folder);
  return text ? ParseClassRegistry(*text, folder) : ClassRegistry{};
}

std::optional<ClassEntry> FindClassByProgId(std::u16string_view progId) {
  ClassRegistry registry = LoadClassRegistry();
  auto classNamed = [&](std::u16string_view name) -> std::optional<ClassEntry> {
    for (ClassEntry& entry : registry.classes)
      if (SameProgId(entry.progId, name)) return std::move(entry);
    return std::nullopt;
  };
  if (std::optional<ClassEntry> entry = classNamed(progId)) return entry;
  for (const CurrentVersionEntry& version : registry.currentVersions)
    if (SameProgId(version.progId, progId)) return classNamed(version.currentVersion);
  return std::nullopt;
}

std::optional<ClassEntry> FindClassByClsid(REFCLSID clsid) {
  for (ClassEntry& entry : LoadClassRegistry().classes)
    if (entry.clsid == clsid) return std::move(entry);
  return std::nullopt;
}

}  // namespace platform
