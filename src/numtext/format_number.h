// Number text under a picture mask such as "$#,.00".
#pragma once

#include "ansi_text.h"
#include "error_state.h"

// The text of value laid out by mask; an empty mask, or an empty section for
// the value, gives its plain number text. The mask is released on every
// path. When the result cannot be allocated it is the empty text and error 7
// is recorded in errors.
AnsiText FormatNumber(long double value, AnsiText mask, ErrorState& errors);
