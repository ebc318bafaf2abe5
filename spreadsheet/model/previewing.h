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

HRESULT PreviewSheet(MemberCall& call, const ServerSettings& settings, const Workbook& workbook, const Sheet& sheet);

}  // namespace model
