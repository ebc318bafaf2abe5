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

// The same in two steps, for many files at once: each is written and flushed to the disk under a
// temporary name beside its target, and later takes the target's place as one step. The flushes
// may run at the same time while the files still replace their targets in an order of the
// caller's choosing.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // A file written but never committed is removed.
  ~StagedFile();

  // Writes `pieces` one after the other beside `target` and flushes them to the disk; `target`
  // is untouched. On failure no temporary file is left.
  SaveResult Write(const std::filesystem::path& target, std::span<const std::span<const std::uint8_t>> pieces);
  SaveResult Write(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    return Write(target, std::span(&bytes, 1));
  }
  // Renames the written file over the target. The new name is on the disk once the folder has
  // been flushed (FlushFolder).
  SaveResult Commit();

 private:
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
};

// Puts the names of the files committed into `folder` on the disk; where the system cannot, the
// files are still whole.
void FlushFolder(const std::filesystem::path& folder);

}  // namespace xls
