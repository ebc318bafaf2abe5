// The cell formats of a workbook's styles part: its number formats, fonts, fills, borders and
// the cell formats (cellXfs) that combine them, each as one CellFormat.
#pragma once

#include <string>
#include <vector>

#include "package_colors.h"
#include "xls/cell_format.h"
#include "zip_package.h"

namespace openxml {

// The format of each of the part's cell formats, by number; cell format 0, the workbook's
// default, is the default format whatever the part says, as cells without a format have it.
// `colors` takes the part's own palette.
// A part that lists no cell formats, or is missing, gives only the default. Throws PackageFailure (kDamaged)
// for a value no format has.
std::vector<xls::CellFormat> ReadCellFormats(const ZipPackage& package, const std::string& part, PackageColors& colors);

}  // namespace openxml
