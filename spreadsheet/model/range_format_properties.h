// The format properties of a Range's own (range_formatting.cpp), for its member table.
#pragma once

#include "format_property.h"

namespace model {

extern const FormatProperty<xls::CellFormat> kHorizontalAlignmentProperty;
extern const FormatProperty<xls::CellFormat> kVerticalAlignmentProperty;
extern const FormatProperty<xls::CellFormat> kWrapTextProperty;
extern const FormatProperty<xls::CellFormat> kOrientationProperty;
extern const FormatProperty<xls::CellFormat> kNumberFormatProperty;

}  // namespace model
