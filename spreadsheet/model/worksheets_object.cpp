#include "worksheets_object.h"

#include "worksheet_object.h"

namespace model {

namespace {

constexpr Member<WorksheetsObject> kTable[] = {
    {{"Add", 0xB5, kMethod, 0, 0}, &WorksheetsObject::Add},
    {{"Count", 0x76, kGet, 0, 0}, &WorksheetsObject::GetCount},
    {{"Item", 0xAA, kGet, 1, 1}, &WorksheetsObject::GetItem},
    {{"_Default", DISPID_VALUE, kGet, 1, 1}, &WorksheetsObject::GetItem},
};

}  // namespace

const std::span<const Member<WorksheetsObject>> WorksheetsObject::kMembers = kTable;

HRESULT WorksheetsObject::Add(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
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

}  // namespace model
