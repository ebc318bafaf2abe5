// The print preview as the server's PrintPreview call makes it: the pages of
// a sheet drawn into the folder. An empty sheet has nothing to show, which is
// no failure of the call.
#pragma once

#include <filesystem>
#include <string>

#include "xls/workbook_data.h"

namespace preview {

// The message of a failure, or the empty text when the call succeeded: pages `from` to `to`
// (counted from 1; `to` 0: the last).
std::string RenderServerPreview(const std::filesystem::path& folder, const std::u16string& workbookName,
                                const xls::SheetData& sheet, int from, int to);

// Reads the font configuration and draws every printable ASCII character
// once, so that the first preview need not wait for them; a server runs it
// on a thread of its own while it answers its first calls. Previews may run
// meanwhile.
void PrepareServerPreview();

}  // namespace preview
