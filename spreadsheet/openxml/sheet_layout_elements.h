// A worksheet part's layout: column widths (<cols>), row heights and hidden rows (<row>),
// merged areas (<mergeCells>), the page setup (<pageMargins>, <pageSetup>, <pageSetUpPr>,
// <printOptions>, <headerFooter>) and the window (<sheetView>, <pane>); and the print titles
// the workbook part's built-in names give each sheet.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "xls/sheet_layout.h"

namespace openxml {

class SheetLayoutElements {
 public:
  // A sheet read from a file prints no header or footer unless its part gives one.
  explicit SheetLayoutElements(xls::SheetLayout& layout);
  // The element if it is one of the layout's; `row` is the zero-based row a <row> element is.
  void Start(std::string_view name, const char** attributes, std::uint32_t row);
  void End(std::string_view name);
  void Text(std::string_view text);

 private:
  void Column(const char** attributes);
  void Row(const char** attributes, std::uint32_t row);
  void Merged(const char** attributes);
  void Margins(const char** attributes);
  void Setup(const char** attributes);
  void Window(const char** attributes);
  void Pane(const char** attributes);

  xls::SheetLayout& layout_;
  std::string* header_footer_ = nullptr;  // the text of <oddHeader> or <oddFooter> being read
  std::string header_, footer_;
};

// <definedName name="_xlnm.Print_Titles" localSheetId="n">: 'Sheet'!$1:$2,'Sheet'!$A:$B.
class PrintTitlesNames {
 public:
  void Start(std::string_view name, const char** attributes);
  void End(std::string_view name);
  void Text(std::string_view text);
  // Gives the sheet at `place` among the workbook part's sheets the titles its name gives.
  void Apply(std::size_t place, xls::PageSetup& setup) const;

 private:
  std::map<std::size_t, std::string> titles_;
  std::string* reading_ = nullptr;
};

}  // namespace openxml
