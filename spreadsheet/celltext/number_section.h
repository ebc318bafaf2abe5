// The digits of a number section: integer and decimal places, thousands, percent, scale,
// scientific and fraction forms.
#pragma once

#include "celltext/number_format.h"
#include "format_code.h"

namespace celltext {

// `magnitude` is not negative: the section's caller decides about the sign.
void AppendNumberSection(const FormatSection& section, double magnitude, FormattedText& out);

}  // namespace celltext
