#include "application_object.h"

#include "argument_values.h"
#include "window_object.h"
#include "workbook_object.h"
#include "workbooks_object.h"
#include "worksheet_object.h"

namespace model {

namespace {

constexpr Parameter kInchesParameters[] = {Required("Inches", VT_R8)};
constexpr Parameter kCentimetersParameters[] = {Required("Centimeters", VT_R8)};

constexpr Member<ApplicationObject> kTable[] = {
    {{"Visible", dispid::kVisible, kGet, {}, VT_BOOL}, &ApplicationObject::GetVisible},
    {{"Visible", dispid::kVisible, kPut, {}, VT_BOOL}, &ApplicationObject::PutVisible},
    {{"Workbooks", dispid::kWorkbooks, kGet, {}, VT_DISPATCH}, &ApplicationObject::GetWorkbooks},
    {{"ActiveWindow", dispid::kActiveWindow, kGet, {}, VT_DISPATCH}, &ApplicationObject::GetActiveWindow},
    {{"ActiveWorkbook", dispid::kActiveWorkbook, kGet, {}, VT_DISPATCH}, &ApplicationObject::GetActiveWorkbook},
    {{"ActiveSheet", dispid::kActiveSheet, kGet, {}, VT_DISPATCH}, &ApplicationObject::GetActiveSheet},
    {{"Quit", dispid::kQuit, kMethod, {}, VT_EMPTY}, &ApplicationObject::Quit},
    {{"Name", dispid::kName, kGet, {}, VT_BSTR}, &ApplicationObject::GetName},
    {{"InchesToPoints", dispid::kInchesToPoints, kMethod, kInchesParameters, VT_R8}, &ApplicationObject::InchesToPoints},
    {{"CentimetersToPoints", dispid::kCentimetersToPoints, kMethod, kCentimetersParameters, VT_R8},
     &ApplicationObject::CentimetersToPoints},
    {{"_Default", kDefaultMember, kGet, {}, VT_BSTR}, &ApplicationObject::GetName},
    {{"Calculation", dispid::kCalculation, kGet, {}, VT_I4}, &ApplicationObject::GetCalculation},
    {{"Calculation", dispid::kCalculation, kPut, {}, VT_I4}, &ApplicationObject::PutCalculation},
    {{"Calculate", dispid::kCalculate, kMethod, {}, VT_EMPTY}, &ApplicationObject::Calculate},
};

// XlCalculation
constexpr int32_t kCalculationAutomatic = -4105;
constexpr int32_t kCalculationManual = -4135;

void CalculateAll(const Documents& documents) {
  for (const auto& workbook : documents.Workbooks()) workbook->Calculation().Recalculate();
}

}  // namespace

const std::span<const Member<ApplicationObject>> ApplicationObject::kMembers = kTable;

HRESULT ApplicationObject::GetVisible(MemberCall& call) { return call.ReturnBoolean(Application().documents.visible); }

HRESULT ApplicationObject::PutVisible(MemberCall& call) {
  bool visible = false;
  if (HRESULT hr = call.ReadValueBoolean(visible); FAILED(hr)) return hr;
  Application().documents.visible = visible;
  return S_OK;
}

HRESULT ApplicationObject::GetWorkbooks(MemberCall& call) {
  return call.ReturnObject(MakeObject<WorkbooksObject>(SharedApplication()));
}

// With no workbook open, the active objects are Nothing: a null VT_DISPATCH.
HRESULT ApplicationObject::GetActiveWindow(MemberCall& call) {
  auto workbook = Application().documents.Active();
  return call.ReturnObject(workbook ? MakeObject<WindowObject>(SharedApplication(), workbook) : ComPtr<IDispatch>());
}

HRESULT ApplicationObject::GetActiveWorkbook(MemberCall& call) {
  auto workbook = Application().documents.Active();
  return call.ReturnObject(workbook ? MakeObject<WorkbookObject>(SharedApplication(), workbook)
                                    : ComPtr<IDispatch>());
}

HRESULT ApplicationObject::GetActiveSheet(MemberCall& call) {
  auto workbook = Application().documents.Active();
  return call.ReturnObject(workbook ? MakeObject<WorksheetObject>(SharedApplication(), workbook->ActiveSheet())
                                    : ComPtr<IDispatch>());
}

HRESULT ApplicationObject::Quit(MemberCall&) {
  Application().documents.CloseOwnedBy(CurrentClient());
  Application().server->lifetime->NoteQuit();
  return S_OK;
}

HRESULT ApplicationObject::GetName(MemberCall& call) { return call.ReturnText(kApplicationName); }

// 72 points an inch, 2.54 centimetres an inch.
HRESULT ApplicationObject::InchesToPoints(MemberCall& call) {
  double inches = 0;
  if (HRESULT hr = call.ReadNumber(0, inches); FAILED(hr)) return hr;
  return call.ReturnNumber(inches * 72);
}

HRESULT ApplicationObject::CentimetersToPoints(MemberCall& call) {
  double centimetres = 0;
  if (HRESULT hr = call.ReadNumber(0, centimetres); FAILED(hr)) return hr;
  return call.ReturnNumber(centimetres * 72 / 2.54);
}

HRESULT ApplicationObject::GetCalculation(MemberCall& call) {
  return call.ReturnInteger(Application().automaticCalculation ? kCalculationAutomatic : kCalculationManual);
}

// Turning automatic calculation on calculates what changed while it was off.
HRESULT ApplicationObject::PutCalculation(MemberCall& call) {
  int32_t mode = 0;
  if (HRESULT hr = model::ReadInteger(call.Value(), mode); FAILED(hr)) return call.Blame(0, hr);
  if (mode != kCalculationAutomatic && mode != kCalculationManual)
    return call.Raise(u"Unable to set the Calculation property of the Application class");
  Application().automaticCalculation = mode == kCalculationAutomatic;
  if (Application().automaticCalculation) CalculateAll(Application().documents);
  return S_OK;
}

HRESULT ApplicationObject::Calculate(MemberCall&) {
  CalculateAll(Application().documents);
  return S_OK;
}

}  // namespace model
