// The records of a sheet's AutoFilter: FILTERMODE while criteria hide rows, AUTOFILTERINFO with
// one arrow a column of the filter's block, and an AUTOFILTER for each column with criteria.
#pragma once

#include "byte_buffer.h"
#include "xls/sheet_layout.h"

namespace xls {

// Writes nothing for a sheet without a filter. A list of more than two values has no record
// of its own in this format: its column is kept by the rows it hides alone.
void WriteFilterRecords(ByteBuffer& out, const SheetLayout& layout);

}  // namespace xls
