// The cell formats an Excel 97 file's globals list, read back: its FONT, FORMAT, XF and PALETTE
// records as they come, turned into one CellFormat an XF once all are read, since the palette
// may follow the XFs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "record_cursor.h"
#include "xls/cell_format.h"
#include "xls/palette.h"

namespace xls {

class FileStyles {
 public:
  void ReadFont(Bytes data);
  void ReadFormat(RecordCursor& records);
  void ReadXf(Bytes data);
  void ReadPalette(Bytes data);

  // The format of each XF, by its number. Throws ReadFailure for an XF holding a value no format
  // has.
  std::vector<CellFormat> Formats() const;

 private:
  // A FONT as read, its colour still the file's number, as the palette may come later.
  struct FileFont {
    FontFormat format;
    std::uint16_t color;
  };
  // An XF's fields as the record holds them.
  struct Xf {
    std::uint16_t font, number_format;
    std::uint8_t alignment, rotation;
    std::uint32_t borders, more_borders;
    std::uint16_t fill_colors;
  };
  CellFormat FormatOf(std::size_t number, const Xf& xf) const;

  std::vector<FileFont> fonts_;
  std::map<std::uint16_t, std::u16string> number_formats_;
  std::vector<Xf> xfs_;
  Palette palette_ = kDefaultPalette;
};

}  // namespace xls
