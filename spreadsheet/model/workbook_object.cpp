#include "workbook_object.h"

#include "application_object.h"
#include "closing.h"
#include "exporting.h"
#include "previewing.h"
#include "saving.h"
#include "windows_object.h"
#include "worksheet_object.h"
#include "worksheets_object.h"

namespace model {

namespace {

using Object = WorkbookObject;

constexpr Member<Object> kTable[] = {
    {{"Worksheets", dispid::kWorksheets, kGet, {}, VT_DISPATCH}, &Object::GetWorksheets},
    {{"Sheets", dispid::kSheets, kGet, {}, VT_DISPATCH}, &Object::GetWorksheets},
    {{"ActiveSheet", dispid::kActiveSheet, kGet, {}, VT_DISPATCH}, &Object::GetActiveSheet},
    {{"Windows", dispid::kWindows, kGet, {}, VT_DISPATCH}, &Object::GetWindows},
    {{"Name", dispid::kName, kGet, {}, VT_BSTR}, &Object::GetName},
    {{"FullName", dispid::kFullName, kGet, {}, VT_BSTR}, &Object::GetFullName},
    {{"Path", dispid::kPath, kGet, {}, VT_BSTR}, &Object::GetPath},
    {{"Saved", dispid::kSaved, kGet, {}, VT_BOOL}, &Object::GetSaved},
    {{"Saved", dispid::kSaved, kPut, {}, VT_BOOL}, &Object::PutSaved},
    {{"Activate", dispid::kActivate, kMethod, {}, VT_EMPTY}, &Object::Activate},
    {{"SaveAs", dispid::kSaveAs, kMethod, kWorkbookSaveAsParameters, VT_EMPTY}, &Object::SaveAs},
    {{"Save", dispid::kSave, kMethod, {}, VT_EMPTY}, &Object::Save},
    {{"PrintPreview", dispid::kPrintPreview, kMethod, kPrintPreviewParameters, VT_EMPTY}, &Object::PrintPreview},
    {{"Close", dispid::kClose, kMethod, kCloseParameters, VT_EMPTY}, &Object::Close},
    {{"ExportAsFixedFormat", dispid::kExportAsFixedFormat, kMethod, kExportAsFixedFormatParameters, VT_EMPTY},
     &Object::ExportAsFixedFormat},
    {{"Application", dispid::kApplication, kGet, {}, VT_DISPATCH}, &Object::GetApplication},
    {{"Parent", dispid::kParent, kGet, {}, VT_DISPATCH}, &Object::GetApplication},
};

}  // namespace

const std::span<const Member<WorkbookObject>> WorkbookObject::kMembers = kTable;

std::shared_ptr<Workbook> WorkbookObject::Open(MemberCall& call) const {
  auto workbook = workbook_.Lock();
  if (!workbook) call.Raise(kClosedDocument);
  return workbook;
}

HRESULT WorkbookObject::GetWorksheets(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnObject(MakeObject<WorksheetsObject>(SharedApplication(), workbook));
}

HRESULT WorkbookObject::GetActiveSheet(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnObject(MakeObject<WorksheetObject>(SharedApplication(), workbook->ActiveSheet()));
}

HRESULT WorkbookObject::GetWindows(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnObject(MakeObject<WindowsObject>(SharedApplication(), workbook));
}

HRESULT WorkbookObject::GetName(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnText(workbook->Name());
}

// The file with its folder; a workbook never saved has only its name.
HRESULT WorkbookObject::GetFullName(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  if (workbook->File().empty()) return call.ReturnText(workbook->Name());
  return call.ReturnText(workbook->File().u16string());
}

// The file's folder; empty for a workbook never saved.
HRESULT WorkbookObject::GetPath(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnText(workbook->File().parent_path().u16string());
}

HRESULT WorkbookObject::GetSaved(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return call.ReturnBoolean(workbook->Saved());
}

// True lets a script close the workbook without saving and without being asked.
HRESULT WorkbookObject::PutSaved(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  bool saved = false;
  if (HRESULT hr = call.ReadValueBoolean(saved); FAILED(hr)) return hr;
  workbook->SetSaved(saved);
  return S_OK;
}

HRESULT WorkbookObject::Activate(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  Application().documents.Activate(workbook);
  return S_OK;
}

HRESULT WorkbookObject::SaveAs(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return SaveWorkbookAs(call, Application().server->settings, *workbook);
}

HRESULT WorkbookObject::Save(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
  return SaveWorkbook(call, Application().server->settings, *workbook);
}

// The whole workbook goes to the preview, sheet by sheet.
HRESULT WorkbookObject::PrintPreview(MemberCall& call) {
  auto workbook = Open(call);
  if (!workbook) return DISP_E_EXCEPTION;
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

HRESULT WorkbookObject::Close(MemberCall& call) { return CloseWorkbook(call, Application(), workbook_); }

HRESULT WorkbookObject::GetApplication(MemberCall& call) {
  if (!Open(call)) return DISP_E_EXCEPTION;
  return call.ReturnObject(ApplicationOf(SharedApplication()));
}

}  // namespace model
