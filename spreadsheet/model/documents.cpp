/*
 * Keeps a workbook's sheets in tab order and the open workbooks in the order they were added, each
 * list with its active member. A workbook owns its sheets and a sheet points back weakly, so the
 * two never keep each other alive in a circle. Deleting or renaming a sheet is passed to the
 * calculation, which returns the cells whose stored formula texts are then printed anew.
 */
#include "documents.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "formula/file_formulas.h"
#include "formula/print_formula.h"

namespace model {
namespace {

// The digits are ASCII, so each widens to one UTF-16 unit: "Sheet" and 12 give "Sheet12".
std::u16string Numbered(std::u16string_view stem, int number) {
  std::u16string name(stem);
  for (char digit : std::to_string(number)) name.push_back(static_cast<char16_t>(digit));
  return name;
}

char16_t FoldAsciiCase(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? unit - u'a' + u'A' : unit; }

}  // namespace

bool SameName(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return FoldAsciiCase(x) == FoldAsciiCase(y); });
}

std::shared_ptr<Workbook> Workbook::Create(std::u16string name, int sheetCount) {
  auto workbook = std::make_shared<Workbook>(std::move(name));
  for (int i = 0; i < sheetCount; ++i) workbook->sheets_.push_back(workbook->NewSheet());
  return workbook;
}

std::shared_ptr<Workbook> Workbook::Opened(const std::filesystem::path& file, FileKind kind, xls::WorkbookData contents,
                                           bool readOnly) {
  auto workbook = std::make_shared<Workbook>(u"");
  // SavedAs clears the read-only flag, so it has to run before the flag is set from the argument.
  workbook->SavedAs(file, kind);
  workbook->readOnly_ = readOnly;
  for (xls::SheetData& data : contents.sheets) {
    auto sheet = std::make_shared<Sheet>();
    sheet->data = std::move(data);
    sheet->workbook = workbook;
    workbook->sheets_.push_back(std::move(sheet));
  }
  // Numbering goes on from the count of sheets read: after a file with three, NewSheet makes
  // "Sheet4".
  workbook->sheetsMade_ = static_cast<int>(workbook->sheets_.size());
  // Turns a file's external sheet entry into the sheet's present name; an entry out of range or
  // without a sheet gives nothing.
  formula::SheetOfEntry sheetOf = [&](std::uint16_t entry) -> std::optional<std::u16string> {
    if (entry >= contents.externalSheets.size() || !contents.externalSheets[entry]) return std::nullopt;
    return workbook->sheets_.at(*contents.externalSheets[entry])->data.name;
  };
  // A second loop, because a formula may refer to a sheet later in the file, and sheetOf needs
  // that one in place already.
  for (const auto& sheet : workbook->sheets_) formula::AdoptFileFormulas(workbook->calculation_, sheet->data, sheetOf);
  return workbook;
}

// weak_from_this gives a usable pointer only once a shared_ptr owns the workbook, so this cannot
// be called from the constructor. The caller puts the sheet into sheets_.
std::shared_ptr<Sheet> Workbook::NewSheet() {
  auto sheet = std::make_shared<Sheet>();
  sheet->data.name = Numbered(u"Sheet", ++sheetsMade_);
  sheet->workbook = weak_from_this();
  return sheet;
}

// Inserted at the active place, the new sheet is active and the old one follows it.
std::shared_ptr<Sheet> Workbook::AddSheet() { return AddSheetAt(active_); }

std::shared_ptr<Sheet> Workbook::AddSheetAt(std::size_t position) {
  auto sheet = NewSheet();
  sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(position), sheet);
  active_ = position;
  return sheet;
}

std::size_t Workbook::PositionOf(const Sheet& sheet) const {
  // Compares addresses, not names, so a sheet of another workbook is not found even if it is named
  // alike.
  auto found = std::ranges::find_if(sheets_, [&](const auto& open) { return open.get() == &sheet; });
  return static_cast<std::size_t>(found - sheets_.begin());
}

