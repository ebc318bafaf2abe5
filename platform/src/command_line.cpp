// The process's command line as one text, the way Windows hands it over.
// Linux keeps the arguments apart, so they are joined with blanks. An
// argument that is empty or holds a blank, a tab or a double quote is put in
// double quotes, written so that the Windows C runtime would split the line
// into the same arguments: a quote inside becomes \", and backslashes
// directly before a quote (or before the closing quote) are doubled.
#include <fstream>
#include <iterator>
#include <string>

#include "platform.h"

namespace {

std::string QuotedIfNeeded(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') quoted.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, '\\');
  return quoted + "\"";
}

std::string BuildCommandLine() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string line;
  // Each argument ends with a zero byte.
  for (size_t start = 0; start < raw.size();) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    if (!line.empty()) line += ' ';
    line += QuotedIfNeeded(raw.substr(start, end - start));
    start = end + 1;
  }
  return line;
}

}  // namespace

// Built once; the text stays for the life of the process, as on Windows.
extern "C" LPSTR GetCommandLineA() {
  static std::string* commandLine = new std::string(BuildCommandLine());
  return commandLine->data();
}
