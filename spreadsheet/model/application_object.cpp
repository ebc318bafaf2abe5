/*
 * Answers the Application members a client calls: kTable ties each name and dispid to a handler,
 * which reads its arguments from a MemberCall and replies through it. The handlers work on the
 * ApplicationContext they share with the objects they make, which holds the documents, the state
 * and the calculation switch. Cells, Range, Rows and Columns go through ActiveSheetFor and raise
 * an error when no workbook is open, while ActiveWorkbook, ActiveSheet, ActiveCell, ActiveWindow
 * and Selection give Nothing. The context points back at its Application object, so that
 * ApplicationOf can give the same one out again.
 */
#include "application_object.h"

#include <system_error>

#include "argument_values.h"
#include "program_folder.h"
#include "range_object.h"
#include "window_object.h"
#include "workbook_object.h"
#include "workbooks_object.h"
#include "worksheet_function_object.h"
#include "worksheet_object.h"
#include "worksheets_object.h"

namespace model {

namespace {

constexpr Parameter kInchesParameters[] = {Required("Inches", VT_R8)};
constexpr Parameter kCentimetersParameters[] = {Required("Centimeters", VT_R8)};

using Object = ApplicationObject;

// The macro name and 30 arguments. Even the name is optional here, so leaving it out is dealt with
// in Run, which asks Given(0) before reading it.
constexpr Parameter kRunParameters[] = {
    Optional("Macro"),  Optional("Arg1"),  Optional("Arg2"),  Optional("Arg3"),  Optional("Arg4"),  Optional("Arg5"),
    Optional("Arg6"),   Optional("Arg7"),  Optional("Arg8"),  Optional("Arg9"),  Optional("Arg10"), Optional("Arg11"),
    Optional("Arg12"),  Optional("Arg13"), Optional("Arg14"), Optional("Arg15"), Optional("Arg16"), Optional("Arg17"),
    Optional("Arg18"),  Optional("Arg19"), Optional("Arg20"), Optional("Arg21"), Optional("Arg22"), Optional("Arg23"),
    Optional("Arg24"),  Optional("Arg25"), Optional("Arg26"), Optional("Arg27"), Optional("Arg28"), Optional("Arg29"),
    Optional("Arg30")};

constexpr Parameter kGetOpenFilenameParameters[] = {Optional("FileFilter"), Optional("FilterIndex"), Optional("Title"),
                                                    Optional("ButtonText"), Optional("MultiSelect")};
constexpr Parameter kGetSaveAsFilenameParameters[] = {Optional("InitialFilename"), Optional("FileFilter"),
                                                      Optional("FilterIndex"), Optional("Title"), Optional("ButtonText")};

// A property that can be read and written has two rows with one dispid, kGet and kPut; a kGet row
// without a partner is read only. VT_VARIANT stands where more than one kind of value passes:
// StatusBar is False or a text, and PutCaption tells VT_EMPTY from a text. Some names share a
// handler: Sheets with Worksheets, Parent with Application, _Default with Name.
constexpr Member<Object> kTable[] = {
    {{"Visible", dispid::kVisible, kGet, {}, VT_BOOL}, &Object::GetFlag<&ApplicationState::visible>},
    {{"Visible", dispid::kVisible, kPut, {}, VT_BOOL}, &Object::PutFlag<&ApplicationState::visible>},
    {{"DisplayAlerts", dispid::kDisplayAlerts, kGet, {}, VT_BOOL}, &Object::GetFlag<&ApplicationState::displayAlerts>},
    {{"DisplayAlerts", dispid::kDisplayAlerts, kPut, {}, VT_BOOL}, &Object::PutFlag<&ApplicationState::displayAlerts>},
    {{"ScreenUpdating", dispid::kScreenUpdating, kGet, {}, VT_BOOL},
     &Object::GetFlag<&ApplicationState::screenUpdating>},
    {{"ScreenUpdating", dispid::kScreenUpdating, kPut, {}, VT_BOOL},
     &Object::PutFlag<&ApplicationState::screenUpdating>},
    {{"Interactive", dispid::kInteractive, kGet, {}, VT_BOOL}, &Object::GetFlag<&ApplicationState::interactive>},
    {{"Interactive", dispid::kInteractive, kPut, {}, VT_BOOL}, &Object::PutFlag<&ApplicationState::interactive>},
    {{"UserControl", dispid::kUserControl, kGet, {}, VT_BOOL}, &Object::GetUserControl},
    {{"UserControl", dispid::kUserControl, kPut, {}, VT_BOOL}, &Object::PutFlag<&ApplicationState::userControl>},
    {{"EnableEvents", dispid::kEnableEvents, kGet, {}, VT_BOOL}, &Object::GetFlag<&ApplicationState::enableEvents>},
    {{"EnableEvents", dispid::kEnableEvents, kPut, {}, VT_BOOL}, &Object::PutFlag<&ApplicationState::enableEvents>},
    {{"SheetsInNewWorkbook", dispid::kSheetsInNewWorkbook, kGet, {}, VT_I4}, &Object::GetSheetsInNewWorkbook},
    {{"SheetsInNewWorkbook", dispid::kSheetsInNewWorkbook, kPut, {}, VT_I4}, &Object::PutSheetsInNewWorkbook},
    {{"Version", dispid::kVersion, kGet, {}, VT_BSTR}, &Object::GetVersion},
    {{"Name", dispid::kName, kGet, {}, VT_BSTR}, &Object::GetName},
    {{"_Default", kDefaultMember, kGet, {}, VT_BSTR}, &Object::GetName},
    {{"Application", dispid::kApplication, kGet, {}, VT_DISPATCH}, &Object::GetApplication},
    {{"Parent", dispid::kParent, kGet, {}, VT_DISPATCH}, &Object::GetApplication},
    {{"Workbooks", dispid::kWorkbooks, kGet, {}, VT_DISPATCH}, &Object::GetWorkbooks},
    {{"Worksheets", dispid::kWorksheets, kGet, {}, VT_DISPATCH}, &Object::GetWorksheets},
    {{"Sheets", dispid::kSheets, kGet, {}, VT_DISPATCH}, &Object::GetWorksheets},
    {{"ActiveWorkbook", dispid::kActiveWorkbook, kGet, {}, VT_DISPATCH}, &Object::GetActiveWorkbook},
    {{"ActiveSheet", dispid::kActiveSheet, kGet, {}, VT_DISPATCH}, &Object::GetActiveSheet},
    {{"ActiveCell", dispid::kActiveCell, kGet, {}, VT_DISPATCH}, &Object::GetActiveCell},
    {{"ActiveWindow", dispid::kActiveWindow, kGet, {}, VT_DISPATCH}, &Object::GetActiveWindow},
    {{"Selection", dispid::kSelection, kGet, {}, VT_DISPATCH}, &Object::GetSelection},
    {{"Cells", dispid::kCells, kGet, {}, VT_DISPATCH}, &Object::GetCells},
    {{"Range", dispid::kRange, kGet, kRangeParameters, VT_DISPATCH}, &Object::GetRange},
    {{"Rows", dispid::kRows, kGet, {}, VT_DISPATCH}, &Object::GetRows},
    {{"Columns", dispid::kColumns, kGet, {}, VT_DISPATCH}, &Object::GetColumns},
    {{"StatusBar", dispid::kStatusBar, kGet, {}, VT_VARIANT}, &Object::GetStatusBar},
    {{"StatusBar", dispid::kStatusBar, kPut, {}, VT_VARIANT}, &Object::PutStatusBar},
    {{"Caption", dispid::kCaption, kGet, {}, VT_BSTR}, &Object::GetCaption},
    {{"Caption", dispid::kCaption, kPut, {}, VT_VARIANT}, &Object::PutCaption},
    {{"DefaultFilePath", dispid::kDefaultFilePath, kGet, {}, VT_BSTR}, &Object::GetDefaultFilePath},
    {{"DefaultFilePath", dispid::kDefaultFilePath, kPut, {}, VT_BSTR}, &Object::PutDefaultFilePath},
    {{"Path", dispid::kPath, kGet, {}, VT_BSTR}, &Object::GetPath},
    {{"Run", dispid::kRun, kMethod, kRunParameters, VT_VARIANT}, &Object::Run},
    {{"GetOpenFilename", dispid::kGetOpenFilename, kMethod, kGetOpenFilenameParameters, VT_VARIANT},
     &Object::GetOpenFilename},
    {{"GetSaveAsFilename", dispid::kGetSaveAsFilename, kMethod, kGetSaveAsFilenameParameters, VT_VARIANT},
     &Object::GetSaveAsFilename},
    {{"Quit", dispid::kQuit, kMethod, {}, VT_EMPTY}, &Object::Quit},
    {{"InchesToPoints", dispid::kInchesToPoints, kMethod, kInchesParameters, VT_R8}, &Object::InchesToPoints},
    {{"CentimetersToPoints", dispid::kCentimetersToPoints, kMethod, kCentimetersParameters, VT_R8},
     &Object::CentimetersToPoints},
    {{"Calculation", dispid::kCalculation, kGet, {}, VT_I4}, &Object::GetCalculation},
    {{"Calculation", dispid::kCalculation, kPut, {}, VT_I4}, &Object::PutCalculation},
    {{"Calculate", dispid::kCalculate, kMethod, {}, VT_EMPTY}, &Object::Calculate},
    {{"WorksheetFunction", dispid::kWorksheetFunction, kGet, {}, VT_DISPATCH}, &Object::GetWorksheetFunction},
};

// XlCalculation
constexpr int32_t kCalculationAutomatic = -4105;
constexpr int32_t kCalculationManual = -4135;

// Each workbook recalculates through its own Calculation(). Both the Calculate method and a switch
// to automatic calculation end here.
void CalculateAll(const Documents& documents) {
  for (const auto& workbook : documents.Workbooks()) workbook->Calculation().Recalculate();
}

// Nothing, for an active object when no workbook is open: a null VT_DISPATCH.
HRESULT ReturnNothing(MemberCall& call) { return call.ReturnObject(ComPtr<IDispatch>()); }

}  // namespace

// A view of kTable, not a copy; the table is static, so the view stays valid.
const std::span<const Member<ApplicationObject>> ApplicationObject::kMembers = kTable;

ApplicationObject::ApplicationObject(std::shared_ptr<ApplicationContext> application)
    : DispatchObject(std::move(application)) {
  // A plain pointer that holds no reference, so the context does not keep this object alive and
  // the destructor has to clear it. A later Application object on the same context takes this
  // one's place.
  Application().object = this;
}

ApplicationObject::~ApplicationObject() {
  // Only the object the context points at clears the pointer; if a newer one has registered itself
  // since, its entry must stay.
  if (Application().object == this) Application().object = nullptr;
}

ComPtr<IDispatch> ApplicationOf(const std::shared_ptr<ApplicationContext>& application) {
  // An object that is alive is given out again, which keeps its identity for the client. Only
  // without one is a new object made, and its constructor registers it for the next caller.
  if (application->object != nullptr) return ComPtr<IDispatch>::Share(application->object);
  return MakeObject<ApplicationObject>(application);
}

std::shared_ptr<Sheet> ApplicationObject::ActiveSheetFor(MemberCall& call, std::u16string_view member) {
  auto workbook = Application().documents.Active();
  // The error text is put on the call here, so a caller that gets null has only to return
  // DISP_E_EXCEPTION.
  if (!workbook) call.Raise(u"Method '" + std::u16string(member) + u"' of object '_Application' failed");
  return workbook ? workbook->ActiveSheet() : nullptr;
}

// An application a script created is the user's once it is shown.
HRESULT ApplicationObject::GetUserControl(MemberCall& call) {
  // The put writes userControl alone, so after UserControl = False a visible application still
  // reads True.
  const ApplicationState& state = Application().state;
  return call.ReturnBoolean(state.userControl || state.visible);
}

HRESULT ApplicationObject::GetSheetsInNewWorkbook(MemberCall& call) {
  return call.ReturnInteger(Application().state.sheetsInNewWorkbook);
}

HRESULT ApplicationObject::PutSheetsInNewWorkbook(MemberCall& call) {
  int32_t count = 0;
  // The conversion rounds half to even, so 2.5 is taken as 2. A value that does not convert is
  // blamed on argument 0, the value being put.
  if (HRESULT hr = ReadInteger(call.Value(), count); FAILED(hr)) return call.Blame(0, hr);
  // An empty value converts to 0 and is refused here. The state is written only after both checks,
  // so a refused put leaves the old count.
  if (count < kMinSheetsInNewWorkbook || count > kMaxSheetsInNewWorkbook)
    return call.Raise(u"The number must be between 1 and 255.");
  Application().state.sheetsInNewWorkbook = count;
  return S_OK;
}

HRESULT ApplicationObject::GetVersion(MemberCall& call) { return call.ReturnText(u"8.0"); }

HRESULT ApplicationObject::GetName(MemberCall& call) { return call.ReturnText(kApplicationName); }

// Answers Parent as well, the Application being its own parent. It goes through ApplicationOf so
// that these two and the other objects agree on which instance they name.
HRESULT ApplicationObject::GetApplication(MemberCall& call) { return call.ReturnObject(ApplicationOf(SharedApplication())); }

HRESULT ApplicationObject::GetWorksheetFunction(MemberCall& call) {
  return call.ReturnObject(MakeObject<WorksheetFunctionObject>(SharedApplication()));
}

HRESULT ApplicationObject::GetWorkbooks(MemberCall& call) {
  // A new wrapper for each call; the workbooks themselves live in the shared context, so it does
  // not matter which wrapper a client keeps.
  return call.ReturnObject(MakeObject<WorkbooksObject>(SharedApplication()));
}

HRESULT ApplicationObject::GetWorksheets(MemberCall& call) {
  auto workbook = Application().documents.Active();
  // An error rather than Nothing: the collection is built on a workbook, and without an active one
  // there is none to give.
  if (!workbook) return call.Raise(u"Method 'Worksheets' of object '_Application' failed");
  return call.ReturnObject(MakeObject<WorksheetsObject>(SharedApplication(), workbook));
}

HRESULT ApplicationObject::GetActiveWorkbook(MemberCall& call) {
  auto workbook = Application().documents.Active();
  // Nothing instead of an error lets a script ask whether a workbook is open.
  if (!workbook) return ReturnNothing(call);
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), workbook));
}

