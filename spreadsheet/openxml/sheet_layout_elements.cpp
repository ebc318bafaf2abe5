/*
 * Reads what a worksheet part says about layout: column widths, row heights, merged areas, page
 * setup, headers and footers, and the window. Start sends each element to the method that reads
 * its attributes and writes straight into the caller's SheetLayout; only header and footer texts
 * are buffered until their end tag. Values outside the limits are mostly ignored or clamped, while
 * malformed numbers and merged areas count as damage. PrintTitlesNames works on the workbook part
 * instead: it gathers title areas by sheet place, and Apply writes them once that sheet's page
 * setup exists.
 */
#include "sheet_layout_elements.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "package_failure.h"
#include "xls/sheet_limits.h"
#include "xls/utf8_text.h"
#include "xml_part.h"

namespace openxml {
namespace {

constexpr double kPointsPerInch = 72;
constexpr int kDigitPixels = 7;
constexpr std::uint32_t kLastRow = xls::kSheetRows - 1;
constexpr std::uint32_t kLastColumn = xls::kSheetColumns - 1;

// Tells an absent attribute, which gives none and leaves the default to the caller, from a
// malformed one, which throws.
std::optional<double> NumberAttribute(const char** attributes, std::string_view name) {
  const char* text = Attribute(attributes, name);
  if (text == nullptr) return std::nullopt;
  std::string_view value(text);
  double number = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
    ThrowDamaged("the layout attribute " + std::string(name) + " holds \"" + std::string(value) + "\", which is no number");
  return number;
}

// absent applies only when the attribute is missing; a text other than "1" or "true" is false even
// where absent is true.
bool BooleanAttribute(const char** attributes, std::string_view name, bool absent) {
  const char* text = Attribute(attributes, name);
  if (text == nullptr) return absent;
  return std::string_view(text) == "1" || std::string_view(text) == "true";
}

void SetMargin(double& margin, const char** attributes, std::string_view name) {
  // 0.75 inches become 54 points; a margin out of range leaves the former one in place.
  if (auto inches = NumberAttribute(attributes, name); inches && *inches >= 0 && *inches <= 49) margin = *inches * kPointsPerInch;
}

// "BC12" as zero-based row and column; none for no cell name of an Excel 97 sheet.
std::optional<std::pair<std::uint32_t, std::uint32_t>> CellOf(std::string_view name) {
  std::uint32_t column = 0, row = 0;
  std::size_t at = 0;
  // Stopping at three letters, and at seven digits below, keeps both sums well within 32 bits. A
  // further letter or digit is left over and fails the length check.
  for (; at < name.size() && at < 3 && name[at] >= 'A' && name[at] <= 'Z'; ++at) column = column * 26 + (name[at] - 'A' + 1);
  std::size_t digits = at;
  for (; at < name.size() && at - digits < 7 && name[at] >= '0' && name[at] <= '9'; ++at) row = row * 10 + (name[at] - '0');
  // "XFD1" is a well-formed name, but its column 16384 lies past the last one here, so it gives
  // none.
  if (digits == 0 || at == digits || at != name.size() || row == 0 || row - 1 > kLastRow || column - 1 > kLastColumn)
    return std::nullopt;
  return std::pair{row - 1, column - 1};
}

// "$1:$3" as rows, "$A:$B" as columns.
void ReadTitleLines(std::string_view lines, xls::PageSetup& setup) {
  std::string_view first = lines.substr(0, lines.find(':'));
  // Without a colon the single line is both first and last.
  std::string_view last = lines.find(':') == std::string_view::npos ? first : lines.substr(lines.find(':') + 1);
  auto number = [](std::string_view text, bool letters) -> std::optional<std::uint32_t> {
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    // Five characters suffice for row 65536 and cannot overflow the sum, even as letters.
    if (text.empty() || text.size() > 5) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
      if (letters && c >= 'A' && c <= 'Z') value = value * 26 + (c - 'A' + 1);
      else if (!letters && c >= '0' && c <= '9') value = value * 10 + (c - '0');
      else return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return value - 1;
  };
  // "$1:$3" gives rows 0 to 2. Text that is not two row numbers is tried as columns, "$A:$B"
  // giving 0 to 1; what fits neither changes nothing.
  if (auto a = number(first, false), b = number(last, false); a && b && *a <= *b && *b <= kLastRow) {
    setup.titleRows = xls::LineSpan{static_cast<std::uint16_t>(*a), static_cast<std::uint16_t>(*b)};
  } else if (auto c = number(first, true), d = number(last, true); c && d && *c <= *d && *d <= kLastColumn) {
    setup.titleColumns = xls::LineSpan{static_cast<std::uint16_t>(*c), static_cast<std::uint16_t>(*d)};
  }
}

}  // namespace

// Clears the default header and footer, so that a sheet whose part has none gets none. The layout
// is kept by reference and must outlive this object.
SheetLayoutElements::SheetLayoutElements(xls::SheetLayout& layout) : layout_(layout) {
  layout_.pageSetup.header = {};
  layout_.pageSetup.footer = {};
}

// row is the zero-based row the caller has reached and matters only for <row>, so the caller must
// update it before this call.
void SheetLayoutElements::Start(std::string_view name, const char** attributes, std::uint32_t row) {
  if (name == "col") Column(attributes);
  else if (name == "row") Row(attributes, row);
  else if (name == "mergeCell") Merged(attributes);
  else if (name == "pageMargins") Margins(attributes);
  else if (name == "pageSetup") Setup(attributes);
  else if (name == "pageSetUpPr") layout_.pageSetup.fitToPages = BooleanAttribute(attributes, "fitToPage", false);
  else if (name == "printOptions") {
    // These options are set as a group: one missing from the element is switched off.
    layout_.pageSetup.printGridlines = BooleanAttribute(attributes, "gridLines", false);
    layout_.pageSetup.centerHorizontally = BooleanAttribute(attributes, "horizontalCentered", false);
    layout_.pageSetup.centerVertically = BooleanAttribute(attributes, "verticalCentered", false);
  } else if (name == "oddHeader") header_footer_ = &header_;
  else if (name == "oddFooter") header_footer_ = &footer_;
  else if (name == "sheetView") Window(attributes);
  else if (name == "pane") Pane(attributes);
}

void SheetLayoutElements::End(std::string_view name) {
  if (name == "oddHeader" || name == "oddFooter") {
    // Converts the whole text at once, since a code or a UTF-8 character could be split between
    // two calls of Text. Start has set the pointer for the same element, so it is not null here.
    std::u16string codes = xls::Utf16FromUtf8(*header_footer_);
    (name == "oddHeader" ? layout_.pageSetup.header : layout_.pageSetup.footer) = xls::HeaderFooterOfCodes(codes);
    header_footer_ = nullptr;
  }
}

void SheetLayoutElements::Text(std::string_view text) {
  // The pointer is set only between the tags of a header or footer, so other text of the sheet is
  // passed over.
  if (header_footer_) *header_footer_ += text;
}

// <col min max width hidden>: columns from 1, the width in characters with the padding.
void SheetLayoutElements::Column(const char** attributes) {
  auto first = NumberAttribute(attributes, "min"), last = NumberAttribute(attributes, "max");
  auto width = NumberAttribute(attributes, "width");
  // An element without a usable range, or one that begins past column 256, is ignored.
  if (!first || !last || *first < 1 || *first > *last || *first > kLastColumn + 1) return;
  double characters = xls::kStandardColumnWidth;
  if (BooleanAttribute(attributes, "hidden", false)) characters = 0;
  else if (width && *width >= 0) characters = std::min(xls::ColumnCharacters(static_cast<int>(std::lround(*width * kDigitPixels))), xls::kMaxColumnWidth);
  // A range may run to the format's last column, 16384, and is cut to 256. The comparison is made
  // on doubles, so a huge max is cut before the cast.
  auto end = static_cast<std::uint32_t>(std::min<double>(*last, kLastColumn + 1));
  for (auto column = static_cast<std::uint32_t>(*first); column <= end; ++column) {
    auto at = static_cast<std::uint8_t>(column - 1);
    // The map holds only widths that differ from the standard; erasing also undoes what an earlier
    // <col> set for the same column.
    if (characters == xls::kStandardColumnWidth) layout_.columnWidths.erase(at);
    else layout_.columnWidths[at] = characters;
  }
}

// <row ht customHeight hidden>: the height in points.
void SheetLayoutElements::Row(const char** attributes, std::uint32_t row) {
  // Also keeps the cast below from wrapping round to a row at the top.
  if (row > kLastRow) return;  // the cells say what is wrong with such a row
  auto at = static_cast<std::uint16_t>(row);
  bool custom = BooleanAttribute(attributes, "customHeight", false);
  if (BooleanAttribute(attributes, "hidden", false)) {
    // A hidden row is kept as height 0, and its ht is not read.
    layout_.rowHeights[at] = {0, true};
  } else if (auto points = NumberAttribute(attributes, "ht"); points && *points > 0) {
    // Rounds to twentieths of a point: 15.02 × 20 = 300.4 gives 300, which is 15 points.
    double height = std::min(std::round(*points * 20) / 20, xls::kMaxRowHeight);
    // A row of standard height is stored only if it was set by hand, which keeps the map small.
    if (custom || height != xls::kStandardRowHeight) layout_.rowHeights[at] = {height, custom};
  }
}

// <mergeCell ref="A1:B2">; an area of one cell, or one that overlaps another, merges nothing.
void SheetLayoutElements::Merged(const char** attributes) {
  const char* ref = Attribute(attributes, "ref");
  if (ref == nullptr) return;
  std::string_view area(ref);
  std::size_t colon = area.find(':');
  if (colon == std::string_view::npos) return;
  auto first = CellOf(area.substr(0, colon)), last = CellOf(area.substr(colon + 1));
  if (!first || !last) ThrowDamaged("\"" + std::string(area) + "\" is no merged area of an Excel 97 sheet");
  // Areas whose corners are the wrong way round are passed over too.
  if (first->first > last->first || first->second > last->second || *first == *last) return;
  xls::CellBlock block{static_cast<std::uint16_t>(first->first), static_cast<std::uint16_t>(last->first),
                       static_cast<std::uint8_t>(first->second), static_cast<std::uint8_t>(last->second)};
  // Two areas overlap when both their rows and their columns meet: A1:B2 and B2:C3 share B2, while
  // A1:B2 and C1:D2 share only rows.
  auto overlaps = [&](const xls::CellBlock& other) {
    return block.firstRow <= other.lastRow && other.firstRow <= block.lastRow && block.firstColumn <= other.lastColumn &&
           other.firstColumn <= block.lastColumn;
  };
  // Of two overlapping areas the one that comes first in the part stays, so the areas in merged
  // are disjoint.
  if (std::ranges::none_of(layout_.merged, overlaps)) layout_.merged.push_back(block);
}

// <pageMargins>: inches.
void SheetLayoutElements::Margins(const char** attributes) {
  xls::PageSetup& setup = layout_.pageSetup;
  SetMargin(setup.leftMargin, attributes, "left");
  SetMargin(setup.rightMargin, attributes, "right");
  SetMargin(setup.topMargin, attributes, "top");
  SetMargin(setup.bottomMargin, attributes, "bottom");
  SetMargin(setup.headerMargin, attributes, "header");
  SetMargin(setup.footerMargin, attributes, "footer");
}

// <pageSetup paperSize scale fitToWidth fitToHeight orientation>.
void SheetLayoutElements::Setup(const char** attributes) {
  xls::PageSetup& setup = layout_.pageSetup;
  // The range is checked before the cast to 16 bits, and PaperOf must know the size; otherwise the
  // former paper stays.
  if (auto paper = NumberAttribute(attributes, "paperSize"); paper && *paper >= 0 && *paper <= 0xFFFF && xls::PaperOf(static_cast<std::uint16_t>(*paper)))
    setup.paperSize = static_cast<std::uint16_t>(*paper);
  if (auto scale = NumberAttribute(attributes, "scale"); scale && *scale >= xls::kMinZoom && *scale <= xls::kMaxZoom)
    setup.zoom = static_cast<int>(*scale);
  // 0 is accepted as well as a count of pages, so the lower bound is not 1.
  if (auto wide = NumberAttribute(attributes, "fitToWidth"); wide && *wide >= 0 && *wide <= 32767) setup.fitWide = static_cast<int>(*wide);
  if (auto tall = NumberAttribute(attributes, "fitToHeight"); tall && *tall >= 0 && *tall <= 32767) setup.fitTall = static_cast<int>(*tall);
  const char* orientation = Attribute(attributes, "orientation");
  if (orientation != nullptr) {
    // An orientation other than "landscape" becomes portrait; a missing one leaves the setting
    // alone.
    setup.orientation = std::string_view(orientation) == "landscape" ? xls::PageOrientation::kLandscape : xls::PageOrientation::kPortrait;
  }
}

// <sheetView showGridLines zoomScale>.
void SheetLayoutElements::Window(const char** attributes) {
  xls::WindowSettings& window = layout_.window;
  // Gridlines show unless the attribute switches them off, unlike the other flags here, which are
  // off when absent.
  window.gridlines = BooleanAttribute(attributes, "showGridLines", true);
  if (auto zoom = NumberAttribute(attributes, "zoomScale"); zoom && *zoom >= xls::kMinZoom && *zoom <= xls::kMaxZoom)
    window.zoom = static_cast<int>(*zoom);
}

// <pane xSplit ySplit state="frozen">: frozen columns and rows; a split that is not frozen is
// measured in twips, which this server's windows do not keep.
void SheetLayoutElements::Pane(const char** attributes) {
  const char* state = Attribute(attributes, "state");
  if (state == nullptr || (std::string_view(state) != "frozen" && std::string_view(state) != "frozenSplit")) return;
  xls::WindowSettings& window = layout_.window;
  auto columns = NumberAttribute(attributes, "xSplit").value_or(0), rows = NumberAttribute(attributes, "ySplit").value_or(0);
  window.frozen = true;
  // Clamped before the cast, so a split of 300 columns becomes 255 rather than wrapping to 44.
  window.splitColumns = static_cast<std::uint8_t>(std::clamp<double>(columns, 0, kLastColumn));
  window.splitRows = static_cast<std::uint16_t>(std::clamp<double>(rows, 0, kLastRow));
}

// Only print titles that belong to one sheet are of use; names of other kinds, and those without a
// usable sheet number, leave reading_ null and their text is dropped.
void PrintTitlesNames::Start(std::string_view name, const char** attributes) {
  if (name != "definedName") return;
  const char* defined = Attribute(attributes, "name");
  const char* sheet = Attribute(attributes, "localSheetId");
  if (defined == nullptr || sheet == nullptr || std::string_view(defined) != "_xlnm.Print_Titles") return;
  std::size_t place = 0;
  std::string_view text(sheet);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), place);
  if (error != std::errc() || end != text.data() + text.size()) return;
  // Text appends to this entry until the closing tag. The number is the sheet's place in the
  // workbook's list, counted from 0, which Apply looks up.
  reading_ = &titles_[place];
}

void PrintTitlesNames::End(std::string_view name) {
  if (name == "definedName") reading_ = nullptr;
}

void PrintTitlesNames::Text(std::string_view text) {
  if (reading_) *reading_ += text;
}

void PrintTitlesNames::Apply(std::size_t place, xls::PageSetup& setup) const {
  auto found = titles_.find(place);
  if (found == titles_.end()) return;
  std::string_view areas = found->second;
  // "Sheet1!$A:$B,Sheet1!$1:$3" is taken in two rounds: the first sets title columns 0 to 1, the
  // second title rows 0 to 2.
  while (!areas.empty()) {
    std::string_view area = areas.substr(0, areas.find(','));
    // Removes the area and its comma; the last area has no comma, and min keeps the removal within
    // the text.
    areas.remove_prefix(std::min(areas.size(), area.size() + 1));
    // Searches from the end, as a quoted sheet name may itself contain "!".
    std::size_t bang = area.rfind('!');
    ReadTitleLines(bang == std::string_view::npos ? area : area.substr(bang + 1), setup);
  }
}

}  // namespace openxml
