// What every reader owes any input: an error with a message and nothing read, or a workbook the
// Excel 97 writer takes as it is (names, texts, numbers within the format's rules).
#pragma once

#include <cstdlib>

#include "workbook_stream.h"
#include "xls/open_workbook.h"

inline void CheckReadOutcome(const xls::OpenResult& result, const xls::WorkbookData& workbook, bool nothing_read) {
  if (!result.ok()) {
    if (!nothing_read || result.message.empty()) std::abort();
    return;
  }
  xls::WorkbookStream stream;
  if (xls::BuildWorkbookStream(xls::WorkbookView::Of(workbook), stream)) std::abort();
}
