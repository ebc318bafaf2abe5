// The class registry: which classes exist, under which ProgID, and how their
// class objects are reached. It is a text file, one class a line:
//
//   {CLSID} ProgID [kind path]
//
// kind `inproc` names a shared library exporting DllGetClassObject, `local`
// an executable started with the argument -Embedding. Without a kind the
// class object is registered by a running process with CoRegisterClassObject.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace platform {

enum class ServerKind {
  kRegisteredInProcess,  // no server named; only CoRegisterClassObject provides it
  kInproc,
  kLocal,
};

struct ClassEntry {
  CLSID clsid;
  std::u16string progId;
  ServerKind kind;
  std::string path;  // absolute once parsed; empty for kRegisteredInProcess
};

// One line; nullopt for a blank line, a comment or a malformed line.
// Relative server paths resolve against `folder`.
std::optional<ClassEntry> ParseClassLine(std::string_view line, std::string_view folder);

// Every well-formed line of a registry text, in file order.
std::vector<ClassEntry> ParseClassRegistry(std::string_view text, std::string_view folder);

// The file: XLFILL_COM_CLASSES when set, else com_classes.txt in the folder
// of the running executable.
std::string ClassRegistryPath();

// The largest registry file that is read.
inline constexpr long kClassRegistryMaxBytes = 1 << 20;

// The registry as the file holds it now; empty when the file is missing or
// cannot be trusted: anything but a regular file, larger than the bound,
// owned by a user other than this one or root, writable by group or others,
// or in a folder that is.
std::vector<ClassEntry> LoadClassRegistry();

// ProgIDs compare without regard to ASCII case, as Windows registry keys do.
std::optional<ClassEntry> FindClassByProgId(std::u16string_view progId);
std::optional<ClassEntry> FindClassByClsid(REFCLSID clsid);

}  // namespace platform
