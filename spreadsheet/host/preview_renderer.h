// The print preview as the server process renders it: the pages of a sheet
// drawn into PNG files, an empty sheet showing nothing.
#pragma once

#include "server_settings.h"

namespace spreadsheet {

std::string RenderPreviewPages(const std::filesystem::path& folder, const std::u16string& workbookName,
                               const xls::SheetData& sheet);

}  // namespace spreadsheet
