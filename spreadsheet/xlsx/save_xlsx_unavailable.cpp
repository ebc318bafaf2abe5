#include "xlsx/save_xlsx.h"

namespace xlsx {

// Builds without libxlsxwriter refuse .xlsx files rather than write something else under the name.
bool Available() { return false; }

xls::SaveResult SaveWorkbookAsXlsx(const xls::WorkbookView&, const std::filesystem::path& path) {
  return {xls::SaveError::kInvalidData,
          "cannot save '" + path.string() + "': this build of the server writes no .xlsx files"};
}

}  // namespace xlsx
