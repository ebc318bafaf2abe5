// SaveAs: the workbook written as an Excel 97 file under the name the client
// gives, resolved against the working folder.
#pragma once

#include "documents.h"
#include "member_call.h"
#include "model/server_settings.h"

namespace model {

// Reads the file name from the call's first argument. A failed save raises
// an exception naming the file and the cause and leaves any old file as it
// was; a saved workbook takes the file's name.
HRESULT SaveWorkbookAs(MemberCall& call, const ServerSettings& settings, Workbook& workbook);

}  // namespace model
