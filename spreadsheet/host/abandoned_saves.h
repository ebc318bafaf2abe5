// What saves of servers that are gone leave behind: a server killed while it
// writes a workbook or a preview page leaves its temporary file
// (".xls-<pid>-<n>.tmp") in the folder it wrote to.
#pragma once

#include <filesystem>

namespace host {

// Removes the temporary files in `folder` whose process no longer runs.
void RemoveAbandonedSaves(const std::filesystem::path& folder);

}  // namespace host
