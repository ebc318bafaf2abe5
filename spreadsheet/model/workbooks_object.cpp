#include "workbooks_object.h"

#include "enumerator_object.h"
#include "opening.h"
#include "workbook_object.h"

namespace model {

namespace {

constexpr Parameter kAddParameters[] = {Optional("Template")};
constexpr Parameter kItemParameters[] = {Required("Index")};

constexpr Member<WorkbooksObject> kTable[] = {
    {{"Add", dispid::kAdd, kMethod, kAddParameters, VT_DISPATCH}, &WorkbooksObject::Add},
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &WorkbooksObject::GetCount},
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &WorkbooksObject::GetItem},
    {{"Open", dispid::kOpen, kMethod, kOpenParameters, VT_DISPATCH}, &WorkbooksObject::Open},
    {{"_Default", kDefaultMember, kGet, kItemParameters, VT_DISPATCH}, &WorkbooksObject::GetItem},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &WorkbooksObject::NewEnum},
};

}  // namespace

const std::span<const Member<WorkbooksObject>> WorkbooksObject::kMembers = kTable;

HRESULT WorkbooksObject::Add(MemberCall& call) {
  if (HRESULT hr = call.RefuseGivenFrom(0); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), Application().documents.AddWorkbook(CurrentClient())));
}

HRESULT WorkbooksObject::Open(MemberCall& call) {
  std::shared_ptr<Workbook> opened;
  if (HRESULT hr = OpenWorkbookFile(call, Application().server->settings, Application().documents, CurrentClient(), opened);
      FAILED(hr))
    return hr;
  return call.ReturnObject(MakeObject<WorkbookObject>(SharedApplication(), opened));
}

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
