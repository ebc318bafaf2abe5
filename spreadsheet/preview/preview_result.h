// What a print preview reports to its caller.
#pragma once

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
};

struct PreviewResult {
  PreviewError error = PreviewError::kNone;
  std::string message;  // English, names the file and the cause; empty on success
  // The files written, in page order; on failure those written before it,
  // each of them whole.
  std::vector<std::filesystem::path> pages;
  bool ok() const { return error == PreviewError::kNone; }
};

}  // namespace preview