HRESULT ApplicationObject::GetActiveSheet(MemberCall& call) {
  auto workbook = Application().documents.Active();
  if (!workbook) return ReturnNothing(call);
  return call.ReturnObject(MakeObject<WorksheetObject>(SharedApplication(), workbook->ActiveSheet()));
}

HRESULT ApplicationObject::GetActiveCell(MemberCall& call) {
  auto workbook = Application().documents.Active();
  if (!workbook) return ReturnNothing(call);
  auto sheet = workbook->ActiveSheet();
  // The sheet is fetched once, so that the range and the active cell it is made from belong to the
  // same sheet.
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, sheet->activeCell));
}

HRESULT ApplicationObject::GetActiveWindow(MemberCall& call) {
  auto workbook = Application().documents.Active();
  if (!workbook) return ReturnNothing(call);
  // The window is made from its workbook alone; no separate window record is looked up.
  return call.ReturnObject(MakeObject<WindowObject>(SharedApplication(), workbook));
}

HRESULT ApplicationObject::GetSelection(MemberCall& call) {
  auto workbook = Application().documents.Active();
  if (!workbook) return ReturnNothing(call);
  auto sheet = workbook->ActiveSheet();
  // Built as ActiveCell is, from the sheet's selection in place of its active cell, so Selection
  // is a range here.
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, sheet->selection));
}

