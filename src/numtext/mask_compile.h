// Compiling a mask section into its template. No section is invalid:
// characters outside the mask language are ignored.
#pragma once

#include <string_view>

#include "numtext/mask_template.h"

namespace numtext {

// Compiles the first kMaxMaskItems characters of section.
MaskTemplate CompileMaskSection(std::string_view section);

}  // namespace numtext
