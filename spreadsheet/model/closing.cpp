/*
 * Settles what becomes of unsaved changes before a workbook leaves the application's documents:
 * they are saved, dropped, or the call fails and the workbook stays open. A single close goes by
 * its arguments first and by DisplayAlerts only when SaveChanges is omitted. Closing all takes no
 * such answer, so there DisplayAlerts alone decides.
 */
#include "closing.h"

#include "saving.h"

namespace model {
namespace {

HRESULT RefuseUnsaved(MemberCall& call, const Workbook& workbook) {
  return call.Raise(u"The changes to '" + workbook.Name() +
                    u"' are not saved. Give SaveChanges True or False, or set DisplayAlerts to False to close it "
                    u"without saving.");
}

HRESULT SaveBeforeClosing(MemberCall& call, ApplicationContext& application, Workbook& workbook) {
  const ServerSettings& settings = application.server->settings;
  // A given Filename wins even when the workbook already has a file.
  if (call.Given(1)) return SaveWorkbookUnder(call, 1, settings, workbook);
  if (workbook.File().empty())
    return call.Raise(u"'" + workbook.Name() + u"' has no file yet: give Close a Filename to save it under.");
  return SaveWorkbook(call, settings, workbook);
}

}  // namespace

HRESULT CloseWorkbook(MemberCall& call, ApplicationContext& application, const DocumentRef<Workbook>& workbook) {
  auto open = workbook.Lock();
  if (!open) return call.Raise(kClosedDocument);
  if (HRESULT hr = call.RefuseGivenFrom(2); FAILED(hr)) return hr;
  // Without unsaved changes, SaveChanges and Filename are not looked at.
  if (!open->Saved()) {
    if (call.Given(0)) {
      bool saveChanges = false;
      if (HRESULT hr = call.ReadBoolean(0, saveChanges); FAILED(hr)) return hr;
      // A failed save returns here, before Close, so the changes stay in the open workbook.
      if (saveChanges)
        if (HRESULT hr = SaveBeforeClosing(call, application, *open); FAILED(hr)) return hr;
    } else if (application.state.displayAlerts) {
      return RefuseUnsaved(call, *open);
    }
  }
  application.documents.Close(*open);
  return S_OK;
}

HRESULT CloseAllWorkbooks(MemberCall& call, ApplicationContext& application) {
  auto workbooks = application.documents.Workbooks();
  if (application.state.displayAlerts) {
    // Checks every workbook before the first one closes, so a refusal leaves the whole set open.
    for (const auto& workbook : workbooks)
      if (!workbook->Saved()) return RefuseUnsaved(call, *workbook);
  }
  for (const auto& workbook : workbooks) application.documents.Close(*workbook);
  return S_OK;
}

}  // namespace model
