// PrintOut: a sheet's print pages, drawn as the preview draws them. A server has no printer of
// its own: the pages go into the preview folder as pictures, or into the file PrToFileName
// names as one PDF document.
#pragma once

#include "documents.h"
#include "member_call.h"
#include "member_table.h"
#include "model/server_settings.h"

namespace model {

inline constexpr Parameter kPrintOutParameters[] = {
    Optional("From"),        Optional("To"),      Optional("Copies"),       Optional("Preview"),
    Optional("ActivePrinter"), Optional("PrintToFile"), Optional("Collate"), Optional("PrToFileName"),
    Optional("IgnorePrintAreas")};

HRESULT PrintOut(MemberCall& call, const ServerSettings& settings, const Workbook& workbook, const Sheet& sheet);

}  // namespace model
