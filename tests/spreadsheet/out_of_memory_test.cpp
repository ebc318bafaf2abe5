// Exhausted memory: whichever allocation of a traced call fails, Invoke and
// GetIDsOfNames answer with an HRESULT; no exception leaves them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "server_session.h"

namespace {

// How many allocations succeed before the next one fails; negative: all succeed.
long allocationsLeft = -1;

// Null when this allocation is the one to fail.
void* AllocateOrNull(std::size_t size) noexcept {
  if (allocationsLeft == 0) return nullptr;
  if (allocationsLeft > 0) --allocationsLeft;
  return std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size) {
  if (void* block = AllocateOrNull(size)) return block;
  throw std::bad_alloc();
}

}  // namespace

// The whole test program allocates through these; only the calls below arm
// them. The nothrow forms fail by answering null, as the library's do.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace spreadsheet_test {
namespace {

class OutOfMemoryTest : public ServerSession {
 protected:
  model::ServerSettings Settings() const override {
    model::ServerSettings settings = ServerSession::Settings();
    settings.traceFile = folder.Path() / "trace.jsonl";
    return settings;
  }

  // Runs `call` with the first, second, … allocation failing until it runs
  // through without reaching the failure; every answer must be `done` or
  // E_OUTOFMEMORY, never an exception.
  template <class Call>
  void FailEachAllocation(HRESULT done, Call call) {
    for (long failing = 0;; ++failing) {
      SCOPED_TRACE(failing);
      HRESULT hr = E_FAIL;
      allocationsLeft = failing;
      try {
        hr = call();
      } catch (...) {
        allocationsLeft = -1;
        ADD_FAILURE() << "an exception left the call";
        continue;
      }
      bool reachedTheFailure = allocationsLeft == 0;
      allocationsLeft = -1;
      if (!reachedTheFailure) {
        EXPECT_EQ(hr, done);
        return;
      }
      EXPECT_TRUE(hr == done || hr == E_OUTOFMEMORY) << std::hex << hr;
    }
  }
};

TEST_F(OutOfMemoryTest, EveryFailingAllocationGivesAnHresult) {
  auto [workbook, sheet, cells] = AddSheetWithCells();
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);

  Value text = Value::Text(u"a text long enough to be allocated on its own");
  VARIANT put[] = {text.Raw(), Value::Integer(5).Raw(), Value::Integer(3).Raw()};
  DISPID putName = DISPID_PROPERTYPUT;
  DISPPARAMS putParams = {put, &putName, 3, 1};
  FailEachAllocation(S_OK, [&] {
    return cells->Invoke(kItem, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, nullptr, nullptr);
  });

  Value name = Value::Text(u"sheet1");
  VARIANT byName[] = {name.Raw()};
  DISPPARAMS itemParams = {byName, nullptr, 1, 0};
  FailEachAllocation(S_OK, [&] {
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = sheets->Invoke(kItem, IID_NULL, 0, DISPATCH_PROPERTYGET, &itemParams, &result, nullptr, nullptr);
    VariantClear(&result);
    return hr;
  });

  std::u16string member = u"Visible";
  OLECHAR* names[] = {reinterpret_cast<OLECHAR*>(member.data())};
  FailEachAllocation(S_OK, [&] {
    DISPID id = 0;
    return application->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  });
}

}  // namespace
}  // namespace spreadsheet_test
