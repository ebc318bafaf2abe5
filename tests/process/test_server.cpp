// A small automation server in a process of its own, for the tests of calls
// across processes: started with -Embedding it offers its class for
// activation, otherwise it registers one object as the running instance.
// It ends after Quit, or for -Embedding once no client holds a reference.
#include <unistd.h>

#include <cstring>

#include "platform.h"
#include "platform/one_interface_object.h"
#include "remote/cross_process.h"
#include "test_server_members.h"

namespace {

using namespace process_test;

// Raised by the constructor and lowered by the destructor, so it counts objects, however many
// references each one has.
int liveObjects = 0;
// Counted in plain memory, as the spreadsheet server counts the references
// of its objects: only the served objects' lock keeps clients' threads apart.
int referencesHeld = 0;
bool quitCalled = false;
// liveObjects is zero at the start too, so the -Embedding loop needs this flag to wait for a first
// object instead of ending at once.
bool everReferenced = false;

// Widens each char to one OLECHAR, which is right for ASCII only. The caller owns the returned
// BSTR.
BSTR Text(const char* ascii) {
  size_t length = std::strlen(ascii);
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<OLECHAR>(ascii[i]);
  return text;
}

// Has the signature of EXCEPINFO's pfnDeferredFillIn: kFail calls it at once, while kFailLater
// hands out its address. Whoever receives the filled structure frees the three strings.
HRESULT STDMETHODCALLTYPE FillInFailure(EXCEPINFO* exception) {
  exception->wCode = kFailCode;
  exception->bstrSource = Text("TestServer");
  exception->bstrDescription = Text("It failed on purpose");
  exception->bstrHelpFile = Text("help.txt");
  exception->dwHelpContext = kFailHelpContext;
  exception->scode = kFailScode;
  return S_OK;
}

// Changes a by-reference argument in place, so that a caller can see whether the change came back
// to it. Arguments of other types stay as they are.
void Touch(VARIANT& argument) {
  switch (argument.vt) {
    case VT_BYREF | VT_I4: ++*argument.plVal; break;
    case VT_BYREF | VT_R8: ++*argument.pdblVal; break;
    case VT_BYREF | VT_BSTR: {
      UINT length = SysStringLen(*argument.pbstrVal);
      // Copies one character more than the text has, its terminator, which the next line
      // overwrites: "ab" has length 2, three characters are copied, and index 2 becomes '!'. A
      // null BSTR has length 0 and becomes "!". The old text is freed only after the copy, which
      // reads from it.
      BSTR longer = SysAllocStringLen(*argument.pbstrVal, length + 1);
      longer[length] = u'!';
      SysFreeString(*argument.pbstrVal);
      *argument.pbstrVal = longer;
      break;
    }
    case VT_BYREF | VT_VARIANT:
      // Lets go of what the variant held, such as a string or an object, before its type and value
      // are overwritten.
      VariantClear(argument.pvarVal);
      argument.pvarVal->vt = VT_I4;
      argument.pvarVal->lVal = 42;
      break;
    default: break;
  }
}

class TestObject final : public platform::OneInterfaceObject<IDispatch, IID_IDispatch> {
 public:
  TestObject() {
    ++liveObjects;
    // The creator's first reference comes without an AddRef call, so it is counted here to balance
    // the later Release.
    ++referencesHeld;
    everReferenced = true;
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    ++referencesHeld;
    return OneInterfaceObject::AddRef();
  }
  ULONG STDMETHODCALLTYPE Release() override {
    --referencesHeld;
    return OneInterfaceObject::Release();
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

  // Arguments lie in rgvarg last first, so index cArgs - 1 is the first one the caller wrote.
  // Members that give a value still succeed when the caller passes no result.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override {
    switch (member) {
      case kEcho: {
        if (params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
        if (result == nullptr) return S_OK;
        const VARIANT& argument = params->rgvarg[params->cArgs - 1];
        // A null text goes back null, so that the caller sees what crossed
        // both ways (VariantCopy makes it empty, as Windows does).
        if (argument.vt == VT_BSTR && argument.bstrVal == nullptr) {
          *result = argument;
          return S_OK;
        }
        return VariantCopy(result, &argument);
      }
      case kNewChild:
        if (result != nullptr) {
          result->vt = VT_DISPATCH;
          // The new object's first reference goes to the caller with the result, so there is no
          // Release here.
          result->pdispVal = new TestObject();
        }
        return S_OK;
      case kLiveObjects:
        if (result != nullptr) {
          result->vt = VT_I4;
          result->lVal = liveObjects;
        }
        return S_OK;
      case kReferences:
        if (result != nullptr) {
          result->vt = VT_I4;
          result->lVal = referencesHeld;
        }
        return S_OK;
      case kFail:
        FillInFailure(exception);
        return DISP_E_EXCEPTION;
      case kFailLater:
        // The other fields are left alone: the caller gets the failure's details by calling this
        // function.
        exception->pfnDeferredFillIn = FillInFailure;
        return DISP_E_EXCEPTION;
      // The index counts in rgvarg's reversed order, so 1 means the last argument but one.
      case kMismatch:
        *argumentError = 1;
        return DISP_E_TYPEMISMATCH;
      case kSleep:
        // The argument is in milliseconds and usleep takes microseconds: 250 becomes 250000.
        // Without a VT_I4 argument the call returns at once.
        if (params->cArgs >= 1 && params->rgvarg[params->cArgs - 1].vt == VT_I4)
          usleep(static_cast<useconds_t>(params->rgvarg[params->cArgs - 1].lVal) * 1000);
        return S_OK;
      case kWork:
        if (params->cArgs >= 1 && params->rgvarg[params->cArgs - 1].vt == VT_I4) {
          // The one difference from kSleep: this guard lives through the wait and ends before the
          // call returns.
          remote::OthersServedMeanwhile meanwhile;
          usleep(static_cast<useconds_t>(params->rgvarg[params->cArgs - 1].lVal) * 1000);
        }
        return S_OK;
      case kQuit:
        // Just sets the flag. The loop in main ends when its condition sees it.
        quitCalled = true;
        return S_OK;
      case kShape:
        if (result != nullptr) {
          result->vt = VT_I4;
          // Packs the call's shape into one number: two plain arguments give 2000, and a property
          // put with three arguments, one of them named DISPID_PROPERTYPUT (-3), gives 3000 + 100
          // - 3 = 3097.
          result->lVal = static_cast<LONG>(params->cArgs * 1000 + params->cNamedArgs * 100 +
                                           (params->cNamedArgs > 0 ? params->rgdispidNamedArgs[0] : 0));
        }
        return S_OK;
      case kTouch:
        for (UINT i = 0; i < params->cArgs; ++i) Touch(params->rgvarg[i]);
        return S_OK;
      case kIsItself:
        if (params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
        if (result != nullptr) {
          result->vt = VT_BOOL;
          result->boolVal = IsThis(params->rgvarg[params->cArgs - 1]) ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  ~TestObject() override { --liveObjects; }

  // Compared as COM compares identities, by the IUnknown.
  bool IsThis(const VARIANT& argument) {
    // A client may pass the object inside a variant by reference, so one such level is unwrapped
    // first.
    const VARIANT& plain = argument.vt == (VT_BYREF | VT_VARIANT) ? *argument.pvarVal : argument;
    // IDispatch derives from IUnknown and both pointers share the variant's union, so punkVal
    // serves for either type.
    if ((plain.vt != VT_DISPATCH && plain.vt != VT_UNKNOWN) || plain.punkVal == nullptr) return false;
    void* unknown = nullptr;
    if (FAILED(plain.punkVal->QueryInterface(IID_IUnknown, &unknown))) return false;
    // The pointer is only compared after this, not followed, so the reference need not be kept.
    static_cast<IUnknown*>(unknown)->Release();
    return unknown == static_cast<IUnknown*>(this);
  }
};

// Lives on main's stack, so its reference counts are fixed numbers and no Release deletes it.
class TestFactory final : public IClassFactory {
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
    auto* created = new TestObject();
    // On success the client has its own reference and the object outlives the Release below. On
    // failure that Release drops the last reference and destroys it.
    HRESULT hr = created->QueryInterface(riid, object);
    created->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace

int main(int argc, char** argv) {
  bool embedding = argc > 1 && std::strcmp(argv[1], "-Embedding") == 0;
  CoInitialize(nullptr);
  TestFactory factory;
  DWORD cookie = 0;
  TestObject* running = nullptr;
  if (embedding) {
    if (FAILED(CoRegisterClassObject(kTestClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
      return 1;
    remote::ServeUntil([] { return quitCalled || (everReferenced && liveObjects == 0); });
    // Held while the registration is revoked, as letting go of objects can change the plain
    // counters above.
    remote::ServedObjectsLock lock;
    CoRevokeClassObject(cookie);
  } else {
    running = new TestObject();
    if (FAILED(RegisterActiveObject(running, kTestClsid, ACTIVEOBJECT_STRONG, &cookie))) return 1;
    // The strong registration keeps its own reference, so the object lives on until
    // RevokeActiveObject.
    running->Release();
    remote::ServeUntil([] { return quitCalled; });
    remote::ServedObjectsLock lock;
    RevokeActiveObject(cookie, nullptr);
  }
  CoUninitialize();
  return 0;
}
