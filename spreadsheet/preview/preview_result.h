// What a print preview reports to its caller.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace preview {

enum class PreviewError {
  kNone,
  kNothingToPrint,  // the sheet (or every sheet) is empty, as the application says too
  kPathNotFound,    // the preview folder does not exist or is no folder
  kIsAFolder,       // a page's file name is taken by a folder
  kAccessDenied,    // the preview folder may not be written
  kDiskFull,        // no room (or the size limit for files) while writing
  kOutOfMemory,     // no memory for a page picture
  kIoError,         // any other failure of the file system
  kTooManyPages,    // more pages than one preview draws (kMaxPreviewPages); none is drawn
  kNoSuchPage,      // the pages asked for are none of those the sheet prints; none is drawn
};

// The most pages one preview draws: a sheet as tall as a sheet can be, one
// page wide, has 1,311. The application asks before printing that much;
// with nobody to ask, a preview past it fails at once.
inline constexpr std::size_t kMaxPreviewPages = 2'000;

struct PreviewResult {
  PreviewError error = PreviewError::kNone;
  std::string message;  // English, names the file and the cause; empty on success
  // The files written, in page order; on failure those written before it,
  // each of them whole.
  std::vector<std::filesystem::path> pages;
  bool ok() const { return error == PreviewError::kNone; }
};

}  // namespace preview
