#include "workbooks_object.h"

#include "argument_values.h"
#include "closing.h"
#include "enumerator_object.h"
#include "opening.h"
#include "workbook_object.h"

namespace model {

namespace {

constexpr Parameter kAddParameters[] = {Optional("Template")};
// The template of a workbook with one worksheet.
constexpr int32_t kWorksheetTemplate = -4167;  // xlWBATWorksheet
constexpr Parameter kItemParameters[] = {Required("Index")};

constexpr Member<WorkbooksObject> kTable[] = {
    {{"Add", dispid::kAdd, kMethod, kAddParameters, VT_DISPATCH}, &WorkbooksObject::Add},
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &WorkbooksObject::GetCount},
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &WorkbooksObject::GetItem},
    {{"Open", dispid::kOpen, kMethod, kOpenParameters, VT_DISPATCH}, &WorkbooksObject::Open},
    {{"_Default", kDefaultMember, kGet, kItemParameters, VT_DISPATCH}, &WorkbooksObject::GetItem},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &WorkbooksObject::NewEnum},
    {{"Close", dispid::kClose, kMethod, {}, VT_EMPTY}, &WorkbooksObject::Close},
};

}  // namespace

const std::span<const Member<WorkbooksObject>> WorkbooksObject::kMembers = kTable;

// A new workbook has SheetsInNewWorkbook sheets; of the templates only the
// one-worksheet workbook is made, since the server reads no template files.
HRESULT WorkbooksObject::Add(MemberCall& call) {
  int32_t sheets = Application().state.sheetsInNewWorkbook;
  if (call.Given(0)) {
    int32_t kind = 0;
    if (IsText(call.Argument(0)) || FAILED(ReadInteger(call.Argument(0), kind)) || kind != kWorksheetTemplate) {
      call.Raise(u"Workbooks.Add makes no workbook from a template file; it takes xlWBATWorksheet (-4167) or nothing.");
      return call.BlameArgument(0, DISP_E_EXCEPTION);
    }
    sheets = 1;
  }
  auto workbook = Application().documents.AddWorkbook(CurrentClient(), sheets);
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), workbook));
}

HRESULT WorkbooksObject::Open(MemberCall& call) {
  std::shared_ptr<Workbook> opened;
  if (HRESULT hr = OpenWorkbookFile(call, Application().server->settings, Application().documents, CurrentClient(), opened);
      FAILED(hr))
    return hr;
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), opened));
}

HRESULT WorkbooksObject::Close(MemberCall& call) { return CloseAllWorkbooks(call, Application()); }

HRESULT WorkbooksObject::GetCount(MemberCall& call) {
  return call.ReturnInteger(static_cast<int32_t>(Application().documents.Workbooks().size()));
}

HRESULT WorkbooksObject::GetItem(MemberCall& call) {
  const auto& workbooks = Application().documents.Workbooks();
  std::vector<std::u16string> names;
  for (const auto& workbook : workbooks) names.push_back(workbook->Name());
  std::size_t position = 0;
  if (HRESULT hr = call.ReadItem(0, names, position); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), workbooks[position]));
}

HRESULT WorkbooksObject::NewEnum(MemberCall& call) {
  std::vector<std::weak_ptr<Workbook>> workbooks(Application().documents.Workbooks().begin(),
                                                 Application().documents.Workbooks().end());
  std::size_t count = workbooks.size();
  auto item = [application = SharedApplication(), workbooks = std::move(workbooks)](std::size_t i) {
    auto workbook = workbooks[i].lock();
    return workbook ? MakeObject<WorkbookObject>(application, workbook) : ComPtr<IDispatch>();
  };
  return call.ReturnUnknown(MakeEnumerator(Application().server->lifetime, {count, item}));
}

}  // namespace model
