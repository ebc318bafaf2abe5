// SaveAs: the workbook written as an Excel 97 file under the name the client
// gives, resolved against the working folder.
#pragma once

#include "documents.h"
#include "member_call.h"
#include "member_table.h"
#include "model/server_settings.h"

namespace model {

// SaveAs of a workbook and of a sheet, which saves its whole workbook.
inline constexpr Parameter kWorkbookSaveAsParameters[] = {
    Optional("Filename"),     Optional("FileFormat"), Optional("Password"),         Optional("WriteResPassword"),
    Optional("ReadOnlyRecommended"), Optional("CreateBackup"), Optional("AccessMode"), Optional("ConflictResolution"),
    Optional("AddToMru"),     Optional("TextCodepage"), Optional("TextVisualLayout"), Optional("Local")};
inline constexpr Parameter kSheetSaveAsParameters[] = {
    Required("Filename"),         Optional("FileFormat"),   Optional("Password"), Optional("WriteResPassword"),
    Optional("ReadOnlyRecommended"), Optional("CreateBackup"), Optional("AddToMru"), Optional("TextCodepage"),
    Optional("TextVisualLayout"), Optional("Local")};

// Reads the file name from the call's first argument; without one the
// workbook is saved under its own name (an Excel 97 file). The second
// argument, the file format, may only name an Excel 97 workbook. A failed
// save raises an exception naming the file and the cause and leaves any old
// file as it was; a saved workbook takes the file's name.
HRESULT SaveWorkbookAs(MemberCall& call, const ServerSettings& settings, Workbook& workbook);

}  // namespace model
