// A page picture written completely under a temporary name beside its final
// name, so that the final name only ever shows a whole file.
#pragma once

#include <cairo.h>

#include <filesystem>

#include "preview_result.h"

namespace preview {

class StagedPng {
 public:
  StagedPng() = default;
  StagedPng(const StagedPng&) = delete;
  StagedPng& operator=(const StagedPng&) = delete;
  StagedPng(StagedPng&& other) noexcept;
  StagedPng& operator=(StagedPng&& other) noexcept;
  // Removes the temporary file unless it was committed.
  ~StagedPng();

  // Writes `surface` as PNG to a new temporary file beside `target`.
  PreviewStatus Write(cairo_surface_t* surface, const std::filesystem::path& target);
  // Moves the temporary file to the target name, replacing any old file.
  PreviewStatus Commit();

  const std::filesystem::path& target() const { return target_; }

 private:
  void Discard();

  std::filesystem::path temporary_;
  std::filesystem::path target_;
};

}  // namespace preview
