#include "xls/save_workbook.h"

#include <new>

#include "compound_file.h"
#include "workbook_stream.h"
#include "xls/atomic_file.h"

namespace xls {

SaveResult SaveWorkbook(const WorkbookData& workbook, const std::filesystem::path& path) {
  if (auto violation = FindFormatViolation(workbook)) {
    return {SaveError::kInvalidData, "cannot save '" + path.string() + "': " + *violation};
  }
  try {
    std::vector<std::uint8_t> stream = BuildWorkbookStream(workbook);
    if (stream.size() > kMaxCompoundStreamBytes) {
      return {SaveError::kInvalidData, "cannot save '" + path.string() + "': the workbook is larger than 3.75 GB"};
    }
    std::vector<std::uint8_t> file = BuildCompoundFile(u"Workbook", stream);
    return ReplaceFileAtomically(path, file);
  } catch (const std::bad_alloc&) {
    return {SaveError::kOutOfMemory, "cannot save '" + path.string() + "': out of memory"};
  }
}

}  // namespace xls
