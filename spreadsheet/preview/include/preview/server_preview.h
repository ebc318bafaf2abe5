// The print preview as the server's PrintPreview call makes it: the pages of
// a sheet drawn into the folder. An empty sheet has nothing to show, which is
// no failure of the call.
#pragma once

#include <filesystem>
#include <string>

#include "xls/workbook_data.h"

namespace preview {

// The message of a failure, or the empty text when the call succeeded.
std::string RenderServerPreview(const std::filesystem::path& folder, const std::u16string& workbookName,
                                const xls::SheetData& sheet);

}  // namespace preview
