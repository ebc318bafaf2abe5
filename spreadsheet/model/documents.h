// The workbooks the server keeps in memory, with the naming and activation
// rules of the application it stands for. Nothing here knows of IDispatch:
// the automation objects are thin views that find their document through a
// weak reference, so a closed workbook simply stops existing for them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cell_area.h"
#include "file_formats.h"
#include "formula/calculation.h"
#include "formula/sheet_lookup.h"
#include "xls/workbook_data.h"

namespace model {

class Workbook;

struct Sheet {
  xls::SheetData data;
  std::weak_ptr<Workbook> workbook;
  // What is selected and which of its cells is active: A1 on a new sheet.
  CellArea selection = CellArea::OneCell(1, 1);
  CellArea activeCell = CellArea::OneCell(1, 1);
};

class Workbook : public std::enable_shared_from_this<Workbook>, public formula::SheetLookup {
 public:
  // A new workbook with sheets "Sheet1" to "Sheet<sheetCount>" in order, the first active.
  static std::shared_ptr<Workbook> Create(std::u16string name, int sheetCount);
  // A workbook read from `file` in format `kind`: its sheets in order, the first active; it
  // takes the file's name, and Save writes that file in that format.
  static std::shared_ptr<Workbook> Opened(const std::filesystem::path& file, FileKind kind, xls::WorkbookData contents,
                                          bool readOnly);
  explicit Workbook(std::u16string name) : name_(std::move(name)) {}

  const std::u16string& Name() const { return name_; }
  // The client that added it (0: a caller in the server's own process).
  std::uint64_t Owner() const { return owner_; }
  void SetOwner(std::uint64_t owner) { owner_ = owner; }
  // The file it was last saved to and in which format; an unsaved workbook has no file and is
  // an Excel 97 workbook.
  const std::filesystem::path& File() const { return file_; }
  FileKind Kind() const { return kind_; }
  // A saved workbook takes the name of its file and its format.
  void SavedAs(std::filesystem::path file, FileKind kind) {
    name_ = file.filename().u16string();
    file_ = std::move(file);
    kind_ = kind;
    readOnly_ = false;
    saved_ = true;
  }
  // Opened with ReadOnly: its own file may not be written.
  bool ReadOnly() const { return readOnly_; }
  // Whether nothing changed since it was made, opened or saved.
  bool Saved() const { return saved_; }
  void SetSaved(bool saved) { saved_ = saved; }

  // What its window's title bar shows: the workbook's name until a caption is put.
  const std::u16string& WindowCaption() const { return caption_.empty() ? name_ : caption_; }
  void SetWindowCaption(std::u16string caption) { caption_ = std::move(caption); }

  const std::vector<std::shared_ptr<Sheet>>& Sheets() const { return sheets_; }
  std::shared_ptr<Sheet> ActiveSheet() const { return sheets_.at(active_); }
  // "Sheet1", "Sheet2", … in the order they are made, never reusing a number;
  // the new sheet goes before the active one and becomes active.
  std::shared_ptr<Sheet> AddSheet();
  // The same, at `position` (0 to the count of sheets).
  std::shared_ptr<Sheet> AddSheetAt(std::size_t position);
  // Takes the sheet out; false, and nothing changed, for the last one. The
  // sheet after it (or, for the last, before it) becomes active if it was.
  // Formulas that named it read #REF! in its place (the calculation marks them).
  bool DeleteSheet(const Sheet& sheet);
  void Activate(const Sheet& sheet);
  // The sheet's place from 0; the count of sheets for one not in the workbook.
  std::size_t PositionOf(const Sheet& sheet) const;
  // Gives `sheet` a name of 1 to 31 units, none of : \ / ? * [ ], that no
  // other sheet of the workbook has (ignoring ASCII case); false, and the
  // name unchanged, otherwise. Formulas that name the sheet take the new name.
  bool RenameSheet(Sheet& sheet, std::u16string name);

  // The formulas of every sheet and what depends on what.
  formula::Calculation& Calculation() { return calculation_; }
  const xls::SheetData* FindSheet(std::u16string_view name) const override;

  // The cell data of every sheet in tab order, as the file writer takes it, left in place, and
  // when the workbook was made; the saver fills in the other properties.
  xls::WorkbookView Contents() const;

 private:
  std::shared_ptr<Sheet> NewSheet();
  // The formula texts the files take, for cells whose formulas changed.
  void ReprintFormulas(const std::vector<formula::CellKey>& cells);

  std::u16string name_;
  std::u16string caption_;
  std::filesystem::path file_;
  FileKind kind_ = FileKind::kExcel97;
  bool readOnly_ = false;
  std::uint64_t owner_ = 0;
  std::vector<std::shared_ptr<Sheet>> sheets_;
  std::size_t active_ = 0;
  int sheetsMade_ = 0;
  bool saved_ = true;
  std::chrono::system_clock::time_point created_ = std::chrono::system_clock::now();
  formula::Calculation calculation_{*this};
};

// The application's documents: its open workbooks and which one is active.
// Each workbook has one window, so the active workbook's window is the active
// window and closing a window closes its workbook.
class Documents {
 public:
  // "Book1", "Book2", … never reusing a number, with `sheetCount` sheets;
  // becomes active. It belongs to the client `owner`.
  std::shared_ptr<Workbook> AddWorkbook(std::uint64_t owner, int sheetCount);
  // Adds a workbook (one opened from a file), belonging to `owner`; it becomes active.
  void Add(const std::shared_ptr<Workbook>& workbook, std::uint64_t owner);
  // Makes an open workbook the active one.
  void Activate(const std::shared_ptr<Workbook>& workbook) { active_ = workbook; }
  // The most recently opened of the remaining workbooks becomes active.
  void Close(const Workbook& workbook);
  // Closes the workbooks the client added, as its Quit does: clients that
  // share the application keep theirs.
  void CloseOwnedBy(std::uint64_t owner);

  const std::vector<std::shared_ptr<Workbook>>& Workbooks() const { return workbooks_; }
  // Null when no workbook is open.
  std::shared_ptr<Workbook> Active() const;

 private:
  std::vector<std::shared_ptr<Workbook>> workbooks_;  // in the order they were opened
  std::shared_ptr<Workbook> active_;
  int booksMade_ = 0;
};

// Names compare as the application compares them: ignoring ASCII case.
bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace model
