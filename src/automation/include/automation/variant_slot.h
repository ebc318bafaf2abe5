// VARIANT slots: 16-byte values owned by the routine that declares them,
// starting all zero (VT_EMPTY). Every store here empties the slot first, so
// what it held is released; a server's result is written over a slot without
// that emptying.
#pragma once

#include "automation/ansi_text.h"
#include "automation/dispatch_ref.h"
#include "platform.h"

namespace automation {

// Releases what the slot holds (VariantClear); a failure is of no use to the
// caller and is ignored.
void ClearValue(VARIANT& slot);
// The slot holds VT_R8: the number rounded to a double, to nearest with ties
// to even. Numbers are computed in extended precision and rounded only here.
void StoreNumber(VARIANT& slot, long double number);
// The slot holds VT_BSTR: the text (consumed) converted to Unicode; an empty
// text or a failed conversion gives a null BSTR, the empty string.
void StoreText(VARIANT& slot, AnsiText text);
// The reference releases what it held and then holds the slot's object
// through the requested interface, or is empty: when the slot holds no object,
// or the object lacks the interface. The slot keeps its own reference.
void AssignObjectFromValue(DispatchRef& reference, const VARIANT& slot, REFIID interfaceId);

}  // namespace automation
