// Workbooks.Open: a workbook read from an Excel 97 file, an .xlsx file or delimited text.
#pragma once

#include <cstdint>
#include <memory>

#include "documents.h"
#include "member_call.h"
#include "member_table.h"
#include "model/server_settings.h"

namespace model {

inline constexpr Parameter kOpenParameters[] = {
    Required("Filename"),  Optional("UpdateLinks"), Optional("ReadOnly"),  Optional("Format"),
    Optional("Password"),  Optional("WriteResPassword"), Optional("IgnoreReadOnlyRecommended"),
    Optional("Origin"),    Optional("Delimiter"),   Optional("Editable"),  Optional("Notify"),
    Optional("Converter"), Optional("AddToMru"),    Optional("Local"),     Optional("CorruptLoad")};

// Reads the file the call names (resolved against the working folder) by what it holds, not by
// its extension: a Compound File as an Excel 97 workbook, a ZIP package as an .xlsx workbook,
// anything else as delimited text (commas for a .csv file, else as Format and Delimiter say).
// The workbook takes the file's name and format and becomes active, belonging to `owner`. The
// same file opened again gives the open workbook, activated; another file of the same name is
// refused. A file that is missing, too big, not a workbook or damaged raises the application's
// error with a description, and nothing is opened.
HRESULT OpenWorkbookFile(MemberCall& call, const ServerSettings& settings, Documents& documents, std::uint64_t owner,
                         std::shared_ptr<Workbook>& opened);

}  // namespace model
