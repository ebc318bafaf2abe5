// The cost of one late-bound call through InvokeMember on an in-process
// object, beside a plain virtual call into the same object in the same run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "automation/member_invocation.h"
#include "automation/variant_slot.h"
#include "quiet_dispatch.h"

using namespace automation;

namespace {

// An in-process object whose members do nothing but count, so the figures
// are the cost of reaching a member, not of what it does. Both members stay
// real calls: the compiler may not inline them into the loops.
struct QuietObject final : recording::QuietDispatch {
  [[gnu::noinline]] HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    calls += static_cast<unsigned>(member) + parameters->cArgs;
    return S_OK;
  }
  // The same work, reached by a plain virtual call.
  [[gnu::noinline]] virtual HRESULT STDMETHODCALLTYPE PutItem(DISPID member, const VARIANT*, const VARIANT*, const VARIANT*) {
    calls += static_cast<unsigned>(member) + 3;
    return S_OK;
  }
  unsigned calls = 0;
};

VARIANT NumberSlot(double number) {
  VARIANT slot;
  std::memset(&slot, 0, sizeof slot);
  StoreNumber(slot, number);
  return slot;
}

// The program's most frequent call: Item(row, column) = value on Cells.
void BM_InvokeMemberItemPut(benchmark::State& state) {
  QuietObject object;
  IDispatch* target = &object;
  VARIANT row = NumberSlot(7), column = NumberSlot(2), value = NumberSlot(7.7);
  MemberArgument arguments[] = {{0, row}, {0, column}};
  ErrorState errors;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    InvokeMember(target, 0xAA, DISPATCH_PROPERTYPUT, arguments, 2, &value, errors);
  }
  benchmark::DoNotOptimize(object.calls);
  if (errors.Count() != 0) state.SkipWithError("a call failed");
}
BENCHMARK(BM_InvokeMemberItemPut);

void BM_PlainVirtualCall(benchmark::State& state) {
  QuietObject object;
  QuietObject* target = &object;
  VARIANT row = NumberSlot(7), column = NumberSlot(2), value = NumberSlot(7.7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(target->PutItem(0xAA, &row, &column, &value));
  }
  benchmark::DoNotOptimize(object.calls);
}
BENCHMARK(BM_PlainVirtualCall);

}  // namespace
