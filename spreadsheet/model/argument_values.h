// Reading a call's arguments with the coercions OLE Automation defines: every
// conversion goes through VariantChangeType, so a row given as VT_R8 7.0 is
// row 7 and a fraction rounds half to even, as any automation server does.
// A cell's value is no conversion: it is kept as the number, text or boolean
// it was given. A failure is the HRESULT the caller should give for that
// argument.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"
#include "xls/workbook_data.h"

namespace model {

// An optional argument the client left out (VT_ERROR DISP_E_PARAMNOTFOUND).
bool IsMissing(const VARIANT& argument);

// A text, given by value or by reference: collections look texts up by name.
bool IsText(const VARIANT& argument);

// A boolean, given by value or by reference: some properties take False in place of a number.
bool IsBoolean(const VARIANT& argument);

// DISP_E_OVERFLOW when the number does not fit.
HRESULT ReadInteger(const VARIANT& argument, int32_t& value);
HRESULT ReadBoolean(const VARIANT& argument, bool& value);
HRESULT ReadNumber(const VARIANT& argument, double& value);
HRESULT ReadText(const VARIANT& argument, std::u16string& value);
// What a cell keeps of the value it is given: numbers as numbers, texts as
// texts, booleans as booleans; VT_EMPTY and VT_NULL clear the cell.
HRESULT ReadCellValue(const VARIANT& argument, xls::CellValue& value);

}  // namespace model