HRESULT ApplicationObject::GetCells(MemberCall& call) {
  auto sheet = ActiveSheetFor(call, u"Cells");
  if (!sheet) return DISP_E_EXCEPTION;
  // Cells takes no arguments of its own in kTable; it gives the whole sheet as one range.
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::WholeSheet()));
}

HRESULT ApplicationObject::GetRange(MemberCall& call) {
  auto sheet = ActiveSheetFor(call, u"Range");
  if (!sheet) return DISP_E_EXCEPTION;
  CellArea area;
  // A failure is returned as it came, and the area is used only after the arguments were read.
  if (HRESULT hr = ReadRangeArguments(call, sheet, area, true); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, area));
}

HRESULT ApplicationObject::GetRows(MemberCall& call) {
  auto sheet = ActiveSheetFor(call, u"Rows");
  if (!sheet) return DISP_E_EXCEPTION;
  // The same area as Cells; only Along::kRows sets this range apart, as Along::kColumns does for
  // Columns.
  return call.ReturnObject(MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::WholeSheet(), Along::kRows));
}

HRESULT ApplicationObject::GetColumns(MemberCall& call) {
  auto sheet = ActiveSheetFor(call, u"Columns");
  if (!sheet) return DISP_E_EXCEPTION;
  return call.ReturnObject(
      MakeObject<RangeObject>(SharedApplication(), sheet, CellArea::WholeSheet(), Along::kColumns));
}

