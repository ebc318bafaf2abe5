// The per-user table of objects that processes offer: a folder only its
// owner can enter, one entry file per published object naming the process
// and the socket that serves it.
//
// The folder is $XDG_RUNTIME_DIR/xlfill-rot, or $HOME/.xlfill-rot when
// XDG_RUNTIME_DIR is unset. It is created with mode 0700 and trusted only
// while it is a real folder owned by this user that nobody else can enter,
// in a folder that only this user or root may change.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform.h"

namespace remote {

enum class EntryKind {
  classObject,   // a class object for activation
  activeObject,  // the running instance of a class
};

struct Entry {
  pid_t pid = 0;
  std::string socketPath;
  time_t written = 0;  // when the entry was written, as read back
};

// The table's folder, created if missing; none when it cannot be trusted,
// and then `problem` says why, in English.
std::optional<std::string> TableFolder(std::string* problem = nullptr);

// Where the process `pid` listens.
std::string SocketPathOf(const std::string& folder, pid_t pid);

// Writes the entry atomically: a reader sees the old entry or the new one.
bool WriteEntry(EntryKind kind, REFCLSID clsid, const Entry& entry);

std::optional<Entry> ReadEntry(EntryKind kind, REFCLSID clsid);

// Removes the socket a process that is gone left behind.
void RemoveSocketOf(pid_t gone);

// Removes what processes that are gone left in the table's folder: their
// sockets and half-written entries.
void RemoveLitter();

// Removes the entry if it still names `pid`, so that a process never removes
// an entry another process wrote over its own.
void RemoveEntry(EntryKind kind, REFCLSID clsid, pid_t pid);

}  // namespace remote
