#include "worksheets_object.h"

#include "enumerator_object.h"
#include "worksheet_object.h"

namespace model {

namespace {

constexpr Parameter kAddParameters[] = {Optional("Before"), Optional("After"), Optional("Count"), Optional("Type")};
constexpr Parameter kItemParameters[] = {Required("Index")};

constexpr Member<WorksheetsObject> kTable[] = {
    {{"Add", dispid::kAdd, kMethod, kAddParameters, VT_DISPATCH}, &WorksheetsObject::Add},
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &WorksheetsObject::GetCount},
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &WorksheetsObject::GetItem},
    {{"_Default", kDefaultMember, kGet, kItemParameters, VT_DISPATCH}, &WorksheetsObject::GetItem},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &WorksheetsObject::NewEnum},
};

}  // namespace

const std::span<const Member<WorksheetsObject>> WorksheetsObject::kMembers = kTable;

HRESULT WorksheetsObject::Add(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  if (HRESULT hr = call.RefuseGivenFrom(0); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<WorksheetObject>(SharedApplication(), workbook->AddSheet()));
}

HRESULT WorksheetsObject::GetCount(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return call.ReturnInteger(static_cast<int32_t>(workbook->Sheets().size()));
}

HRESULT WorksheetsObject::GetItem(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  std::vector<std::u16string> names;
  for (const auto& sheet : workbook->Sheets()) names.push_back(sheet->data.name);
  std::size_t position = 0;
  if (HRESULT hr = call.ReadItem(0, names, position); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<WorksheetObject>(SharedApplication(), workbook->Sheets()[position]));
}

HRESULT WorksheetsObject::NewEnum(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  std::vector<std::weak_ptr<Sheet>> sheets(workbook->Sheets().begin(), workbook->Sheets().end());
  std::size_t count = sheets.size();
  auto item = [application = SharedApplication(), sheets = std::move(sheets)](std::size_t i) {
    auto sheet = sheets[i].lock();
    return sheet ? MakeObject<WorksheetObject>(application, sheet) : ComPtr<IDispatch>();
  };
  return call.ReturnUnknown(MakeEnumerator(Application().server->lifetime, {count, item}));
}

}  // namespace model