// False while the application shows its own messages, the text a client put otherwise.
HRESULT ApplicationObject::GetStatusBar(MemberCall& call) {
  const auto& text = Application().state.statusBar;
  return text ? call.ReturnText(*text) : call.ReturnBoolean(false);
}

// False gives the status bar back to the application; any other value is shown as its text.
HRESULT ApplicationObject::PutStatusBar(MemberCall& call) {
  const VARIANT& value = call.Value();
  bool isFalse = false;
  // Despite its name, isFalse receives the boolean that was put, so the branch is taken when it
  // reads as False. The type is tested first, since a number 0 or a text would convert to a
  // boolean too and must be shown as text.
  if (value.vt == VT_BOOL && SUCCEEDED(ReadBoolean(value, isFalse)) && !isFalse) {
    Application().state.statusBar.reset();
    return S_OK;
  }
  std::u16string text;
  // True gets no special treatment and is kept as its text. An empty text is kept as well, so
  // StatusBar then reads as an empty text and not as False.
  if (HRESULT hr = ReadText(value, text); FAILED(hr)) return call.Blame(0, hr);
  Application().state.statusBar = std::move(text);
  return S_OK;
}

HRESULT ApplicationObject::GetCaption(MemberCall& call) {
  // The name is a fallback for reading only and is not stored, so the caption counts as unset
  // until a client puts one.
  return call.ReturnText(Application().state.caption.value_or(std::u16string(kApplicationName)));
}

