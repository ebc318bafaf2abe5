// A call by name (GetIDsOfNames, then Invoke) beside the same call by
// DISPID, across processes: on one object (Application.Visible) and on a new
// object each time (ws.Cells(r, c).Value = v, the form scripts write most),
// against a server process of its own; repetitions interleaved
// (bench/support), minimum, median and ratios.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "interleaved_ratios.h"
#include "late_bound_calls.h"
#include "platform.h"
#include "scratch_folder.h"

namespace {

constexpr CLSID kApplicationClassId = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DISPID kVisible = 0x22E, kWorkbooks = 0x23C, kAdd = 0xB5, kWorksheets = 0x1EE, kCells = 0xEE,
                 kValue = 0x6;
constexpr int kColumns = 10;

using bench::Call;
using bench::Integer;
using bench::Put;

DISPID IdOf(IDispatch* object, const char16_t* name) {
  std::u16string text = name;
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(text.data())};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) std::abort();
  return id;
}

struct Server {
  IDispatch* application;
  IDispatch* sheet;
};

// An Application started by COM in a folder and table of its own, with a
// workbook; kept for the whole run.
const Server& Started() {
  static bench::ScratchFolder folder("call-by-name-bench");
  static Server server = [] {
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    CoInitialize(nullptr);
    IDispatch* application = nullptr;
    if (FAILED(CoCreateInstance(kApplicationClassId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&application))))
      std::abort();
    IDispatch* workbook = Call(Call(application, kWorkbooks), kAdd);
    VARIANT one = Integer(1);
    return Server{application, Call(Call(workbook, kWorksheets), DISPID_VALUE, &one, 1)};
  }();
  return server;
}

void VisibleGet(IDispatch* application, DISPID id) {
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXCEPINFO info{};
  UINT argError = 0;
  if (FAILED(application->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, &info,
                                 &argError)))
    std::abort();
}

void VisibleByDispid(benchmark::State& state) {
  IDispatch* application = Started().application;
  for (auto _ : state) VisibleGet(application, kVisible);
}
BENCHMARK(VisibleByDispid);

void VisibleByName(benchmark::State& state) {
  IDispatch* application = Started().application;
  for (auto _ : state) VisibleGet(application, IdOf(application, u"Visible"));
}
BENCHMARK(VisibleByName);

// ws.Cells(r, c).Value = v: the range (a new object) and the put on it.
void CellPut(IDispatch* sheet, int i, bool byName) {
  VARIANT at[2] = {Integer(i % kColumns + 1), Integer(i / kColumns % 1000 + 1)};
  IDispatch* range = Call(sheet, byName ? IdOf(sheet, u"Cells") : kCells, at, 2);
  VARIANT value = Integer(i);
  HRESULT hr = Put(range, byName ? IdOf(range, u"Value") : kValue, &value, 1);
  range->Release();
  if (FAILED(hr)) std::abort();
}

void CellPutByDispid(benchmark::State& state) {
  IDispatch* sheet = Started().sheet;
  int i = 0;
  for (auto _ : state) CellPut(sheet, i++, false);
}
BENCHMARK(CellPutByDispid);

void CellPutByName(benchmark::State& state) {
  IDispatch* sheet = Started().sheet;
  int i = 0;
  for (auto _ : state) CellPut(sheet, i++, true);
}
BENCHMARK(CellPutByName);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(argc, argv, 9,
                               {{"VisibleByName", "VisibleByDispid", "at most 1.25"},
                                {"CellPutByName", "CellPutByDispid", "at most 1.25"}});
}
