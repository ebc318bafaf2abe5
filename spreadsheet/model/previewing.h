// PrintPreview: a sheet's print pages rendered into the preview folder by the
// renderer the host supplied; without a renderer nothing is shown.
#pragma once

#include "documents.h"
#include "member_call.h"
#include "member_table.h"
#include "model/server_settings.h"

namespace model {

// EnableChanges only decides whether a user may change margins in the preview.
inline constexpr Parameter kPrintPreviewParameters[] = {Optional("EnableChanges")};

// Pages `from` to `to` (`to` 0: the last) of the sheet.
HRESULT PreviewSheet(MemberCall& call, const ServerSettings& settings, const Workbook& workbook, const Sheet& sheet,
                     int32_t from = 1, int32_t to = 0);

}  // namespace model
