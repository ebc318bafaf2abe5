// The cell formats of a sheet as libxlsxwriter formats, made once for each distinct format the
// sheet's cells have.
#pragma once

#include <xlsxwriter.h>

#include <cstdint>
#include <vector>

#include "xls/sheet_formats.h"

namespace xlsx {

// Gives the workbook's first format, which unformatted cells and the Normal style take, the
// font of an unformatted cell (Arial 10) in place of libxlsxwriter's Calibri 11. Called before
// any other format is made.
void UseTheDefaultFont(lxw_workbook* book);

class SheetFormatMap {
 public:
  SheetFormatMap(lxw_workbook* book, const xls::SheetFormats& formats);

  // The format of table entry `index`: null for the default, which libxlsxwriter writes as no
  // format at all; made on first use, owned by the workbook.
  lxw_format* For(std::uint16_t index);

 private:
  lxw_workbook* book_;
  const xls::SheetFormats& formats_;
  std::vector<lxw_format*> made_;
};

}  // namespace xlsx
