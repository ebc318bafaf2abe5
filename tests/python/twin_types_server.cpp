// A local server whose two types of object share member names under other
// DISPIDs, each type with type information of its own: a client that keeps
// a name's DISPID for the wrong type calls a member the object lacks. A
// First's Value is DISPID 0x10 and its Other a new Second; a Second's Value
// is 0x20 and its Other a new First. Value holds what was put. Started with
// -Embedding, it ends once no client holds a reference.
#include <cstring>

#include "platform.h"
#include "platform/one_interface_object.h"
#include "remote/cross_process.h"

namespace {

// {3C9E51B2-7D40-4F1A-9E26-B8A1D4C70E55}
constexpr CLSID kTwinTypesClsid = {0x3C9E51B2, 0x7D40, 0x4F1A, {0x9E, 0x26, 0xB8, 0xA1, 0xD4, 0xC7, 0x0E, 0x55}};

int liveObjects = 0;
bool everReferenced = false;

struct Shape {
  DISPID value;
  DISPID other;
};
constexpr Shape kFirst{0x10, 0x30};
constexpr Shape kSecond{0x20, 0x31};

// Names ignore case, as COM's do.
bool SameName(const OLECHAR* name, const char16_t* expected) {
  auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit; };
  std::size_t i = 0;
  for (; name[i] != 0 && expected[i] != 0; ++i)
    if (lower(name[i]) != lower(expected[i])) return false;
  return name[i] == expected[i];
}

class TwinObject final : public platform::OneInterfaceObject<IDispatch, IID_IDispatch> {
 public:
  explicit TwinObject(const Shape& shape) : shape_(shape) {
    ++liveObjects;
    everReferenced = true;
    VariantInit(&value_);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 1;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    if (index != 0) return DISP_E_BADINDEX;
    static ITypeInfo* first = Describe(kFirst, lcid);
    static ITypeInfo* second = Describe(kSecond, lcid);
    *info = shape_.value == kFirst.value ? first : second;
    if (*info == nullptr) return E_OUTOFMEMORY;
    (*info)->AddRef();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (count == 0) return S_OK;
    if (SameName(names[0], u"Value")) {
      ids[0] = shape_.value;
    } else if (SameName(names[0], u"Other")) {
      ids[0] = shape_.other;
    }
    return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (member == shape_.value && (flags & DISPATCH_PROPERTYPUT)) {
      if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      return VariantCopy(&value_, &params->rgvarg[0]);
    }
    if (member == shape_.value) return result == nullptr ? S_OK : VariantCopy(result, &value_);
    if (member == shape_.other) {
      auto* other = new TwinObject(shape_.value == kFirst.value ? kSecond : kFirst);
      if (result == nullptr) {
        other->Release();
        return S_OK;
      }
      result->vt = VT_DISPATCH;
      result->pdispVal = other;
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  ~TwinObject() override {
    VariantClear(&value_);
    --liveObjects;
  }

  // Value, a property to get and put, and Other, a property to get, in
  // the slots after IUnknown's and IDispatch's.
  static ITypeInfo* Describe(const Shape& shape, LCID lcid) {
    static OLECHAR valueName[] = u"Value";
    static OLECHAR otherName[] = u"Other";
    static PARAMDATA putValue[] = {{valueName, VT_VARIANT}};
    METHODDATA methods[] = {
        {valueName, nullptr, shape.value, 7, CC_STDCALL, 0, DISPATCH_PROPERTYGET, VT_VARIANT},
        {valueName, putValue, shape.value, 8, CC_STDCALL, 1, DISPATCH_PROPERTYPUT, VT_EMPTY},
        {otherName, nullptr, shape.other, 9, CC_STDCALL, 0, DISPATCH_PROPERTYGET, VT_DISPATCH},
    };
    INTERFACEDATA data{methods, 3};
    // CreateDispTypeInfo describes a class; its interface lists the members.
    ITypeInfo* described = nullptr;
    if (FAILED(CreateDispTypeInfo(&data, lcid, &described))) return nullptr;
    HREFTYPE interface = 0;
    ITypeInfo* info = nullptr;
    if (FAILED(described->GetRefTypeOfImplType(0, &interface)) || FAILED(described->GetRefTypeInfo(interface, &info)))
      info = nullptr;
    described->Release();
    return info;
  }

  Shape shape_;
  VARIANT value_;
};

class TwinFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // Lives as long as the process.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* created = new TwinObject(kFirst);
    HRESULT hr = created->QueryInterface(riid, object);
    created->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-Embedding") != 0) return 2;
  CoInitialize(nullptr);
  TwinFactory factory;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(kTwinTypesClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
    return 1;
  remote::ServeUntil([] { return everReferenced && liveObjects == 0; });
  {
    remote::ServedObjectsLock lock;
    CoRevokeClassObject(cookie);
  }
  CoUninitialize();
  return 0;
}
