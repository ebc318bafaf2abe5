// The cell formats of a whole workbook as the globals list them: each distinct font as a FONT,
// each number format that is not built in as a FORMAT, and each distinct format as a cell XF
// after the default one. Sheets name their formats as they are written; the records follow.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "biff_records.h"
#include "byte_buffer.h"
#include "xls/cell_format.h"
#include "xls/sheet_formats.h"

namespace xls {

class CellStyles {
 public:
  // The XF number of `format`, numbered on first sight; none once the file could hold no more
  // (`Refusal` says why).
  std::optional<std::uint16_t> XfOf(const CellFormat& format);
  const std::string& Refusal() const { return refusal_; }

  void WriteFonts(ByteBuffer& out) const;
  void WriteFormats(ByteBuffer& out) const;  // the built-in ones, then the workbook's own
  void WriteXfs(ByteBuffer& out) const;      // the style XFs, the default cell XF, then the others

 private:
  std::map<CellFormat, std::uint16_t> xfs_;
  std::vector<const CellFormat*> xf_order_;
  std::map<FontFormat, std::uint16_t> fonts_;
  std::vector<const FontFormat*> font_order_;
  std::map<std::u16string, std::uint16_t> number_formats_;
  std::vector<const std::u16string*> number_format_order_;
  std::string refusal_;
};

// Per sheet, the XF of each of its formats, looked up in the workbook's styles once each.
class SheetXfs {
 public:
  SheetXfs(const SheetFormats& formats, CellStyles& styles) : formats_(formats), styles_(styles), xfs_(formats.size(), 0) {}
  // The XF of the sheet's format `index`; none when the workbook's styles are full. Asked for
  // every cell, so kept where the writer's loop can inline it.
  std::optional<std::uint16_t> XfOf(std::uint16_t index) {
    if (index == 0) return kCellXf;
    if (xfs_[index] == 0) {
      std::optional<std::uint16_t> xf = styles_.XfOf(formats_[index]);
      if (!xf) return std::nullopt;
      xfs_[index] = *xf;
    }
    return xfs_[index];
  }

 private:
  const SheetFormats& formats_;
  CellStyles& styles_;
  std::vector<std::uint16_t> xfs_;  // 0: not looked up yet
};

}  // namespace xls
