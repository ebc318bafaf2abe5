// Running the independent readers and helper processes the tests check with.
#pragma once

#include <filesystem>
#include <string>

namespace spreadsheet_test {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// Runs a shell command line; arguments are quoted with Quoted.
CommandResult RunCommand(const std::string& commandLine);
std::string Quoted(const std::string& argument);
inline std::string Quoted(const std::filesystem::path& argument) { return Quoted(argument.string()); }

std::string ReadFile(const std::filesystem::path& file);

}  // namespace spreadsheet_test
