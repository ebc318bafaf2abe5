#include "workbook_object.h"

#include "exporting.h"
#include "previewing.h"
#include "saving.h"
#include "worksheets_object.h"

namespace model {

namespace {

constexpr Member<WorkbookObject> kTable[] = {
    {{"Worksheets", dispid::kWorksheets, kGet, {}, VT_DISPATCH}, &WorkbookObject::GetWorksheets},
    {{"SaveAs", dispid::kSaveAs, kMethod, kWorkbookSaveAsParameters, VT_EMPTY}, &WorkbookObject::SaveAs},
    {{"Save", dispid::kSave, kMethod, {}, VT_EMPTY}, &WorkbookObject::Save},
    {{"PrintPreview", dispid::kPrintPreview, kMethod, kPrintPreviewParameters, VT_EMPTY}, &WorkbookObject::PrintPreview},
    {{"Close", dispid::kClose, kMethod, kCloseParameters, VT_EMPTY}, &WorkbookObject::Close},
    {{"ExportAsFixedFormat", dispid::kExportAsFixedFormat, kMethod, kExportAsFixedFormatParameters, VT_EMPTY},
     &WorkbookObject::ExportAsFixedFormat},
    {{"Name", dispid::kName, kGet, {}, VT_BSTR}, &WorkbookObject::GetName},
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

HRESULT WorkbookObject::Save(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return SaveWorkbook(call, Application().server->settings, *workbook);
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

HRESULT WorkbookObject::ExportAsFixedFormat(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return model::ExportAsFixedFormat(call, Application().server->settings, *workbook, workbook->Contents());
}

HRESULT CloseWorkbook(MemberCall& call, Documents& documents, const DocumentRef<Workbook>& workbook) {
  auto open = workbook.Lock();
  if (!open) return call.Raise(kClosedDocument);
  bool saveChanges = false;
  if (call.Given(0)) {
    if (HRESULT hr = call.ReadBoolean(0, saveChanges); FAILED(hr)) return hr;
  }
  if (HRESULT hr = call.RefuseGivenFrom(saveChanges ? 0 : 1); FAILED(hr)) return hr;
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
