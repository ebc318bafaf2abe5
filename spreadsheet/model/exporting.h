// ExportAsFixedFormat: a workbook's or a sheet's print pages as a PDF file,
// drawn by the renderer the host supplied; other fixed formats are refused.
#pragma once

#include <filesystem>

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

// Pages `from` to `to` (`to` 0: the last) of `contents` as the PDF file `file`, as
// ExportAsFixedFormat writes them.
HRESULT WritePdfPages(MemberCall& call, const ServerSettings& settings, const Workbook& workbook,
                      xls::WorkbookView contents, const std::filesystem::path& file, int32_t from, int32_t to,
                      bool withProperties);

// Argument `k`, when given, as a page number: 1 or more, else the application's error.
HRESULT ReadPageNumber(MemberCall& call, unsigned k, int32_t& page);

}  // namespace model