bool Workbook::DeleteSheet(const Sheet& sheet) {
  std::size_t position = PositionOf(sheet);
  if (position == sheets_.size() || sheets_.size() == 1) return false;
  ReprintFormulas(calculation_.DeleteSheet(sheet.data));
  sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(position));
  // Keeps the index on the same sheet, or in range. With three sheets and the last active (2),
  // deleting sheet 0 gives 1, the same sheet; deleting sheet 2 itself also gives 1, now the last.
  if (active_ > position || active_ == sheets_.size()) --active_;
  return true;
}

void Workbook::Activate(const Sheet& sheet) {
  std::size_t position = PositionOf(sheet);
  if (position < sheets_.size()) active_ = position;
}

bool Workbook::RenameSheet(Sheet& sheet, std::u16string name) {
  if (name.empty() || name.size() > xls::kMaxSheetNameUnits) return false;
  if (name.find_first_of(u":\\/?*[]") != std::u16string::npos) return false;
  // The sheet itself is passed over, so a rename that changes only the case of its letters is
  // accepted.
  for (const auto& other : sheets_)
    if (other.get() != &sheet && SameName(other->data.name, name)) return false;
  std::u16string oldName = std::exchange(sheet.data.name, name);
  ReprintFormulas(calculation_.RenameSheet(oldName, name));
  return true;
}

void Workbook::ReprintFormulas(const std::vector<formula::CellKey>& cells) {
  for (const formula::CellKey& key : cells) {
    xls::CellRef cell = key.Ref();
    auto stored = key.sheet->formulas.find(cell);
    const formula::Formula* held = calculation_.FormulaAt(*key.sheet, cell);
    // A text is replaced only where the sheet stores a formula and the calculation still holds one
    // for the cell; other keys are passed over.
    if (stored != key.sheet->formulas.end() && held != nullptr)
      stored->second.text = formula::PrintFormula(*held, formula::ReferenceStyle::kA1, cell.row, cell.column);
  }
}

const xls::SheetData* Workbook::FindSheet(std::u16string_view name) const {
  for (const auto& sheet : sheets_)
    if (SameName(sheet->data.name, name)) return &sheet->data;
  return nullptr;
}

xls::WorkbookView Workbook::Contents() const {
  xls::WorkbookView contents;
  contents.properties.created = created_;
  contents.sheets.reserve(sheets_.size());
  // Pointers into the live sheets, not copies: the view must not outlive them.
  for (const auto& sheet : sheets_) contents.sheets.push_back(&sheet->data);
  return contents;
}

std::shared_ptr<Workbook> Documents::AddWorkbook(std::uint64_t owner, int sheetCount) {
  auto workbook = Workbook::Create(Numbered(u"Book", ++booksMade_), sheetCount);
  Add(workbook, owner);
  return workbook;
}

void Documents::Add(const std::shared_ptr<Workbook>& workbook, std::uint64_t owner) {
  workbook->SetOwner(owner);
  workbooks_.push_back(workbook);
  active_ = workbook;
}

void Documents::Close(const Workbook& workbook) {
  std::erase_if(workbooks_, [&](const auto& open) { return open.get() == &workbook; });
  // Only the address is compared here, since the erase may have released the last reference to the
  // workbook.
  if (active_.get() == &workbook) active_ = workbooks_.empty() ? nullptr : workbooks_.back();
}

void Documents::CloseOwnedBy(std::uint64_t owner) {
  std::erase_if(workbooks_, [&](const auto& open) { return open->Owner() == owner; });
  // active_ holds its own reference, so its owner can still be read after the erase.
  if (active_ && active_->Owner() == owner) active_ = workbooks_.empty() ? nullptr : workbooks_.back();
}

std::shared_ptr<Workbook> Documents::Active() const { return active_; }

}  // namespace model
