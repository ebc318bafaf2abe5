// The folder of the program the server runs in, as Application.Path gives
// the folder the application was installed in.
#pragma once

#include <filesystem>

namespace model {

// Empty when the system does not tell.
std::filesystem::path ProgramFolder();

}  // namespace model
