// The server's class: "Excel.Application.8", a class object whose instances
// are Application objects, each with documents of its own. Hosts register the
// class object however they are reached (in the caller's process or in a
// process of their own); the object model does not know which.
#pragma once

#include <memory>
#include <string>

#include "platform/com_ptr.h"
#include "model/server_lifetime.h"
#include "model/server_settings.h"
#include "platform.h"

namespace model {

inline constexpr CLSID kApplicationClassId = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr const char* kApplicationProgId = "Excel.Application.8";
// What scripts name: it stands for the current version, kApplicationProgId.
inline constexpr const char* kApplicationIndependentProgId = "Excel.Application";

struct SpreadsheetServer {
  platform::ComPtr<IClassFactory> classObject;  // null when the server could not be made
  std::shared_ptr<ServerLifetime> lifetime;
  std::string error;  // why not, in English
};

// Fails when the trace file cannot be written.
SpreadsheetServer CreateSpreadsheetServer(const ServerSettings& settings);

}  // namespace model
