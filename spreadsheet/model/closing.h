// Closing workbooks: Workbook.Close, its window's Close and Workbooks.Close.
// A changed workbook is saved or discarded as the call says; where the
// application would ask, a headless server cannot, so with DisplayAlerts on
// it refuses and keeps the workbook open, and with them off it discards
// the changes, as the application does.
#pragma once

#include "document_ref.h"
#include "member_call.h"
#include "member_table.h"
#include "server_context.h"

namespace model {

inline constexpr Parameter kCloseParameters[] = {Optional("SaveChanges"), Optional("Filename"),
                                                 Optional("RouteWorkbook")};

// SaveChanges True saves (under Filename if given, else to the workbook's
// own file) and then closes; False closes without saving.
HRESULT CloseWorkbook(MemberCall& call, ApplicationContext& application, const DocumentRef<Workbook>& workbook);

// Every open workbook; none closes while one of them would need an answer.
HRESULT CloseAllWorkbooks(MemberCall& call, ApplicationContext& application);

}  // namespace model
