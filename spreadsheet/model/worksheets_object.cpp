/*
 * Lets a script count, look up, walk through and add the sheets of a workbook. Each member locks
 * the workbook first and raises an error if it is closed. Add settles the position and checks
 * Count and Type before it makes the first sheet, so a call refused for its arguments adds
 * nothing. Lookups read the current list of sheets, while an enumerator works from a copy taken
 * when it was made.
 */
#include "worksheets_object.h"

#include "argument_values.h"
#include "enumerator_object.h"
#include "object_arguments.h"
#include "worksheet_object.h"

namespace model {

namespace {

constexpr Parameter kAddParameters[] = {Optional("Before"), Optional("After"), Optional("Count"), Optional("Type")};
constexpr Parameter kItemParameters[] = {Required("Index")};

// The sheet type Add makes.
constexpr int32_t kWorksheetType = -4167;  // xlWorksheet
// The most sheets one Add makes.
constexpr int32_t kMostAddedAtOnce = 255;

// Item and _Default share a handler, so Worksheets(1) and Worksheets.Item(1) give the same sheet.
constexpr Member<WorksheetsObject> kTable[] = {
    {{"Add", dispid::kAdd, kMethod, kAddParameters, VT_DISPATCH}, &WorksheetsObject::Add},
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &WorksheetsObject::GetCount},
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &WorksheetsObject::GetItem},
    {{"_Default", kDefaultMember, kGet, kItemParameters, VT_DISPATCH}, &WorksheetsObject::GetItem},
    {{"_NewEnum", kNewEnum, kMethod, {}, VT_UNKNOWN}, &WorksheetsObject::NewEnum},
};

}  // namespace

const std::span<const Member<WorksheetsObject>> WorksheetsObject::kMembers = kTable;

// Where Before or After (the k-th argument) puts new sheets: before the sheet
// it names, or after it.
HRESULT WorksheetsObject::ReadPlace(MemberCall& call, unsigned k, const Workbook& workbook, std::size_t& place) {
  ComPtr<WorksheetObject> sheet = ObjectArgument<WorksheetObject>(call.Argument(k));
  auto open = sheet ? sheet->OpenSheet() : nullptr;
  // The number of sheets doubles as the sign for no position: it stands for an argument that is no
  // sheet, a deleted sheet, or one of another workbook.
  place = open ? workbook.PositionOf(*open) : workbook.Sheets().size();
  if (place == workbook.Sheets().size()) {
    call.Raise(u"Before and After take a sheet of this workbook.");
    return call.BlameArgument(k, DISP_E_EXCEPTION);
  }
  // k is 1 for After, so a sheet at position 2 gives 3. This must follow the check above, because
  // After the last sheet rightly gives the number of sheets.
  if (k == 1) ++place;
  return S_OK;
}

// Count sheets go before Before, after After, or before the active sheet,
// in the order they are made; the first of them becomes active and is the result.
HRESULT WorksheetsObject::Add(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  if (call.Given(0) && call.Given(1)) {
    call.Raise(u"Add takes Before or After, not both.");
    return call.BlameArgument(1, DISP_E_EXCEPTION);
  }
  // The default place, before the active sheet; ReadPlace overwrites it when Before or After is
  // given.
  std::size_t place = workbook->PositionOf(*workbook->ActiveSheet());
  for (unsigned k : {0u, 1u})
    if (call.Given(k))
      if (HRESULT hr = ReadPlace(call, k, *workbook, place); FAILED(hr)) return hr;
  int32_t count = 1;
  if (call.Given(2))
    if (HRESULT hr = call.ReadIndex(2, 1, kMostAddedAtOnce, count); FAILED(hr)) return hr;
  if (call.Given(3)) {
    int32_t type = 0;
    if (FAILED(ReadInteger(call.Argument(3), type)) || type != kWorksheetType) {
      call.Raise(u"Add makes worksheets only: Type is xlWorksheet (-4167).");
      return call.BlameArgument(3, DISP_E_EXCEPTION);
    }
  }
  std::shared_ptr<Sheet> first;
  for (int32_t i = 0; i < count; ++i) {
    // Adding i keeps the new sheets in the order they are made: place 2 and count 3 fill positions
    // 2, 3 and 4.
    auto sheet = workbook->AddSheetAt(place + static_cast<std::size_t>(i));
    if (!first) first = sheet;
  }
  // Count is at least 1, so there is a first sheet here.
  workbook->Activate(*first);
  return call.ReturnObject(MakeObject<WorksheetObject>(SharedApplication(), first));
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
  // The position counts from 0, unlike a script's index, and so indexes the list directly.
  if (HRESULT hr = call.ReadItem(0, names, position); FAILED(hr)) return hr;
  return call.ReturnObject(MakeObject<WorksheetObject>(SharedApplication(), workbook->Sheets()[position]));
}

HRESULT WorksheetsObject::NewEnum(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  // Weak pointers let sheets be deleted during a loop without the enumerator keeping them alive.
  // The count stays fixed, and a sheet that no longer exists comes out as a null object.
  std::vector<std::weak_ptr<Sheet>> sheets(workbook->Sheets().begin(), workbook->Sheets().end());
  std::size_t count = sheets.size();
  auto item = [application = SharedApplication(), sheets = std::move(sheets)](std::size_t i) {
    auto sheet = sheets[i].lock();
    return sheet ? MakeObject<WorksheetObject>(application, sheet) : ComPtr<IDispatch>();
  };
  return call.ReturnUnknown(MakeEnumerator(Application().server->lifetime, {count, item}));
}

}  // namespace model
