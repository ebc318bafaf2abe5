// Running a program to its end as a benchmark's contender, its output discarded.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Starts `argv` (found on the PATH) and waits for it; false when it cannot start or fails.
bool RunToEnd(const std::vector<std::string>& argv);

}  // namespace bench
