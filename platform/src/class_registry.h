// The class registry: which classes exist, under which ProgID, and how their
// class objects are reached. It is a text file, one class a line:
//
//   {CLSID} ProgID [kind path]
//
// kind `inproc` names a shared library exporting DllGetClassObject, `local`
// an executable started with the argument -Embedding. Without a kind the
// class object is registered by a running process with CoRegisterClassObject.
// A version-independent ProgID names the ProgID of its current version, as
// the CurVer key does on Windows:
//
//   ProgID CurVer ProgID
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

struct CurrentVersionEntry {
  std::u16string progId;          // version-independent
  std::u16string currentVersion;  // the ProgID of a class line
};

struct ClassRegistry {
  std::vector<ClassEntry> classes;
  std::vector<CurrentVersionEntry> currentVersions;
};

// One class line; nullopt for a blank line, a comment, a current-version
// line or a malformed line. Relative server paths resolve against `folder`.
std::optional<ClassEntry> ParseClassLine(std::string_view line, std::string_view folder);

// One current-version line; nullopt for any other line.
std::optional<CurrentVersionEntry> ParseCurrentVersionLine(std::string_view line);

// Every well-formed line of a registry text, in file order.
ClassRegistry ParseClassRegistry(std::string_view text, std::string_view folder);

// The file: XLFILL_COM_CLASSES when set, else com_classes.txt in the folder
// of the running executable.
std::string ClassRegistryPath();

// The largest registry file that is read.
inline constexpr long kClassRegistryMaxBytes = 1 << 20;

// The registry as the file holds it now; empty when the file is missing or
// cannot be trusted: anything but a regular file, larger than the bound,
// owned by a user other than this one or root, writable by group or others,
// or in a folder that is.
ClassRegistry LoadClassRegistry();

// ProgIDs compare without regard to ASCII case, as Windows registry keys do.
// A class line naming the ProgID comes first; else a current-version line
// leads, one step, to the class of its current version.
std::optional<ClassEntry> FindClassByProgId(std::u16string_view progId);
std::optional<ClassEntry> FindClassByClsid(REFCLSID clsid);

}  // namespace platform
