// No call can crash the server or get an answer outside the contract: every
// member of every object, called with every kind and with argument lists
// drawn from values clients send by mistake.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

using RobustnessTest = ServerSession;

// Each target with its own members, and DISPIDs no object has. PrintPreview
// is left out: a cell written at row 65,536 would make it render a thousand
// pages, which its own tests show without this sweep.
struct TargetMembers {
  const char* name;
  std::vector<DISPID> members;
};
const TargetMembers kTargets[] = {
    {"Application", {kVisible, kWorkbooks, kActiveWindow, kActiveWorkbook, kActiveSheet, kQuit, kName}},
    {"Workbooks", {kAdd, kCount, kItem, kOpen, DISPID_VALUE}},
    {"Workbook", {kWorksheets, kSaveAs, kClose, kName}},
    {"Worksheets", {kAdd, kCount, kItem, DISPID_VALUE}},
    {"Worksheet", {kCells, kSaveAs, kName}},
    {"Cells", {kItem, kValue, DISPID_VALUE}},
    {"Cell", {kItem, kValue, DISPID_VALUE}},
    {"Window", {kClose}},
};
constexpr DISPID kForeignMembers[] = {0x7FFF, -1, kCells, kQuit};
constexpr WORD kKinds[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                           DISPATCH_PROPERTYPUT};
constexpr WORD kOddKinds[] = {0, DISPATCH_PROPERTYPUTREF, DISPATCH_PROPERTYPUT | DISPATCH_METHOD, 0x10};

const std::set<HRESULT> kContractResults = {
    S_OK, E_INVALIDARG, DISP_E_MEMBERNOTFOUND, DISP_E_PARAMNOTFOUND, DISP_E_TYPEMISMATCH, DISP_E_BADVARTYPE,
    DISP_E_EXCEPTION, DISP_E_OVERFLOW, DISP_E_BADINDEX, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL};

TEST_F(RobustnessTest, RandomCallsGetContractResultsOnly) {
  ValuePool pool;
  auto keep = [&pool](Value value) { return pool.Keep(std::move(value)); };
  double two = 2;
  VARIANT twoByReference = ByReference(VT_R8, &two);
  const std::vector<VARIANT> values = {
      keep(Value::Number(1)),         keep(Value::Number(0)),          keep(Value::Number(-5)),
      keep(Value::Number(7e9)),       keep(Value::Number(65536)),      keep(Value::Number(2.5)),
      keep(Value::Text(u"x.xls")),    keep(Value::Text(u"")),          keep(Value::Text(u"2")),
      keep(Value::Text(u"Sheet1")),   keep(Value::Boolean(true)),      keep(Value()),
      keep(Value::Null()),            keep(Value::Missing()),          keep(Value::Typed(VT_DISPATCH)),
      keep(Value::Typed(VT_BYREF | VT_BSTR)), keep(Value::Typed(0x77)), keep(Value::Typed(VT_ARRAY | VT_I4)),
      twoByReference,                 keep(Value::Integer(3)),         keep(Value::Text(std::u16string(33000, u'z'))),
  };
  const std::vector<std::vector<DISPID>> nameSets = {{}, {DISPID_PROPERTYPUT}, {DISPID_PROPERTYPUT, 5}, {9}};

  std::mt19937 random(20261220);
  auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  std::vector<ComPtr<IDispatch>> targets;
  for (int call = 0; call < 50000; ++call) {
    if (call % 400 == 0) {
      // Close and Quit end what the targets stand for; start again with fresh ones.
      auto [workbook, sheet, cells] = AddSheetWithCells();
      targets = {application, MemberObject(application.Get(), kWorkbooks), workbook,
                 MemberObject(workbook.Get(), kWorksheets), sheet, cells,
                 MemberObject(cells.Get(), kItem, {Value::Integer(2), Value::Integer(2)}),
                 MemberObject(application.Get(), kActiveWindow)};
    }
    std::size_t target = pick(targets.size());
    const std::vector<DISPID>& own = kTargets[target].members;
    DISPID member = pick(8) == 0 ? kForeignMembers[pick(std::size(kForeignMembers))] : own[pick(own.size())];
    WORD kind = pick(8) == 0 ? kOddKinds[pick(std::size(kOddKinds))] : kKinds[pick(std::size(kKinds))];
    std::vector<VARIANT> rgvarg(pick(2) == 0 ? 0 : 1 + pick(3));
    for (VARIANT& argument : rgvarg) argument = values[pick(values.size())];
    // Mostly as the contract asks: a put names its value, other calls name nothing.
    std::vector<DISPID> named = nameSets[pick(4) != 0 ? ((kind & DISPATCH_PROPERTYPUT) ? 1 : 0) : pick(nameSets.size())];
    if (named.size() > rgvarg.size()) named.resize(rgvarg.size());
    Outcome outcome = RawCall(targets[target].Get(), member, kind, rgvarg, named);
    ASSERT_TRUE(kContractResults.contains(outcome.hr))
        << "call " << call << " on " << kTargets[target].name << " member " << member << " kind " << kind
        << " gave " << std::hex << outcome.hr;
    if (outcome.argumentError) {
      ASSERT_LT(*outcome.argumentError, rgvarg.size()) << "call " << call;
    }
  }
}

}  // namespace
}  // namespace spreadsheet_test
