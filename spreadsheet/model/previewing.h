// PrintPreview: a sheet's print pages rendered into the preview folder by the
// renderer the host supplied; without a renderer nothing is shown.
#pragma once

#include "documents.h"
#include "member_call.h"
#include "model/server_settings.h"

namespace model {

HRESULT PreviewSheet(MemberCall& call, const ServerSettings& settings, const Workbook& workbook, const Sheet& sheet);

}  // namespace model