// Empty gives the caption back to the application.
HRESULT ApplicationObject::PutCaption(MemberCall& call) {
  // Only VT_EMPTY resets the caption; an empty text is a caption like any other and reads back
  // empty.
  if (call.Value().vt == VT_EMPTY) {
    Application().state.caption.reset();
    return S_OK;
  }
  std::u16string text;
  if (HRESULT hr = ReadText(call.Value(), text); FAILED(hr)) return call.Blame(0, hr);
  Application().state.caption = std::move(text);
  return S_OK;
}

HRESULT ApplicationObject::GetDefaultFilePath(MemberCall& call) {
  return call.ReturnText(Application().state.defaultFilePath.u16string());
}

// A folder that exists; a relative one counts from the working folder.
HRESULT ApplicationObject::PutDefaultFilePath(MemberCall& call) {
  std::u16string name;
  if (HRESULT hr = ReadText(call.Value(), name); FAILED(hr)) return call.Blame(0, hr);
  // Joining paths keeps an absolute name as it is, since it replaces the left side: with the
  // working folder /srv/work, "in" gives /srv/work/in and "/data" gives /data.
  std::filesystem::path folder = Application().server->settings.workingFolder / std::filesystem::path(name);
  std::error_code unknown;
  // The empty name is tested apart because joined to the working folder it would name that folder
  // and pass. With an error code is_directory does not throw; a path that cannot be examined
  // counts as no folder.
  if (name.empty() || !std::filesystem::is_directory(folder, unknown))
    return call.Raise(u"\"" + name + u"\" is not a folder.");
  // Normalised by its text alone, so /srv/work/a/../in is kept as /srv/work/in. What is stored is
  // the joined path, not the relative name the client gave.
  Application().state.defaultFilePath = folder.lexically_normal();
  return S_OK;
}

