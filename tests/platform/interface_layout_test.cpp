// A caller that knows only the binary layout, as a client built by another
// compiler does: the interface pointer addresses a table of functions taking
// the object first, in the order Windows defines.
#include <gtest/gtest.h>

#include "platform.h"

namespace {

// Every member answers with its slot number, so a call through the wrong
// slot shows.
// Windows declares its interfaces without a destructor; an object ends in its
// own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SlotNumbers final : public IDispatch, public IClassFactory {
#pragma GCC diagnostic pop
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return 100;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 101; }
  ULONG STDMETHODCALLTYPE Release() override { return 102; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return 103; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return 104; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return 105; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return 106 + member;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** ppv) override {
    *ppv = nullptr;
    return 203;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return 204; }
};

struct DispatchTable {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoCount)(void*, UINT*);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfo)(void*, UINT, LCID, ITypeInfo**);
  HRESULT(STDMETHODCALLTYPE* GetIDsOfNames)(void*, REFIID, LPOLESTR*, UINT, LCID, DISPID*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(void*, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*);
};

struct ClassFactoryTable {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(void*, IUnknown*, REFIID, void**);
  HRESULT(STDMETHODCALLTYPE* LockServer)(void*, BOOL);
};

template <typename Table>
const Table& TableOf(void* object) {
  return **static_cast<const Table* const*>(object);
}

TEST(InterfaceLayout, DispatchAndClassFactoryAreTablesInTheWindowsOrder) {
  SlotNumbers object;
  void* dispatch = static_cast<IDispatch*>(&object);
  const auto& d = TableOf<DispatchTable>(dispatch);
  void* out = &out;
  UINT count = 0;
  DISPID id = 0;
  EXPECT_EQ(d.QueryInterface(dispatch, IID_IDispatch, &out), 100);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(d.AddRef(dispatch), 101u);
  EXPECT_EQ(d.Release(dispatch), 102u);
  EXPECT_EQ(d.GetTypeInfoCount(dispatch, &count), 103);
  EXPECT_EQ(d.GetTypeInfo(dispatch, 0, 0, nullptr), 104);
  EXPECT_EQ(d.GetIDsOfNames(dispatch, IID_NULL, nullptr, 0, 0, &id), 105);
  EXPECT_EQ(d.Invoke(dispatch, 7, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), 113)
      << "the arguments arrive after the object";

  void* factory = static_cast<IClassFactory*>(&object);
  const auto& f = TableOf<ClassFactoryTable>(factory);
  EXPECT_EQ(f.AddRef(factory), 101u);
  EXPECT_EQ(f.CreateInstance(factory, nullptr, IID_IUnknown, &out), 203);
  EXPECT_EQ(f.LockServer(factory, TRUE), 204);
}

}  // namespace
