#include "worksheet_object.h"

#include "previewing.h"
#include "range_object.h"
#include "saving.h"

namespace model {

namespace {

constexpr Member<WorksheetObject> kTable[] = {
    {{"Cells", 0xEE, kGet, {}, VT_DISPATCH}, &WorksheetObject::GetCells},
    {{"PrintPreview", 0x119, kMethod, kPrintPreviewParameters, VT_EMPTY}, &WorksheetObject::PrintPreview},
    {{"SaveAs", 0x11C, kMethod, kSheetSaveAsParameters, VT_EMPTY}, &WorksheetObject::SaveAs},
    {{"Name", 0x6E, kGet, {}, VT_BSTR}, &WorksheetObject::GetName},
};

}  // namespace

const std::span<const Member<WorksheetObject>> WorksheetObject::kMembers = kTable;

HRESULT WorksheetObject::GetCells(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::WholeSheet()));
}

HRESULT WorksheetObject::PrintPreview(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  return PreviewSheet(call, Application().server->settings, *workbook, *sheet);
}

// A sheet is saved with the whole of its workbook.
HRESULT WorksheetObject::SaveAs(MemberCall& call) {
  auto sheet = sheet_.Lock();
  auto workbook = sheet ? sheet->workbook.lock() : nullptr;
  if (!workbook) return call.Raise(kClosedDocument);
  return SaveWorkbookAs(call, Application().server->settings, *workbook);
}

HRESULT WorksheetObject::GetName(MemberCall& call) {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return call.ReturnText(sheet->data.name);
}

}  // namespace model
