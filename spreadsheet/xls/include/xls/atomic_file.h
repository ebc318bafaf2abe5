// Replacing a file as one step: readers see the old file or the new one, never a part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "xls/save_workbook.h"

namespace xls {

// Writes `pieces` one after the other to a temporary file beside `target`, flushes it to the disk
// and renames it over `target`. On failure `target` is untouched and the temporary file is gone.
SaveResult ReplaceFileAtomically(const std::filesystem::path& target,
                                 std::span<const std::span<const std::uint8_t>> pieces);

inline SaveResult ReplaceFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  return ReplaceFileAtomically(target, std::span(&bytes, 1));
}

}  // namespace xls
