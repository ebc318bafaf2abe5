// ExportAsFixedFormat: a workbook's or a sheet's print pages as a PDF file,
// drawn by the renderer the host supplied; other fixed formats are refused.
#pragma once

#include "documents.h"
#include "member_call.h"
#include "member_table.h"
#include "model/server_settings.h"
#include "xls/workbook_data.h"

namespace model {

inline constexpr Parameter kExportAsFixedFormatParameters[] = {
    Required("Type"),     Optional("Filename"), Optional("Quality"),          Optional("IncludeDocProperties"),
    Optional("IgnorePrintAreas"), Optional("From"), Optional("To"), Optional("OpenAfterPublish"),
    Optional("FixedFormatExtClassPtr")};

// Writes the pages of the sheets in `contents` (the whole workbook, or the one sheet asked) to
// the file named, or to the workbook's name with ".pdf" in the working folder. A Type other than
// xlTypePDF, a page number below 1, a range that holds no page or a failed write raises the
// application's error and leaves any old file as it was.
HRESULT ExportAsFixedFormat(MemberCall& call, const ServerSettings& settings, const Workbook& workbook,
                            xls::WorkbookView contents);

}  // namespace model
