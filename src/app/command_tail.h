// The command tail: what follows the program name on the command line.
#pragma once

#include "platform.h"

namespace app {

// A pointer into commandLine just past the program name and the blanks (0x20
// only) after it. A quoted name runs to the next double quote; without one
// the tail is empty. An unquoted name ends at the first code of 0x20 or
// below, and a tab or other control character there begins the tail.
LPSTR SkipProgramName(LPSTR commandLine);

}  // namespace app
