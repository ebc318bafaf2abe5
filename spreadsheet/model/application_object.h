// Application: the object a client creates; its workbooks, the active
// workbook, sheet, window, cell and selection and the cells of the active
// sheet, the switches a script sets (DisplayAlerts, ScreenUpdating, ...),
// the status bar and caption, Run and Quit, calculation and WorksheetFunction.
#pragma once

#include "dispatch_object.h"

namespace model {

class ApplicationObject final : public DispatchObject<ApplicationObject> {
 public:
  explicit ApplicationObject(std::shared_ptr<ApplicationContext> application);
  ~ApplicationObject();

  static const std::span<const Member<ApplicationObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Application";
  std::u16string TraceName() const { return u"Application"; }

  template <bool ApplicationState::*flag>
  HRESULT GetFlag(MemberCall& call) {
    return call.ReturnBoolean(Application().state.*flag);
  }
  template <bool ApplicationState::*flag>
  HRESULT PutFlag(MemberCall& call) {
    return call.ReadValueBoolean(Application().state.*flag);
  }
  HRESULT GetUserControl(MemberCall& call);
  HRESULT GetSheetsInNewWorkbook(MemberCall& call);
  HRESULT PutSheetsInNewWorkbook(MemberCall& call);
  HRESULT GetVersion(MemberCall& call);
  HRESULT GetName(MemberCall& call);
  HRESULT GetApplication(MemberCall& call);
  HRESULT GetWorkbooks(MemberCall& call);
  HRESULT GetWorksheets(MemberCall& call);
  HRESULT GetActiveWorkbook(MemberCall& call);
  HRESULT GetActiveSheet(MemberCall& call);
  HRESULT GetActiveCell(MemberCall& call);
  HRESULT GetActiveWindow(MemberCall& call);
  HRESULT GetSelection(MemberCall& call);
  HRESULT GetCells(MemberCall& call);
  HRESULT GetRange(MemberCall& call);
  HRESULT GetRows(MemberCall& call);
  HRESULT GetColumns(MemberCall& call);
  HRESULT GetStatusBar(MemberCall& call);
  HRESULT PutStatusBar(MemberCall& call);
  HRESULT GetCaption(MemberCall& call);
  HRESULT PutCaption(MemberCall& call);
  HRESULT GetDefaultFilePath(MemberCall& call);
  HRESULT PutDefaultFilePath(MemberCall& call);
  HRESULT GetPath(MemberCall& call);
  HRESULT Run(MemberCall& call);
  // No dialog can be answered on this server: both give False, as a cancelled dialog does
  // (file_dialogs.cpp).
  HRESULT GetOpenFilename(MemberCall& call);
  HRESULT GetSaveAsFilename(MemberCall& call);
  HRESULT Quit(MemberCall& call);
  HRESULT InchesToPoints(MemberCall& call);
  HRESULT CentimetersToPoints(MemberCall& call);
  // xlCalculationAutomatic (-4105) or xlCalculationManual (-4135).
  HRESULT GetCalculation(MemberCall& call);
  HRESULT PutCalculation(MemberCall& call);
  HRESULT Calculate(MemberCall& call);
  HRESULT GetWorksheetFunction(MemberCall& call);

 private:
  // The active sheet; null, and the call answered with the application's
  // error naming `member`, when no workbook is open.
  std::shared_ptr<Sheet> ActiveSheetFor(MemberCall& call, std::u16string_view member);
};

// The application the objects of `application` belong to: the one a client
// holds, so that xl.Workbooks(1).Application Is xl.
ComPtr<IDispatch> ApplicationOf(const std::shared_ptr<ApplicationContext>& application);

}  // namespace model
