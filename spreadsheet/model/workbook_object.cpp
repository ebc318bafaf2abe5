#include "workbook_object.h"

#include "previewing.h"
#include "saving.h"
#include "worksheets_object.h"

namespace model {

namespace {

constexpr Member<WorkbookObject> kTable[] = {
    {{"Worksheets", 0x1EE, kGet, 0, 0}, &WorkbookObject::GetWorksheets},
    {{"SaveAs", 0x11C, kMethod, 1, 1}, &WorkbookObject::SaveAs},
    {{"PrintPreview", 0x119, kMethod, 0, 0}, &WorkbookObject::PrintPreview},
    {{"Close", 0x115, kMethod, 0, 0}, &WorkbookObject::Close},
    {{"Name", 0x6E, kGet, 0, 0}, &WorkbookObject::GetName},
};

}  // namespace

const std::span<const Member<WorkbookObject>> WorkbookObject::kMembers = kTable;

HRESULT WorkbookObject::GetWorksheets(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return call.ReturnObject(MakeObject<WorksheetsObject>(SharedApplication(), workbook));
}

HRESULT WorkbookObject::SaveAs(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return SaveWorkbookAs(call, Application().server->settings, *workbook);
}

// The whole workbook goes to the preview, sheet by sheet.
HRESULT WorkbookObject::PrintPreview(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  for (const auto& sheet : workbook->Sheets()) {
    if (HRESULT hr = PreviewSheet(call, Application().server->settings, *workbook, *sheet); FAILED(hr)) return hr;
  }
  return S_OK;
}

// Closing discards what is unsaved, as closing without a prompt does.
HRESULT CloseWorkbook(MemberCall& call, Documents& documents, const DocumentRef<Workbook>& workbook) {
  auto open = workbook.Lock();
  if (!open) return call.Raise(kClosedDocument);
  documents.Close(*open);
  return S_OK;
}

HRESULT WorkbookObject::Close(MemberCall& call) { return CloseWorkbook(call, Application().documents, workbook_); }

HRESULT WorkbookObject::GetName(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return call.ReturnText(workbook->Name());
}

}  // namespace model
