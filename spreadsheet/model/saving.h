// SaveAs and Save: the workbook written as an Excel 97 file, an .xlsx file or its active sheet as
// a CSV file, under the name the client gives, resolved against the working folder.
#pragma once

#include <filesystem>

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

// Reads the file name from the call's first argument; without one the workbook is saved under
// its own name. The second argument, the FileFormat, chooses the format and must fit the
// extension; without it the extension does. A FileFormat that does not fit or is not written
// raises the application's error and writes nothing. A failed save raises an exception naming
// the file and the cause and leaves any old file as it was; a saved workbook takes the file's
// name and format.
HRESULT SaveWorkbookAs(MemberCall& call, const ServerSettings& settings, Workbook& workbook);

// Raises the application's error for a file in the folder the host reserves for itself.
HRESULT RefuseReservedFolder(MemberCall& call, const ServerSettings& settings, const std::filesystem::path& file);
// The application, the user and the time into the contents' properties, as every file written
// records them.
void StampAsWrittenNow(xls::WorkbookView& contents);
// The workbook saved under the name of the call's k-th argument, in the format its extension
// names (Close's Filename).
HRESULT SaveWorkbookUnder(MemberCall& call, unsigned k, const ServerSettings& settings, Workbook& workbook);

// Save: the workbook written to its own file in its own format; one never saved goes to the
// working folder under its name, as an Excel 97 file.
HRESULT SaveWorkbook(MemberCall& call, const ServerSettings& settings, Workbook& workbook);

}  // namespace model