HRESULT ApplicationObject::GetPath(MemberCall& call) { return call.ReturnText(ProgramFolder().u16string()); }

// The server keeps no macros, so every one is missing.
HRESULT ApplicationObject::Run(MemberCall& call) {
  std::u16string macro;
  // The name is read only for the message. Without one the message holds an empty name, and the
  // arguments after it are not looked at.
  if (call.Given(0))
    if (HRESULT hr = call.ReadText(0, macro); FAILED(hr)) return hr;
  return call.Raise(u"Cannot run the macro '" + macro +
                    u"'. The macro may not be available in this workbook or all macros may be disabled.");
}

HRESULT ApplicationObject::Quit(MemberCall&) {
  // Closes what the calling client owns, not all the documents, so that one client's Quit leaves
  // the workbooks of others open. The lifetime is told afterwards, when those workbooks have been
  // dealt with.
  Application().documents.CloseOwnedBy(CurrentClient());
  Application().server->lifetime->NoteQuit();
  return S_OK;
}

// 72 points an inch, 2.54 centimetres an inch.
HRESULT ApplicationObject::InchesToPoints(MemberCall& call) {
  double inches = 0;
  if (HRESULT hr = call.ReadNumber(0, inches); FAILED(hr)) return hr;
  // 1.5 inches give 108 points.
  return call.ReturnNumber(inches * 72);
}

HRESULT ApplicationObject::CentimetersToPoints(MemberCall& call) {
  double centimetres = 0;
  if (HRESULT hr = call.ReadNumber(0, centimetres); FAILED(hr)) return hr;
  // 5.08 centimetres are 2 inches and give 144 points, up to floating-point rounding.
  return call.ReturnNumber(centimetres * 72 / 2.54);
}

HRESULT ApplicationObject::GetCalculation(MemberCall& call) {
  // The context keeps a boolean, so these two modes are the only ones that can be read back.
  return call.ReturnInteger(Application().automaticCalculation ? kCalculationAutomatic : kCalculationManual);
}

// Turning automatic calculation on calculates what changed while it was off.
HRESULT ApplicationObject::PutCalculation(MemberCall& call) {
  int32_t mode = 0;
  if (HRESULT hr = model::ReadInteger(call.Value(), mode); FAILED(hr)) return call.Blame(0, hr);
  // Checked before the switch is touched, so a refused mode leaves the calculation as it was.
  if (mode != kCalculationAutomatic && mode != kCalculationManual)
    return call.Raise(u"Unable to set the Calculation property of the Application class");
  Application().automaticCalculation = mode == kCalculationAutomatic;
  // Runs on each put of automatic, even if it was already on. Going to manual calculates nothing
  // and leaves the values as they stand.
  if (Application().automaticCalculation) CalculateAll(Application().documents);
  return S_OK;
}

HRESULT ApplicationObject::Calculate(MemberCall&) {
  // Does not look at the calculation mode or change it, so a script in manual mode can calculate
  // when it chooses.
  CalculateAll(Application().documents);
  return S_OK;
}

}  // namespace model
