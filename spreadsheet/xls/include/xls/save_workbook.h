// Saving a workbook as an Excel 97 file, replacing any old file atomically.
#pragma once

#include <filesystem>
#include <string>

#include "xls/workbook_data.h"

namespace xls {

enum class SaveError {
  kNone,
  kInvalidData,    // the workbook breaks a limit of the file format; message says which
  kPathNotFound,   // the folder does not exist, or a part of the path is not a folder
  kNameTooLong,    // the name, or a part of it, is longer than the system takes
  kIsAFolder,      // the target names a folder
  kAccessDenied,   // the folder or the old file may not be written
  kDiskFull,       // no room (or the size limit for files) while writing
  kOutOfMemory,
  kIoError,        // any other failure of the file system
};

struct SaveResult {
  SaveError error = SaveError::kNone;
  std::string message;  // English, names the file and the cause; empty on success
  bool ok() const { return error == SaveError::kNone; }
};

// Writes `workbook` to `path`: the workbook stream and the two document property streams. On
// failure the old file at `path` is untouched and no temporary file remains; a workbook that
// would make a file over 2 GB is refused before anything is written.
SaveResult SaveWorkbook(const WorkbookView& workbook, const std::filesystem::path& path);

inline SaveResult SaveWorkbook(const WorkbookData& workbook, const std::filesystem::path& path) {
  return SaveWorkbook(WorkbookView::Of(workbook), path);
}

}  // namespace xls
