#include "save_workbook.h"

namespace xls {

SaveResult SaveWorkbook(const WorkbookData&, const std::filesystem::path& path) {
  return {SaveError::kIoError, "cannot save '" + path.string() + "': the writer is not built yet"};
}

}  // namespace xls
