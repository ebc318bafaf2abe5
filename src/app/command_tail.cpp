#include "command_tail.h"

namespace app {

LPSTR SkipProgramName(LPSTR commandLine) {
  char* position = commandLine;
  if (*position == '"') {
    ++position;
    while (*position != '\0' && *position != '"') ++position;
    if (*position == '\0') return position;
    ++position;
  } else {
    // Bytes 0x80 to 0xFF count as above 0x20.
    while (static_cast<unsigned char>(*position) > 0x20) ++position;
  }
  while (*position == ' ') ++position;
  return position;
}

}  // namespace app
