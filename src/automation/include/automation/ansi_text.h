// AnsiText: the system's text, counted 8-bit characters of the ANSI code page.
// Null is the empty text; otherwise it is the data pointer of a BSTR allocated
// by byte count, whose prefix holds the byte count. The holder owns it;
// operations that consume a text release it.
#pragma once

#include <cstdint>

#include "automation/error_state.h"
#include "automation/text_constant.h"
#include "platform.h"

namespace automation {

struct AnsiText {
  BSTR bstr = nullptr;
};

// A new text of byteCount bytes for the caller to fill. 0 gives the empty
// text without allocating; so does exhausted memory or a count of 2^31 or more.
AnsiText AllocText(uint32_t byteCount);
// Releases a text; the empty text needs nothing.
void FreeText(AnsiText text);
uint32_t TextLength(AnsiText text);
// The text's bytes; null for the empty text.
unsigned char* TextBytes(AnsiText text);

// A new text holding the constant's bytes; the empty text and error number 7
// when memory is exhausted.
AnsiText TextFromConstant(TextConstant constant, ErrorState& errors);
// A new one-byte text holding the character code; the empty text and error
// number 7 when memory is exhausted.
AnsiText TextFromCharacter(unsigned char code, ErrorState& errors);
// A new text: the bytes of first, then those of second. Both are consumed.
// Exhausted memory records error number 7 and gives the empty text.
AnsiText ConcatText(AnsiText first, AnsiText second, ErrorState& errors);
// The text as a Unicode BSTR through the ANSI code page; the text is
// consumed. Null (the empty BSTR) for the empty text and for any failure.
BSTR ToUnicodeBstr(AnsiText text);

}  // namespace automation
