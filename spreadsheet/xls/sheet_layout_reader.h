// A worksheet's layout read back from its records: column widths (COLINFO), row heights and
// hidden rows (ROW), merged areas (MERGECELLS), the page setup (HEADER, FOOTER, HCENTER,
// VCENTER, the margins, SETUP, WSBOOL's fitting, PRINTGRIDLINES), the window (WINDOW2, SCL,
// PANE), and the print titles the globals' built-in names give each sheet.
#pragma once

#include <cstddef>
#include <map>

#include "record_cursor.h"
#include "xls/sheet_layout.h"

namespace xls {

class SheetLayoutReader {
 public:
  // A sheet read from a file prints no header or footer unless its records give one.
  explicit SheetLayoutReader(SheetLayout& layout);
  // Takes the record if it is one of the layout's; false for any other.
  bool Read(RecordCursor& records);

 private:
  void ReadColumns(Bytes data);
  void ReadRow(Bytes data);
  void ReadMerged(Bytes data);
  void ReadSetup(Bytes data);
  void ReadWindow(Bytes data);
  void ReadZoom(Bytes data);
  void ReadPane(Bytes data);

  SheetLayout& layout_;
};

// The rows and columns a sheet repeats on its pages, by the sheet's place among the workbook's
// BOUNDSHEETs, from the globals' NAME records.
class PrintTitlesReader {
 public:
  // A NAME record; only the built-in Print_Titles counts.
  void Read(Bytes data);
  // Gives the sheet at `place` the titles its name gives, if any.
  void Apply(std::size_t place, PageSetup& setup) const;

 private:
  struct Titles {
    std::optional<LineSpan> rows, columns;
  };
  std::map<std::size_t, Titles> titles_;
};

}  // namespace xls
