/*
 * Reads an .xlsx package into xls::WorkbookData. ReadPackage follows the relationships from the
 * package root to the workbook part, and from there to the shared strings, theme, styles and
 * worksheets. The tables come before the sheets, because SheetHandler resolves string and format
 * numbers while it parses. Each part has a handler that gathers state between start and end tags.
 * Faults are thrown as PackageFailure from any depth, and ReadXlsxWorkbook turns them into a
 * result and empties the workbook.
 */
#include "openxml/read_xlsx.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "package_colors.h"
#include "package_failure.h"
#include "sheet_layout_elements.h"
#include "styles_part.h"
#include "xls/numbered_formats.h"
#include "xls/sheet_limits.h"
#include "xls/sheet_names.h"
#include "xls/utf8_text.h"
#include "xml_part.h"
#include "zip_package.h"

namespace openxml {
namespace {

using xls::kSheetColumns;
using xls::kSheetRows;

// The target stands here as the file writes it and must go through ResolveTarget before it names a
// part.
struct Relationship {
  std::string id, type, target;
};

// The folder a part lies in, with its slash: "xl/" for "xl/workbook.xml".
std::string FolderOf(const std::string& part) { return part.substr(0, part.rfind('/') + 1); }

// A relationship's target as a part name: absolute from the package root, or relative to the
// folder of the part the relationships belong to, with ".." steps taken.
std::string ResolveTarget(const std::string& folder, const std::string& target) {
  // From folder "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
  // "../docs/a.xml" becomes "docs/a.xml".
  std::string joined = target.starts_with('/') ? target.substr(1) : folder + target;
  std::vector<std::string> steps;
  for (std::size_t from = 0; from <= joined.size();) {
    std::size_t to = std::min(joined.find('/', from), joined.size());
    std::string step = joined.substr(from, to - from);
    if (step == "..") {
      // A ".." at the package root has nothing to take back and is dropped.
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    // Steps over the slash. After the last step this lands past the end of joined, which ends the
    // loop.
    from = to + 1;
  }
  std::string name;
  for (const std::string& step : steps) name += (name.empty() ? "" : "/") + step;
  return name;
}

// The relationships part of `part`: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string RelationshipsOf(const std::string& part) {
  // For the empty part name, the package itself, rfind finds no slash and npos + 1 is 0, so the
  // result is "_rels/.rels".
  return FolderOf(part) + "_rels/" + part.substr(part.rfind('/') + 1) + ".rels";
}

// Gathers the relationships in file order and passes over one that lacks its id, type or target.
class RelationshipsHandler final : public XmlHandler {
 public:
  void Start(std::string_view name, const char** attributes) override {
    if (name != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* type = Attribute(attributes, "Type");
    const char* target = Attribute(attributes, "Target");
    if (id && type && target) relationships.push_back({id, type, target});
  }
  void End(std::string_view) override {}

  std::vector<Relationship> relationships;
};

std::vector<Relationship> ReadRelationships(const ZipPackage& package, const std::string& part) {
  RelationshipsHandler handler;
  // The result is not looked at, so a part without a relationships part has an empty list.
  ParsePart(package, RelationshipsOf(part), handler);
  return std::move(handler.relationships);
}

// Compares only the end of the type, since the URI before it differs between the transitional and
// the strict form of the format. The first match wins. The pointer points into the vector, which
// must outlive it.
const Relationship* FindOfType(const std::vector<Relationship>& relationships, std::string_view type) {
  for (const Relationship& relationship : relationships) {
    if (relationship.type.ends_with(type)) return &relationship;
  }
  return nullptr;
}

// Texts as the format stores them: UTF-8, with _xHHHH_ standing for a UTF-16 unit XML cannot
// carry (control characters) or that would be taken for such an escape.
std::u16string TextOf(std::string_view utf8) {
  std::u16string text = xls::Utf16FromUtf8(utf8);
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned unit = 0;
    // An escape takes seven units, so the one at i + 6 must still exist; "_x000A_" becomes a
    // single line feed.
    bool escape = i + 6 < text.size() && text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_';
    for (std::size_t k = 2; escape && k < 6; ++k) {
      char16_t digit = text[i + k];
      int value = digit >= u'0' && digit <= u'9' ? digit - u'0'
                  : digit >= u'a' && digit <= u'f' ? digit - u'a' + 10
                  : digit >= u'A' && digit <= u'F' ? digit - u'A' + 10
                                                   : -1;
      // One wrong digit ends the loop with escape false; unit is then meaningless and goes unused.
      escape = value >= 0;
      unit = unit << 4 | static_cast<unsigned>(value);
    }
    if (escape) {
      out.push_back(static_cast<char16_t>(unit));
      // The loop's own step makes it seven. What an escape gives is not read again, so
      // "_x005F_x0041_" comes out as the plain text "_x0041_".
      i += 6;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Text runs of <si> and <is>: the <t> elements, but not those of phonetic runs (<rPh>).
class RichText {
 public:
  void Start(std::string_view name) {
    // Text counts only at depth 0, so the <t> inside an <rPh> does not mix a reading aid into the
    // cell's text.
    if (name == "rPh") ++phonetic_depth_;
    if (name == "t" && phonetic_depth_ == 0) in_text_ = true;
  }
  void End(std::string_view name) {
    if (name == "rPh") --phonetic_depth_;
    if (name == "t") in_text_ = false;
  }
  void Text(std::string_view text) {
    if (in_text_) utf8_ += text;
  }
  std::u16string Take() {
    // Decodes only once the whole text is there, because an escape may be split between two runs
    // or two calls of Text. Clearing the buffer readies it for the next string.
    std::u16string text = TextOf(utf8_);
    utf8_.clear();
    return text;
  }

 private:
  std::string utf8_;
  int phonetic_depth_ = 0;
  bool in_text_ = false;
};

// Collects the string table in file order, as cells refer to its entries by place. An <si> without
// text still adds an empty string, or every later index would be off by one.
class SharedStringsHandler final : public XmlHandler {
 public:
  void Start(std::string_view name, const char**) override { text_.Start(name); }
  void End(std::string_view name) override {
    text_.End(name);
    if (name == "si") strings.push_back(text_.Take());
  }
  void Text(std::string_view text) override { text_.Text(text); }

  std::vector<std::u16string> strings;

 private:
  RichText text_;
};

// A sheet as the workbook part lists it; the relationship is an id that ReadPackage looks up to
// find the sheet's part.
struct SheetEntry {
  std::u16string name;
  std::string relationship;
};

// Lists the sheets in workbook order and hands each event on to printTitles, which picks the
// defined names out of the same part.
class WorkbookHandler final : public XmlHandler {
 public:
  void Start(std::string_view name, const char** attributes) override {
    printTitles.Start(name, attributes);
    if (name != "sheet") return;
    const char* sheet_name = Attribute(attributes, "name");
    const char* id = Attribute(attributes, "id");
    if (!sheet_name || !id) ThrowDamaged("a sheet of the workbook part has no name or no relationship");
    sheets.push_back({TextOf(sheet_name), id});
  }
  void End(std::string_view name) override { printTitles.End(name); }
  void Text(std::string_view text) override { printTitles.Text(text); }

  std::vector<SheetEntry> sheets;
  PrintTitlesNames printTitles;
};

// "BC12" as zero-based row and column. Those past a sheet's end are kept, to be refused with
// the sheet's name; the format has at most 3 letters and 7 digits.
std::pair<std::uint32_t, std::uint32_t> ParseCellName(std::string_view name) {
  // "BC12" gives column 2 × 26 + 3 = 55 and row 12, returned as {11, 54}. Letters count from 1, so
  // that "A" and "AA" differ.
  std::uint32_t column = 0, row = 0;
  std::size_t letters = 0, digits = 0;
  for (; letters < name.size() && name[letters] >= 'A' && name[letters] <= 'Z'; ++letters) {
    column = column * 26 + static_cast<std::uint32_t>(name[letters] - 'A' + 1);
  }
  for (std::size_t i = letters; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i, ++digits) {
    row = row * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  // Comparing letters + digits with the length refuses trailing characters. Row 0 is refused too,
  // as row - 1 would wrap round.
  if (letters == 0 || letters > 3 || digits == 0 || digits > 7 || letters + digits != name.size() || row == 0) {
    ThrowDamaged("\"" + std::string(name) + "\" is no cell name");
  }
  return {row - 1, column - 1};
}

// Fills one sheet from its part. Start and Text gather a cell's type, format, value and formula,
// and the end of <c> stores them together. Each event also goes to layout_, which reads the
// elements that are not cells. The sheet, strings and formats are held by reference and must
// outlive the handler.
class SheetHandler final : public XmlHandler {
 public:
  SheetHandler(xls::SheetData& sheet, const std::vector<std::u16string>& strings, const std::vector<xls::CellFormat>& formats)
      : sheet_(sheet), strings_(strings), formats_(formats, sheet.formats), layout_(sheet.layout) {}

  void Start(std::string_view name, const char** attributes) override {
    if (name == "row") {
      const char* r = Attribute(attributes, "r");
      // A row without a number follows the one before; for the first, row_ wraps from its highest
      // value to 0.
      row_ = r ? ParseNumber<std::uint32_t>(r, "row number") - 1 : row_ + 1;
      column_ = 0;
    } else if (name == "c") {
      // A cell's own name overrides the place counted so far; without one, the cell lies at
      // column_, just right of the last.
      if (const char* r = Attribute(attributes, "r")) std::tie(row_, column_) = ParseCellName(r);
      const char* type = Attribute(attributes, "t");
      type_ = type ? type : "n";
      const char* style = Attribute(attributes, "s");
      xf_ = style ? ParseNumber<std::size_t>(style, "cell format number") : 0;
      // What the last cell left is cleared here, as a cell need not have a <v> or an <f>.
      value_.clear();
      in_cell_ = true;
      formula_.clear();
      shared_or_array_ = false;
    } else if (name == "v") {
      // Only a <v> within a cell counts; the same holds for <f> and <is> below.
      in_value_ = in_cell_;
    } else if (name == "f") {
      in_formula_ = in_cell_;
      const char* kind = Attribute(attributes, "t");
      shared_or_array_ = kind != nullptr && std::string_view(kind) != "normal";
    } else if (name == "is") {
      in_inline_ = in_cell_;
    } else if (in_inline_) {
      inline_.Start(name);
    }
    // Comes after row_ is set, so that a <row> element's height goes to its own row.
    layout_.Start(name, attributes, row_);
  }

  void End(std::string_view name) override {
    if (name == "c") {
      // Stores the cell before column_ moves on, since PutCell takes its place from row_ and
      // column_.
      PutCell();
      in_cell_ = false;
      ++column_;
    } else if (name == "v") {
      in_value_ = false;
    } else if (name == "f") {
      in_formula_ = false;
    } else if (name == "is") {
      in_inline_ = false;
    } else if (in_inline_) {
      inline_.End(name);
    }
    layout_.End(name);
  }

  void Text(std::string_view text) override {
    layout_.Text(text);
    // Appends, as a parser may hand over one text in several pieces.
    if (in_value_) value_ += text;
    if (in_formula_) formula_ += text;
    if (in_inline_) inline_.Text(text);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { ThrowDamaged("sheet '" + xls::Utf8FromUtf16(sheet_.name) + "': " + what); }

  template <typename Number>
  Number ParseNumber(std::string_view text, const char* what) const {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12a" fails rather than reading as 12.
    if (error != std::errc() || end != text.data() + text.size()) Fail("\"" + std::string(text) + "\" is no " + what);
    return value;
  }

  // A number text as writers give it; one just beyond the range of doubles (the largest double
  // in 16 digits rounds up past it) is the largest double, one too small for a normal double 0.
  double NumberOf(std::string_view text) const {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "inf" and "nan" are numbers to from_chars, so isfinite has to refuse them.
    if (end != text.data() + text.size() || (error != std::errc() && error != std::errc::result_out_of_range) ||
        !std::isfinite(value)) {
      Fail("\"" + std::string(text) + "\" is no number");
    }
    if (error == std::errc::result_out_of_range) {
      std::size_t exponent = text.find_first_of("eE");
      // from_chars reports too large and too small alike, so the exponent's sign tells them apart:
      // "1E-400" gives 0, "-1E400" the negative largest double.
      bool tiny = exponent != std::string_view::npos && text.substr(exponent + 1).starts_with('-');
      return tiny ? 0.0 : text.starts_with('-') ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    return xls::StorableNumber(value);
  }

  void PutCell() {
    std::optional<xls::CellValue> value = CellValueOf();
    // Comes before the check of the limits, so a cell with neither value nor format may lie beyond
    // the sheet's end without stopping the reading.
    if (!value && xf_ == 0) return;
    // Must come before the casts below: in 16 bits row 65536 would become row 0 and overwrite a
    // cell there.
    if (row_ >= kSheetRows || column_ >= kSheetColumns) {
      throw PackageFailure{xls::OpenError::kTooBig, "sheet '" + xls::Utf8FromUtf16(sheet_.name) +
                                                        "' has cells beyond the 65,536 rows and 256 columns of an Excel 97 sheet"};
    }
    if (const auto* text = value ? std::get_if<std::u16string>(&*value) : nullptr; text && text->size() > xls::kMaxTextUnits) {
      Fail("a cell holds a text of more than 32767 characters");
    }
    xls::CellRef at{static_cast<std::uint16_t>(row_), static_cast<std::uint8_t>(column_)};
    if (!formats_.Assign(at, xf_)) {
      throw PackageFailure{xls::OpenError::kTooBig, "sheet '" + xls::Utf8FromUtf16(sheet_.name) + "' has more than " +
                                                        std::to_string(xls::SheetFormats::kMaxFormats) +
                                                        " distinct cell formats"};
    }
    // The end is a hint that makes storing quick while cells come in sheet order. A later value
    // for the same cell replaces the earlier one.
    if (value) sheet_.cells.insert_or_assign(sheet_.cells.end(), at, std::move(*value));
    // Comes after the value is stored, because PutFormula may put an error in its place.
    PutFormula(at);
  }

  // The cell's formula, its text without "="; shared and array formulas keep their results
  // alone. A formula of an error alone is that error, and a text result that is an error's
  // name is that error, as writers without a call for error results write them.
  void PutFormula(xls::CellRef at) {
    if (formula_.empty() || shared_or_array_) return;
    // The "=" is part of the stored text and so counts towards the length limit below.
    std::u16string text(1, u'=');
    text += TextOf(formula_);
    if (text.size() > xls::kMaxTextUnits) Fail("a cell holds a formula of more than 32767 characters");
    std::optional<xls::CellError> result = type_ == "str" ? ErrorNamed(value_) : std::nullopt;
    // A formula "#N/A" leaves the cell with that error as its value and stores no formula.
    if (auto error = ErrorNamed(formula_)) {
      sheet_.cells.insert_or_assign(at, *error);
      return;
    }
    // A cell of type "str" with the result "#DIV/0!" holds the error instead of the text, and
    // keeps its formula.
    if (result) sheet_.cells.insert_or_assign(at, *result);
    sheet_.formulas.insert_or_assign(sheet_.formulas.end(), at, xls::CellFormula{std::move(text), {}, false});
  }

  static std::optional<xls::CellError> ErrorNamed(std::string_view text) {
    for (const xls::CellErrorName& name : xls::kCellErrorNames)
      if (name.text == text) return name.error;
    return std::nullopt;
  }

  // The cell's value by its type: number (the default), shared string, formula text, inline
  // text, boolean, error; a cell with no value gives none.
  std::optional<xls::CellValue> CellValueOf() {
    // These two types come before the check for an empty value, so an empty text is still a value,
    // such as the result of a formula that gives "". Take also empties the buffer for the next
    // inline cell.
    if (type_ == "inlineStr") return inline_.Take();
    if (type_ == "str") return TextOf(value_);
    if (value_.empty()) return std::nullopt;
    if (type_ == "e") {
      auto error = ErrorNamed(value_);
      if (!error) Fail("\"" + value_ + "\" is no error value");
      return *error;
    }
    if (type_ == "s") {
      auto index = ParseNumber<std::size_t>(value_, "shared string index");
      // This also catches every shared string cell of a workbook whose string table is absent, as
      // strings_ is then empty.
      if (index >= strings_.size()) Fail("a cell refers to a shared string that does not exist");
      return strings_[index];
    }
    if (type_ == "b") return value_ == "1" || value_ == "true";
    // A date written as text stays the text it is and is not turned into a number.
    if (type_ == "d") return TextOf(value_);
    if (type_ != "n") Fail("a cell has the unknown type \"" + type_ + "\"");
    return NumberOf(value_);
  }

  xls::SheetData& sheet_;
  const std::vector<std::u16string>& strings_;
  xls::NumberedFormats formats_;
  SheetLayoutElements layout_;
  std::size_t xf_ = 0;
  std::uint32_t row_ = ~std::uint32_t{0};  // the row before the first
  std::uint32_t column_ = 0;
  std::string type_;
  std::string value_;
  std::string formula_;
  bool shared_or_array_ = false;
  RichText inline_;
  bool in_cell_ = false, in_value_ = false, in_formula_ = false, in_inline_ = false;
};

void ReadPackage(const ZipPackage& package, xls::WorkbookData& workbook) {
  std::vector<Relationship> package_relationships = ReadRelationships(package, "");
  // The root relationships name the workbook part, so its path is not assumed to be
  // "xl/workbook.xml".
  const Relationship* document = FindOfType(package_relationships, "/officeDocument");
  if (!document) throw PackageFailure{xls::OpenError::kNotAWorkbook, "it is a ZIP file without a workbook"};
  std::string workbook_part = ResolveTarget("", document->target);
  std::vector<Relationship> relationships = ReadRelationships(package, workbook_part);
  WorkbookHandler sheets;
  if (!ParsePart(package, workbook_part, sheets)) ThrowDamaged("the workbook part " + workbook_part + " is missing");
  SharedStringsHandler strings;
  if (const Relationship* table = FindOfType(relationships, "/sharedStrings")) {
    ParsePart(package, ResolveTarget(FolderOf(workbook_part), table->target), strings);
  }
  PackageColors colors;
  // The theme must be read before the styles, which turn theme numbers into colours through the
  // same object.
  if (const Relationship* theme = FindOfType(relationships, "/theme")) {
    colors.ReadTheme(package, ResolveTarget(FolderOf(workbook_part), theme->target));
  }
  // One default format, so that format number 0, which cells without a style use, exists even
  // without a styles part.
  std::vector<xls::CellFormat> formats(1);
  if (const Relationship* styles = FindOfType(relationships, "/styles")) {
    formats = ReadCellFormats(package, ResolveTarget(FolderOf(workbook_part), styles->target), colors);
  }
  for (std::size_t place = 0; place < sheets.sheets.size(); ++place) {
    const SheetEntry& entry = sheets.sheets[place];
    const Relationship* part = nullptr;
    for (const Relationship& relationship : relationships) {
      if (relationship.id == entry.relationship) part = &relationship;
    }
    if (!part) ThrowDamaged("the sheet '" + xls::Utf8FromUtf16(entry.name) + "' has no part");
    // place still counts a skipped sheet, so the print titles, which name sheets by their place in
    // the whole list, reach the right ones.
    if (!part->type.ends_with("/worksheet")) continue;  // chart sheets, dialog sheets, macro sheets
    // The reference holds only until the next emplace_back; the handler that uses it ends with
    // this round of the loop.
    xls::SheetData& sheet = workbook.sheets.emplace_back();
    sheet.name = entry.name;
    SheetHandler cells(sheet, strings.strings, formats);
    std::string name = ResolveTarget(FolderOf(workbook_part), part->target);
    if (!ParsePart(package, name, cells)) ThrowDamaged("the sheet part " + name + " is missing");
    sheets.printTitles.Apply(place, sheet.layout.pageSetup);
  }
  if (workbook.sheets.empty()) throw PackageFailure{xls::OpenError::kUnsupported, "the workbook has no worksheet"};
  // Names are checked once all worksheets are there, so each can be judged with the whole workbook
  // in view.
  xls::WorkbookView view = xls::WorkbookView::Of(workbook);
  for (std::size_t i = 0; i < view.sheets.size(); ++i) {
    if (auto violation = xls::FindSheetNameViolation(view, i)) ThrowDamaged(*violation);
  }
}

}  // namespace

bool XlsxReaderAvailable() { return true; }

// Resets the workbook at the start and again on failure, so a caller sees either the complete
// content or an empty workbook. Only damage gets the "the file is damaged" prefix; the other
// messages stand as thrown. Exceptions other than the two caught here pass on to the caller.
xls::OpenResult ReadXlsxWorkbook(std::span<const std::uint8_t> file, xls::WorkbookData& workbook) {
  workbook = xls::WorkbookData();
  try {
    ZipPackage package(file);
    ReadPackage(package, workbook);
    return {};
  } catch (const PackageFailure& failure) {
    workbook = xls::WorkbookData();
    return {failure.error, failure.error == xls::OpenError::kDamaged ? "the file is damaged: " + failure.message : failure.message};
  } catch (const std::bad_alloc&) {
    workbook = xls::WorkbookData();
    return {xls::OpenError::kOutOfMemory, "out of memory"};
  }
}

}  // namespace openxml
