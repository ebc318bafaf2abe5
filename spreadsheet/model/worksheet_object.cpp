/*
 * Implements what a script can do with one worksheet. The object holds only a reference to the
 * sheet, so handlers lock it on each call, and many also lock the sheet's link to its workbook,
 * raising an error when either is gone. Cells, Rows, Columns, Range, UsedRange and
 * CircularReference all end in a RangeObject made on the locked sheet. Areas count rows and
 * columns from 1, while stored cells and the circular reference's position count from 0, so the
 * handlers convert between them. Saving, printing, previewing and exporting are passed on to
 * shared routines along with the server's settings.
 */
#include "worksheet_object.h"

#include <algorithm>

#include "application_object.h"
#include "argument_values.h"
#include "cell_contents.h"
#include "exporting.h"
#include "page_setup_object.h"
#include "previewing.h"
#include "printing.h"
#include "range_object.h"
#include "saving.h"
#include "workbook_object.h"

namespace model {

namespace {

// Declared so that a script may pass Replace; the handler, Activate, doesn't read it.
constexpr Parameter kSelectParameters[] = {Optional("Replace")};

// A property that can be read and written has two rows with the same DISPID, one kGet and one
// kPut, as Name does. A row with only kGet offers no way to assign.
constexpr Member<WorksheetObject> kTable[] = {
    {{"Cells", dispid::kCells, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetCells},
    {{"PrintPreview", dispid::kPrintPreview, kMethod, kPrintPreviewParameters, VT_EMPTY}, &WorksheetObject::PrintPreview},
    {{"PrintOut", dispid::kPrintOut, kMethod, kPrintOutParameters, VT_EMPTY}, &WorksheetObject::PrintOut},
    {{"SaveAs", dispid::kSaveAs, kMethod, kSheetSaveAsParameters, VT_EMPTY}, &WorksheetObject::SaveAs},
    {{"ExportAsFixedFormat", dispid::kExportAsFixedFormat, kMethod, kExportAsFixedFormatParameters, VT_EMPTY},
     &WorksheetObject::ExportAsFixedFormat},
    {{"Name", dispid::kName, kGet, {}, VT_BSTR}, &WorksheetObject::GetName},
    {{"Name", dispid::kName, kPut, {}, VT_BSTR}, &WorksheetObject::PutName},
    {{"Range", dispid::kRange, kGet, kRangeParameters, VT_DISPATCH}, &WorksheetObject::GetRange},
    {{"Rows", dispid::kRows, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetRows},
    {{"Columns", dispid::kColumns, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetColumns},
    {{"UsedRange", dispid::kUsedRange, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetUsedRange},
    {{"Index", dispid::kIndex, kGet, {}, VT_I4}, &WorksheetObject::GetIndex},
    {{"PageSetup", dispid::kPageSetup, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetPageSetup},
    {{"Calculate", dispid::kCalculate, kMethod, {}, VT_EMPTY}, &WorksheetObject::Calculate},
    {{"CircularReference", dispid::kCircularReference, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetCircularReference},
    {{"Activate", dispid::kActivate, kMethod, {}, VT_EMPTY}, &WorksheetObject::Activate},
    {{"Select", dispid::kSelect, kMethod, kSelectParameters, VT_EMPTY}, &WorksheetObject::Activate},
    {{"Delete", dispid::kDelete, kMethod, {}, VT_EMPTY}, &WorksheetObject::Delete},
    {{"Parent", dispid::kParent, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetParent},
    {{"Application", dispid::kApplication, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetApplication},
    {{"AutoFilterMode", dispid::kAutoFilterMode, kGet, {}, VT_BOOL}, &WorksheetObject::GetAutoFilterMode},
    {{"AutoFilterMode", dispid::kAutoFilterMode, kPut, {}, VT_BOOL}, &WorksheetObject::PutAutoFilterMode},
    {{"FilterMode", dispid::kFilterMode, kGet, {}, VT_BOOL}, &WorksheetObject::GetFilterMode},
    {{"ShowAllData", dispid::kShowAllData, kMethod, {}, VT_EMPTY}, &WorksheetObject::ShowAllData},
};

}  // namespace

const std::span<const Member<WorksheetObject>> WorksheetObject::kMembers = kTable;

HRESULT WorksheetObject::GetCells(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::WholeSheet()));
}

HRESULT WorksheetObject::PrintPreview(MemberCall& call) {
  // A missing sheet also leaves the workbook null, so one test covers both cases. The two shared
  // pointers keep sheet and workbook alive until the preview returns.
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  return PreviewSheet(call, Application().server->settings, *workbook, *sheet);
}

HRESULT WorksheetObject::PrintOut(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  // The model:: qualifier is needed: inside the class, the plain name finds this member and hides
  // the free function.
  return model::PrintOut(call, Application().server->settings, *workbook, *sheet);
}

// A sheet is saved with the whole of its workbook.
HRESULT WorksheetObject::SaveAs(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  return SaveWorkbookAs(call, Application().server->settings, *workbook);
}

// Only this sheet's pages.
HRESULT WorksheetObject::ExportAsFixedFormat(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  xls::WorkbookView contents = workbook->Contents();
  // Only the local view is narrowed to one sheet; the workbook keeps its own list. The pointer
  // stays valid because the shared pointer above holds the sheet throughout the export.
  contents.sheets = {&sheet->data};
  return model::ExportAsFixedFormat(call, Application().server->settings, *workbook, contents);
}

HRESULT WorksheetObject::GetName(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnText(sheet->data.name);
}

}  // namespace model

namespace model {

// Takes an area counted from 1 and locks the sheet itself, so callers with a fixed area, such as
// GetRows and GetColumns, need no check of their own.
HRESULT WorksheetObject::ReturnArea(MemberCall& call, const CellArea& area, Along along) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, area, along));
}

HRESULT WorksheetObject::GetRange(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  CellArea area;
  if (HRESULT hr = ReadRangeArguments(call, sheet, area); FAILED(hr)) return hr;
  return ReturnArea(call, area, Along::kCells);
}

// Rows, Columns and Cells cover the same whole-sheet area; the Along value is what sets Rows and
// Columns apart.
HRESULT WorksheetObject::GetRows(MemberCall& call) { return ReturnArea(call, CellArea::WholeSheet(), Along::kRows); }

HRESULT WorksheetObject::GetColumns(MemberCall& call) {
  return ReturnArea(call, CellArea::WholeSheet(), Along::kColumns);
}

// From the first used row and column to the last; A1 on an empty sheet.
HRESULT WorksheetObject::Calculate(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  // The calculation belongs to the workbook, but it is handed this sheet's data alone.
  workbook->Calculation().RecalculateSheet(sheet->data);
  return S_OK;
}

// A cell of the circular reference the last calculation met on this sheet; Nothing when there
// is none.
HRESULT WorksheetObject::GetCircularReference(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  auto circular = workbook->Calculation().CircularReference();
  // The workbook keeps the circular reference, so it may lie on another sheet. Comparing the
  // address of the sheet data tells them apart, and such a case gives a null object, not an error.
  if (!circular || circular->sheet != &sheet->data) return call.ReturnObject(ComPtr<IDispatch>());
  // A position of row 4, column 2 counted from 0 becomes row 5, column 3, which is C5.
  return ReturnArea(call, CellArea::OneCell(circular->row + 1, circular->column + 1), Along::kCells);
}

HRESULT WorksheetObject::GetUsedRange(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  const auto& cells = sheet->data.cells;
  // This must come before the next lines, which read the first and last cells and need at least
  // one to exist.
  if (cells.empty()) return ReturnArea(call, CellArea::OneCell(1, 1), Along::kCells);
  // Relies on the cells being ordered by row first: the first and last keys then give the top and
  // bottom rows directly, while the columns need the scan below.
  int32_t top = cells.begin()->first.row + 1, bottom = cells.rbegin()->first.row + 1;
  // The bounds start at opposite edges, so the first cell scanned sets them both.
  int32_t left = kSheetColumns, right = 1;
  for (const auto& [cell, value] : cells) {
    left = std::min<int32_t>(left, cell.column + 1);
    right = std::max<int32_t>(right, cell.column + 1);
  }
  // With cells only in B3 and D7, top is 3, bottom 7, left 2 and right 4, giving 5 rows by 3
  // columns from B3. The area takes first row, first column, row count and column count, in that
  // order.
  return ReturnArea(call, {top, left, bottom - top + 1, right - left + 1}, Along::kCells);
}

HRESULT WorksheetObject::GetIndex(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  const auto& sheets = workbook->Sheets();
  // Compares the shared pointers, so it looks for this very sheet and not for one of the same
  // name. The first tab gives 1. It relies on an open sheet being in its workbook's list.
  auto found = std::find(sheets.begin(), sheets.end(), sheet);
  return call.ReturnInteger(static_cast<int32_t>(found - sheets.begin()) + 1);
}

HRESULT WorksheetObject::PutName(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  std::u16string name;
  HRESULT hr = ReadText(call.Value(), name);
  // A value that can't be read as text is blamed on the assigned value, before the workbook is
  // touched.
  if (FAILED(hr)) return call.Blame(0, hr);
  // RenameSheet answers only yes or no, so one message lists all the reasons for a refusal.
  if (!workbook->RenameSheet(*sheet, name))
    return call.Raise(u"That name is already taken, longer than 31 characters, empty, or holds one of : \\ / ? * [ ].");
  return S_OK;
}

HRESULT WorksheetObject::GetPageSetup(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<PageSetupObject>(SharedApplication(), sheet));
}

}  // namespace model

namespace model {

std::shared_ptr<Workbook> WorksheetObject::OwningWorkbook() const { return WorkbookOf(sheet_); }

// The result of Raise is dropped here, so callers must return DISP_E_EXCEPTION themselves when
// they get null. They have to test the workbook, not the sheet, since the sheet can be set while
// its workbook is gone.
std::shared_ptr<Workbook> WorksheetObject::OpenWorkbook(MemberCall& call, std::shared_ptr<Sheet>& sheet) const {
  sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) call.Raise(kGoneSheet);
  return workbook;
}

// The sheet becomes the active one of its workbook, and that the active
// workbook; a sheet is selected by making it active (Select's Replace, which
// would add it to a group of selected sheets, has nothing to do then).
HRESULT WorksheetObject::Activate(MemberCall& call) {
  std::shared_ptr<Sheet> sheet;
  auto workbook = OpenWorkbook(call, sheet);
  if (!workbook) return DISP_E_EXCEPTION;
  workbook->Activate(*sheet);
  Application().documents.Activate(workbook);
  return S_OK;
}

// The last sheet of a workbook stays. The application asks before it deletes
// a sheet; a server has no one to ask and deletes it, as the application does
// with DisplayAlerts off.
HRESULT WorksheetObject::Delete(MemberCall& call) {
  std::shared_ptr<Sheet> sheet;
  auto workbook = OpenWorkbook(call, sheet);
  if (!workbook) return DISP_E_EXCEPTION;
  if (!workbook->DeleteSheet(*sheet)) return call.Raise(u"A workbook must contain at least one visible worksheet.");
  // The sheet has left the workbook, but the shared pointer taken above still keeps it alive, so
  // it can be passed on here as the sheet that changed.
  CalculateAfterChange(Application(), *sheet);
  // Reached only after a successful deletion; a refused one leaves the saved state as it was.
  workbook->SetSaved(false);
  return S_OK;
}

HRESULT WorksheetObject::GetParent(MemberCall& call) {
  std::shared_ptr<Sheet> sheet;
  auto workbook = OpenWorkbook(call, sheet);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), workbook));
}

HRESULT WorksheetObject::GetApplication(MemberCall& call) {
  std::shared_ptr<Sheet> sheet;
  // The sheet isn't used afterwards. The check makes a deleted sheet raise here as it does in the
  // other members, although the application could be returned without it.
  if (!OpenWorkbook(call, sheet)) return DISP_E_EXCEPTION;
  return call.ReturnObject(ApplicationOf(SharedApplication()));
}

}  // namespace model
