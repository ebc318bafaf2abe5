// AnsiText: the system's text, counted 8-bit characters of the ANSI code page.
// Null is the empty text; otherwise it is the data pointer of a BSTR allocated
// by byte count, whose prefix holds the byte count. The holder owns it.
#pragma once

#include <cstdint>

#include "platform.h"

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
