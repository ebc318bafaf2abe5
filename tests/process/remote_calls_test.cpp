// Calls between this test and remote_test_server, a server in a process of
// its own, through the platform's COM functions.
#include <capnp/message.h>
#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "child_process.h"
#include "other_user.h"
#include "dispatch.capnp.h"
#include "platform.h"
#include "remote/cross_process.h"
#include "test_server_members.h"

namespace process_test {
namespace {

using namespace std::chrono_literals;

// Points this process's running object table at a folder of the test's own.
class TableFolder {
 public:
  TableFolder() {
    runtime_ = folder_.path() / "runtime";
    std::filesystem::create_directory(runtime_);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  ~TableFolder() { unsetenv("XDG_RUNTIME_DIR"); }
  const std::filesystem::path& root() const { return folder_.path(); }
  std::filesystem::path table() const { return runtime_ / "xlfill-rot"; }
  std::filesystem::path RunningEntry() const { return table() / "{6A1F3C2E-9B4D-4E8A-A1C7-2F5D8E9B0C13}.running"; }
  std::filesystem::path ClassEntry() const { return table() / "{6A1F3C2E-9B4D-4E8A-A1C7-2F5D8E9B0C13}.class"; }

 private:
  TemporaryFolder folder_;
  std::filesystem::path runtime_;
};

HRESULT Call(IDispatch* object, DISPID member, std::vector<VARIANT> args, VARIANT* result = nullptr,
             WORD kind = DISPATCH_METHOD) {
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  return object->Invoke(member, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, &exception,
                        &argumentError);
}

// What a counting member of the test server gives.
LONG CountOf(IDispatch* object, DISPID member) {
  VARIANT count;
  VariantInit(&count);
  EXPECT_EQ(Call(object, member, {}, &count), S_OK);
  EXPECT_EQ(count.vt, VT_I4);
  return count.lVal;
}

LONG LiveObjects(IDispatch* object) { return CountOf(object, kLiveObjects); }

VARIANT Int(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A connection to the socket that never says a word: it holds one of the
// server's descriptors. -1 when the socket takes no more.
int ConnectSilently(const std::string& socketPath, int flags = 0) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socketPath.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | flags, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The processor time a process has used so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name, which ends at the last parenthesis.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return user + system;
}

// Whether the peer closes the connection within the bound.
bool ClosedByPeer(int fd, std::chrono::milliseconds bound) {
  pollfd readable{fd, POLLIN, 0};
  char byte = 0;
  return poll(&readable, 1, static_cast<int>(bound.count())) == 1 && read(fd, &byte, 1) == 0;
}

// The running test server, attached to through GetActiveObject.
class RemoteCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    server_ = Start({XLFILL_TEST_SERVER});
    ASSERT_NE(server_, 0);
    ASSERT_TRUE(Attach());
  }

  void TearDown() override {
    if (application_ != nullptr) {
      Call(application_, kQuit, {});
      application_->Release();
    }
    CoUninitialize();
    if (server_ != 0 && WaitForExit(server_, 5s) == -1) KillServer();
  }

  // Waits for the server to publish its object.
  bool Attach() {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      IUnknown* running = nullptr;
      if (SUCCEEDED(GetActiveObject(kTestClsid, nullptr, &running))) {
        void* dispatch = nullptr;
        running->QueryInterface(IID_IDispatch, &dispatch);
        running->Release();
        application_ = static_cast<IDispatch*>(dispatch);
        return application_ != nullptr;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // Drops this apartment and attaches again from a new one, as a new
  // client would.
  bool Reattach() {
    application_->Release();
    application_ = nullptr;
    CoUninitialize();
    return CoInitialize(nullptr) == S_OK && Attach();
  }

  void KillServer() {
    kill(server_, SIGKILL);
    WaitForExit(server_, 5s);
    server_ = 0;
  }

  TableFolder table_;
  pid_t server_ = 0;
  IDispatch* application_ = nullptr;
};

struct Scalar {
  const char* name;
  VARIANT value;
  size_t width;  // of the value in the VARIANT's data
};

VARIANT Of(VARTYPE type, void (*fill)(VARIANT&)) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  fill(v);
  return v;
}

TEST_F(RemoteCallsTest, EveryScalarTypeCrossesBothWaysUnchanged) {
  const Scalar cases[] = {
      {"empty", Of(VT_EMPTY, [](VARIANT&) {}), 0},
      {"null", Of(VT_NULL, [](VARIANT&) {}), 0},
      {"i2", Of(VT_I2, [](VARIANT& v) { v.iVal = -32768; }), 2},
      {"i4", Of(VT_I4, [](VARIANT& v) { v.lVal = -2147483647 - 1; }), 4},
      {"r4", Of(VT_R4, [](VARIANT& v) { v.fltVal = 1.5e-39f; }), 4},
      {"r8", Of(VT_R8, [](VARIANT& v) { v.dblVal = -0.1; }), 8},
      {"r8 infinity", Of(VT_R8, [](VARIANT& v) { v.dblVal = -INFINITY; }), 8},
      {"cy", Of(VT_CY, [](VARIANT& v) { v.cyVal.int64 = -123456789012345LL; }), 8},
      {"date", Of(VT_DATE, [](VARIANT& v) { v.date = 36526.75; }), 8},
      {"error", Of(VT_ERROR, [](VARIANT& v) { v.scode = DISP_E_PARAMNOTFOUND; }), 4},
      {"bool true", Of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), 2},
      {"bool false", Of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }), 2},
      {"i1", Of(VT_I1, [](VARIANT& v) { v.cVal = -128; }), 1},
      {"ui1", Of(VT_UI1, [](VARIANT& v) { v.bVal = 255; }), 1},
      {"ui2", Of(VT_UI2, [](VARIANT& v) { v.uiVal = 65535; }), 2},
      {"ui4", Of(VT_UI4, [](VARIANT& v) { v.ulVal = 4294967295u; }), 4},
      {"i8", Of(VT_I8, [](VARIANT& v) { v.llVal = -9223372036854775807LL - 1; }), 8},
      {"ui8", Of(VT_UI8, [](VARIANT& v) { v.ullVal = 18446744073709551615ull; }), 8},
      {"int", Of(VT_INT, [](VARIANT& v) { v.intVal = -7; }), 4},
      {"uint", Of(VT_UINT, [](VARIANT& v) { v.uintVal = 7; }), 4},
      {"null dispatch", Of(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }), 8},
      {"null unknown", Of(VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; }), 8},
  };
  for (const Scalar& scalar : cases) {
    SCOPED_TRACE(scalar.name);
    VARIANT echoed;
    VariantInit(&echoed);
    ASSERT_EQ(Call(application_, kEcho, {scalar.value}, &echoed), S_OK);
    EXPECT_EQ(echoed.vt, scalar.value.vt);
    EXPECT_EQ(std::memcmp(&echoed.llVal, &scalar.value.llVal, scalar.width), 0);
  }
}

TEST_F(RemoteCallsTest, BstrKeepsItsExactLengthAndNullStaysNull) {
  std::vector<std::u16string> texts = {u"", u"a", std::u16string(u"a\0b\0", 4), u"\U0001F600\u00E9",
                                       std::u16string(70000, u'x')};
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(text.size());
    VARIANT sent;
    VariantInit(&sent);
    sent.vt = VT_BSTR;
    sent.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT echoed;
    VariantInit(&echoed);
    ASSERT_EQ(Call(application_, kEcho, {sent}, &echoed), S_OK);
    ASSERT_EQ(echoed.vt, VT_BSTR);
    ASSERT_NE(echoed.bstrVal, nullptr);
    EXPECT_EQ(std::u16string(echoed.bstrVal, SysStringLen(echoed.bstrVal)), text);
    EXPECT_EQ(echoed.bstrVal[text.size()], 0);
    VariantClear(&sent);
    VariantClear(&echoed);
  }
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_BSTR;
  null.bstrVal = nullptr;
  VARIANT echoed;
  VariantInit(&echoed);
  ASSERT_EQ(Call(application_, kEcho, {null}, &echoed), S_OK);
  EXPECT_EQ(echoed.vt, VT_BSTR);
  EXPECT_EQ(echoed.bstrVal, nullptr);
}

// A sheet's block: a 2-D array of VARIANTs with lower bounds 1, mixed
// types and empty slots, and a typed array with other bounds.
TEST_F(RemoteCallsTest, ArraysCrossWithTheirBoundsAndElements) {
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 1}};
  VARIANT block;
  VariantInit(&block);
  block.vt = VT_ARRAY | VT_VARIANT;
  block.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(block.parray, nullptr);
  LONG at[2] = {1, 1};
  VARIANT element = Int(5);
  ASSERT_EQ(SafeArrayPutElement(block.parray, at, &element), S_OK);
  at[0] = 3;
  at[1] = 2;
  element.vt = VT_BSTR;
  element.bstrVal = SysAllocStringLen(u"z\0", 2);
  ASSERT_EQ(SafeArrayPutElement(block.parray, at, &element), S_OK);
  VariantClear(&element);

  VARIANT echoed;
  VariantInit(&echoed);
  ASSERT_EQ(Call(application_, kEcho, {block}, &echoed), S_OK);
  ASSERT_EQ(echoed.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(SafeArrayGetDim(echoed.parray), 2u);
  LONG low = 0, high = 0;
  SafeArrayGetLBound(echoed.parray, 1, &low);
  SafeArrayGetUBound(echoed.parray, 1, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  SafeArrayGetUBound(echoed.parray, 2, &high);
  EXPECT_EQ(high, 2);
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(SafeArrayGetElement(echoed.parray, at, &out), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(out.bstrVal, SysStringLen(out.bstrVal)), std::u16string(u"z\0", 2));
  VariantClear(&out);
  at[0] = 2;
  at[1] = 1;
  ASSERT_EQ(SafeArrayGetElement(echoed.parray, at, &out), S_OK);
  EXPECT_EQ(out.vt, VT_EMPTY);
  at[0] = 1;
  ASSERT_EQ(SafeArrayGetElement(echoed.parray, at, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 5);
  VariantClear(&block);
  VariantClear(&echoed);

  VARIANT numbers;
  VariantInit(&numbers);
  numbers.vt = VT_ARRAY | VT_R8;
  numbers.parray = SafeArrayCreateVector(VT_R8, -1, 2);
  LONG index = 0;
  double value = 2.5;
  ASSERT_EQ(SafeArrayPutElement(numbers.parray, &index, &value), S_OK);
  ASSERT_EQ(Call(application_, kEcho, {numbers}, &echoed), S_OK);
  ASSERT_EQ(echoed.vt, VT_ARRAY | VT_R8);
  SafeArrayGetLBound(echoed.parray, 1, &low);
  EXPECT_EQ(low, -1);
  double back = 0;
  ASSERT_EQ(SafeArrayGetElement(echoed.parray, &index, &back), S_OK);
  EXPECT_EQ(back, 2.5);
  VariantClear(&numbers);
  VariantClear(&echoed);
}

TEST_F(RemoteCallsTest, TypesThatDoNotCrossAreRefusedBeforeTheCall) {
  LONG target = 5;
  struct Case {
    const char* name;
    VARTYPE type;
    void* pointer;
  };
  const Case cases[] = {
      {"an array without its SAFEARRAY", VT_ARRAY | VT_I4, nullptr},
      {"a decimal by reference", VT_BYREF | VT_DECIMAL, &target},
      {"a null reference", VT_BYREF | VT_I4, nullptr},
      {"a null reference to a VARIANT", VT_BYREF | VT_VARIANT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT refused;
    VariantInit(&refused);
    refused.vt = c.type;
    refused.byref = c.pointer;
    std::vector<VARIANT> args = {Int(1), refused};
    DISPPARAMS params{args.data(), nullptr, 2, 0};
    EXCEPINFO exception{};
    UINT argumentError = 99;
    EXPECT_EQ(application_->Invoke(kEcho, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &exception, &argumentError),
              DISP_E_BADVARTYPE);
    EXPECT_EQ(argumentError, 1u);
  }
}

// The callee sees each argument passed by reference as a reference, and
// what it leaves there comes back into the caller's storage; a VARIANT by
// reference that holds a reference is read through to the value, as
// VariantChangeType reads it, and the value goes back there.
TEST_F(RemoteCallsTest, ArgumentsByReferenceComeBackAsTheCalleeLeftThem) {
  LONG number = 41;
  DOUBLE real = 0.5;
  BSTR text = SysAllocStringLen(u"a\0b", 3);
  VARIANT held;
  VariantInit(&held);
  held.vt = VT_BSTR;
  held.bstrVal = SysAllocStringLen(u"replaced", 8);
  LONG inner = 9;
  VARIANT innerReference;
  VariantInit(&innerReference);
  innerReference.vt = VT_BYREF | VT_I4;
  innerReference.plVal = &inner;
  std::vector<VARIANT> args(6);
  for (VARIANT& arg : args) VariantInit(&arg);
  args[0].vt = VT_BYREF | VT_I4;
  args[0].plVal = &number;
  args[1].vt = VT_BYREF | VT_R8;
  args[1].pdblVal = &real;
  args[2].vt = VT_BYREF | VT_BSTR;
  args[2].pbstrVal = &text;
  args[3].vt = VT_BYREF | VT_VARIANT;
  args[3].pvarVal = &held;
  args[4] = Int(7);  // by value: nothing comes back
  args[5].vt = VT_BYREF | VT_VARIANT;
  args[5].pvarVal = &innerReference;
  ASSERT_EQ(Call(application_, kTouch, args), S_OK);
  EXPECT_EQ(inner, 10);
  EXPECT_EQ(innerReference.vt, VT_BYREF | VT_I4);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(real, 1.5);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), std::u16string(u"a\0b!", 4));
  EXPECT_EQ(held.vt, VT_I4);
  EXPECT_EQ(held.lVal, 42);
  EXPECT_EQ(args[4].vt, VT_I4);
  EXPECT_EQ(args[4].lVal, 7);
  SysFreeString(text);
  VariantClear(&held);
}

TEST_F(RemoteCallsTest, ObjectResultIsAProxyWithOneReferenceAndItsReleaseReachesTheServer) {
  EXPECT_EQ(LiveObjects(application_), 1);
  VARIANT child;
  VariantInit(&child);
  ASSERT_EQ(Call(application_, kNewChild, {}, &child), S_OK);
  ASSERT_EQ(child.vt, VT_DISPATCH);
  ASSERT_NE(child.pdispVal, nullptr);
  EXPECT_EQ(LiveObjects(application_), 2);
  EXPECT_EQ(LiveObjects(child.pdispVal), 2);

  // AddRef and Release are counted here; only the last one crosses.
  EXPECT_EQ(child.pdispVal->AddRef(), 2u);
  EXPECT_EQ(child.pdispVal->Release(), 1u);
  EXPECT_EQ(LiveObjects(application_), 2);
  EXPECT_EQ(child.pdispVal->Release(), 0u);
  EXPECT_EQ(LiveObjects(application_), 1);
}

IUnknown* IdentityOf(IUnknown* object) {
  void* unknown = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, &unknown), S_OK);
  static_cast<IUnknown*>(unknown)->Release();
  return static_cast<IUnknown*>(unknown);
}

// COM keeps one proxy for each object of another process: an object that
// arrives again is the same pointer (what a script's `Is` compares), and
// each arrival is one more reference to it, so that the server lets go of
// the object only with the last of them.
TEST_F(RemoteCallsTest, AnObjectThatArrivesAgainIsTheSameProxy) {
  VARIANT child;
  VariantInit(&child);
  ASSERT_EQ(Call(application_, kNewChild, {}, &child), S_OK);
  VARIANT echoed;
  VariantInit(&echoed);
  ASSERT_EQ(Call(application_, kEcho, {child}, &echoed), S_OK);
  ASSERT_EQ(echoed.vt, VT_DISPATCH);
  EXPECT_EQ(echoed.pdispVal, child.pdispVal);
  EXPECT_EQ(IdentityOf(echoed.pdispVal), IdentityOf(child.pdispVal));
  VARIANT other;
  VariantInit(&other);
  ASSERT_EQ(Call(application_, kNewChild, {}, &other), S_OK);
  EXPECT_NE(IdentityOf(other.pdispVal), IdentityOf(child.pdispVal)) << "another object is another proxy";
  VariantClear(&other);
  EXPECT_EQ(LiveObjects(application_), 2);
  VariantClear(&echoed);
  EXPECT_EQ(LiveObjects(child.pdispVal), 2) << "the first arrival still holds the object";
  VariantClear(&child);
  EXPECT_EQ(LiveObjects(application_), 1);

  IUnknown* again = nullptr;
  ASSERT_EQ(GetActiveObject(kTestClsid, nullptr, &again), S_OK);
  EXPECT_EQ(IdentityOf(again), IdentityOf(application_)) << "the running object looked up again";
  again->Release();
  EXPECT_EQ(LiveObjects(application_), 1);
}

// As COM gives an object back in its own apartment: the server's code sees
// its own object, not a stand-in that calls it through the socket.
TEST_F(RemoteCallsTest, AnObjectSentBackArrivesAsTheServersOwnObject) {
  VARIANT child;
  VariantInit(&child);
  ASSERT_EQ(Call(application_, kNewChild, {}, &child), S_OK);
  void* unknown = nullptr;
  ASSERT_EQ(child.pdispVal->QueryInterface(IID_IUnknown, &unknown), S_OK);
  VARIANT asUnknown;
  VariantInit(&asUnknown);
  asUnknown.vt = VT_UNKNOWN;
  asUnknown.punkVal = static_cast<IUnknown*>(unknown);
  VARIANT byReference;
  VariantInit(&byReference);
  byReference.vt = VT_BYREF | VT_VARIANT;
  byReference.pvarVal = &child;
  struct Case {
    const char* name;
    VARIANT argument;
  };
  for (const Case& c : {Case{"as IDispatch", child}, Case{"as IUnknown", asUnknown},
                        Case{"in a VARIANT by reference", byReference}}) {
    SCOPED_TRACE(c.name);
    VARIANT itself, other;
    VariantInit(&itself);
    VariantInit(&other);
    ASSERT_EQ(Call(child.pdispVal, kIsItself, {c.argument}, &itself), S_OK);
    EXPECT_EQ(itself.vt, VT_BOOL);
    EXPECT_EQ(itself.boolVal, VARIANT_TRUE);
    ASSERT_EQ(Call(application_, kIsItself, {c.argument}, &other), S_OK);
    EXPECT_EQ(other.boolVal, VARIANT_FALSE);
  }
  EXPECT_EQ(child.vt, VT_DISPATCH) << "a reference to an object comes back as it went";
  // Each arrival held its reference only for the call.
  EXPECT_EQ(LiveObjects(application_), 2);
  VariantClear(&asUnknown);
  VariantClear(&child);
  EXPECT_EQ(LiveObjects(application_), 1);
}

TEST_F(RemoteCallsTest, QueryInterfaceGivesOnlyWhatCrosses) {
  IUnknown* running = nullptr;
  ASSERT_EQ(GetActiveObject(kTestClsid, nullptr, &running), S_OK);
  void* unknown = nullptr;
  ASSERT_EQ(running->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, running);
  static_cast<IUnknown*>(unknown)->Release();
  void* factory = reinterpret_cast<void*>(1);
  EXPECT_EQ(running->QueryInterface(IID_IClassFactory, &factory), E_NOINTERFACE);
  EXPECT_EQ(factory, nullptr);
  void* dispatch = nullptr;
  ASSERT_EQ(running->QueryInterface(IID_IDispatch, &dispatch), S_OK);
  EXPECT_EQ(LiveObjects(static_cast<IDispatch*>(dispatch)), 1);
  static_cast<IDispatch*>(dispatch)->Release();
  EXPECT_EQ(running->Release(), 1u) << "the fixture's reference is to the same proxy";
}

TEST_F(RemoteCallsTest, ExceptionInformationAndArgumentErrorCrossBack) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  // Filled in by the call itself, and left to the deferred fill-in, which
  // the server runs: the caller gets it filled in.
  for (DISPID failing : {kFail, kFailLater}) {
    SCOPED_TRACE(failing);
    exception = EXCEPINFO{};
    ASSERT_EQ(application_->Invoke(failing, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &exception, &argumentError),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.pfnDeferredFillIn, nullptr);
    EXPECT_EQ(exception.wCode, kFailCode);
    EXPECT_EQ(exception.scode, kFailScode);
    EXPECT_EQ(exception.dwHelpContext, kFailHelpContext);
    ASSERT_NE(exception.bstrSource, nullptr);
    EXPECT_EQ(std::u16string(exception.bstrSource), u"TestServer");
    EXPECT_EQ(std::u16string(exception.bstrDescription), u"It failed on purpose");
    EXPECT_EQ(std::u16string(exception.bstrHelpFile), u"help.txt");
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }

  std::vector<VARIANT> args = {Int(1), Int(2)};
  DISPPARAMS two{args.data(), nullptr, 2, 0};
  EXPECT_EQ(application_->Invoke(kMismatch, IID_NULL, 0, DISPATCH_METHOD, &two, nullptr, &exception, &argumentError),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 1u);
}

TEST_F(RemoteCallsTest, ArgumentsAndNamedArgumentsArriveInTheirPlaces) {
  std::vector<VARIANT> args = {Int(10), Int(20), Int(30)};
  DISPID named[] = {DISPID_PROPERTYPUT};
  DISPPARAMS put{args.data(), named, 3, 1};
  VARIANT shape;
  VariantInit(&shape);
  EXCEPINFO exception{};
  UINT argumentError = 0;
  ASSERT_EQ(application_->Invoke(kShape, IID_NULL, 0, DISPATCH_METHOD, &put, &shape, &exception, &argumentError),
            S_OK);
  EXPECT_EQ(shape.lVal, 3000 + 100 + DISPID_PROPERTYPUT);
}

TEST_F(RemoteCallsTest, CoUninitializeDisconnectsAndTheServerDropsWhatThisSideHeld) {
  std::vector<VARIANT> children(3);
  for (VARIANT& child : children) {
    VariantInit(&child);
    ASSERT_EQ(Call(application_, kNewChild, {}, &child), S_OK);
  }
  EXPECT_EQ(LiveObjects(application_), 4);
  CoUninitialize();

  EXPECT_EQ(Call(children[0].pdispVal, kLiveObjects, {}), RPC_E_DISCONNECTED);
  for (VARIANT& child : children) EXPECT_EQ(child.pdispVal->Release(), 0u);
  application_->Release();
  application_ = nullptr;

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ASSERT_TRUE(Attach());
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (LiveObjects(application_) != 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(LiveObjects(application_), 1);
}

TEST_F(RemoteCallsTest, AHungServerTimesOutOnceAndThenTheLinkCountsAsBroken) {
  remote::SetCallBound(300ms);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Call(application_, kSleep, {Int(3000)}), RPC_E_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

  started = std::chrono::steady_clock::now();
  EXPECT_EQ(Call(application_, kLiveObjects, {}), RPC_E_DISCONNECTED);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms);
  remote::SetCallBound(remote::kDefaultCallBound);
  KillServer();
}

// The bound counts silence: a call at work says so and may last many
// bounds, while the same length of silence fails it (above).
TEST_F(RemoteCallsTest, ACallAtWorkOutlastsManyBounds) {
  remote::SetCallBound(500ms);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Call(application_, kWork, {Int(2500)}), S_OK);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2500ms);
  EXPECT_EQ(LiveObjects(application_), 1);
  remote::SetCallBound(remote::kDefaultCallBound);
}

// A client busy elsewhere longer than the bound, its event loop idle
// meanwhile, still has the whole bound for its next call.
TEST_F(RemoteCallsTest, TheBoundOfACallStartsWhenTheCallDoes) {
  remote::SetCallBound(300ms);
  EXPECT_EQ(LiveObjects(application_), 1);
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(Call(application_, kSleep, {Int(50)}), S_OK);
  EXPECT_EQ(LiveObjects(application_), 1);
  remote::SetCallBound(remote::kDefaultCallBound);
}

// A server that stops accepting (here: stopped) fills its socket's backlog;
// a client must then not wait in connect for good.
TEST_F(RemoteCallsTest, ASocketWhoseBacklogIsFullIsWaitedForOneBoundOnly) {
  std::string socketPath = ReadTableEntry(table_.RunningEntry()).socketPath;
  ASSERT_EQ(kill(server_, SIGSTOP), 0);
  std::vector<int> waiting;
  while (waiting.size() < 10'000) {
    int fd = ConnectSilently(socketPath, SOCK_NONBLOCK);
    if (fd < 0) break;
    waiting.push_back(fd);
  }
  // A new apartment, so that no connection of the fixture's is reused.
  CoUninitialize();
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  remote::SetCallBound(300ms);
  auto started = std::chrono::steady_clock::now();
  IUnknown* running = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(GetActiveObject(kTestClsid, nullptr, &running), MK_E_UNAVAILABLE);
  EXPECT_EQ(running, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  remote::SetCallBound(remote::kDefaultCallBound);
  for (int fd : waiting) close(fd);
  KillServer();
}

TEST_F(RemoteCallsTest, ConnectionsPastTheBoundAreClosedWhileTheOthersAreServed) {
  std::string socketPath = ReadTableEntry(table_.RunningEntry()).socketPath;
  // The fixture holds one connection already, so the last of these is one
  // too many.
  std::vector<int> held;
  for (size_t i = 0; i < remote::kMaxClientConnections; ++i) held.push_back(ConnectSilently(socketPath));
  ASSERT_EQ(std::count(held.begin(), held.end(), -1), 0);
  EXPECT_TRUE(ClosedByPeer(held.back(), 5s));
  EXPECT_FALSE(ClosedByPeer(held.front(), 100ms));
  EXPECT_EQ(LiveObjects(application_), 1);
  for (int fd : held) close(fd);
  EXPECT_TRUE(Reattach());
}

// The server starts with few descriptors, so that clients can use them up.
class ScarceDescriptorsTest : public RemoteCallsTest {
 protected:
  void SetUp() override {
    rlimit normal{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &normal), 0);
    rlimit few = normal;
    few.rlim_cur = 48;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    RemoteCallsTest::SetUp();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &normal), 0);
  }
};

TEST_F(ScarceDescriptorsTest, AServerOutOfDescriptorsAcceptsAgainOnceSomeAreFree) {
  std::string socketPath = ReadTableEntry(table_.RunningEntry()).socketPath;
  std::vector<int> held;
  while (held.size() < 100) {
    int fd = ConnectSilently(socketPath, SOCK_NONBLOCK);
    if (fd < 0) break;
    held.push_back(fd);
  }
  ASSERT_GT(held.size(), 48u);
  // It runs out meanwhile, and must not spin on the waiting connections.
  std::this_thread::sleep_for(100ms);
  // A spinning server burns the whole 500 ms; retrying every 50 ms costs a
  // few ticks, more under ThreadSanitizer, so the bound is a quarter of it.
  long before = CpuTicks(server_);
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(CpuTicks(server_) - before, sysconf(_SC_CLK_TCK) / 8);
  for (int fd : held) close(fd);
  remote::SetCallBound(2s);
  ASSERT_TRUE(Reattach());
  EXPECT_EQ(LiveObjects(application_), 1);
  remote::SetCallBound(remote::kDefaultCallBound);
}

TEST_F(RemoteCallsTest, ArgumentsAndTextsPastWhatAnyMemberTakesAreRefused) {
  auto text = [](UINT length) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(nullptr, length);
    for (UINT i = 0; i < length; ++i) v.bstrVal[i] = u'x';
    return v;
  };
  const struct {
    const char* name;
    std::vector<VARIANT> args;
    HRESULT expected;
  } cases[] = {
      {"31 arguments", std::vector<VARIANT>(31, Int(1)), S_OK},
      {"32 arguments", std::vector<VARIANT>(32, Int(1)), DISP_E_BADPARAMCOUNT},
      {"a text of 1,048,576 units", {text(1 << 20)}, S_OK},
      {"a text of 1,048,577 units", {text((1 << 20) + 1)}, E_INVALIDARG},
  };
  for (const auto& each : cases) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(Call(application_, kEcho, each.args, &result), each.expected) << each.name;
    if (each.expected == S_OK) {
      EXPECT_EQ(result.vt, each.args[0].vt) << each.name;
    }
    VariantClear(&result);
  }
  for (const auto& each : cases)
    for (VARIANT arg : each.args) VariantClear(&arg);

  // The test object knows no names, so a list it sees gives E_NOTIMPL.
  std::vector<OLECHAR> name = {u'E', u'c', u'h', u'o', 0};
  std::vector<LPOLESTR> names(33, name.data());
  std::vector<DISPID> dispids(33);
  EXPECT_EQ(application_->GetIDsOfNames(IID_NULL, names.data(), 32, LOCALE_SYSTEM_DEFAULT, dispids.data()), E_NOTIMPL);
  EXPECT_EQ(application_->GetIDsOfNames(IID_NULL, names.data(), 33, LOCALE_SYSTEM_DEFAULT, dispids.data()),
            E_INVALIDARG);
}

// The resident memory of a process, in bytes.
size_t ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// The Cap'n Proto RPC messages of a client that asks for the running object
// (question 1) and then calls Echo on it `calls` times with a text of `units`
// units, all in one stream, without waiting for any answer.
std::vector<kj::Array<kj::byte>> EchoFlood(int calls, UINT units) {
  std::vector<kj::Array<kj::byte>> messages;
  auto add = [&](capnp::MallocMessageBuilder& message) {
    messages.push_back(kj::heapArray<kj::byte>(capnp::messageToFlatArray(message).asBytes()));
  };
  {
    capnp::MallocMessageBuilder message;
    message.initRoot<capnp::rpc::Message>().initBootstrap().setQuestionId(0);
    add(message);
  }
  {
    capnp::MallocMessageBuilder message;
    auto call = message.initRoot<capnp::rpc::Message>().initCall();
    call.setQuestionId(1);
    call.initTarget().initPromisedAnswer().setQuestionId(0);
    call.setInterfaceId(capnp::typeId<remote::wire::ObjectServer>());
    call.setMethodId(2);  // getActiveObject
    auto params = call.initParams().initContent().initAs<remote::wire::ObjectServer::GetActiveObjectParams>();
    params.initClsid().setBytes(kj::arrayPtr(reinterpret_cast<const kj::byte*>(&kTestClsid), sizeof kTestClsid));
    add(message);
  }
  for (int i = 0; i < calls; ++i) {
    capnp::MallocMessageBuilder message;
    auto call = message.initRoot<capnp::rpc::Message>().initCall();
    call.setQuestionId(2 + i);
    auto target = call.initTarget().initPromisedAnswer();
    target.setQuestionId(1);
    target.initTransform(1)[0].setGetPointerField(0);  // the object of getActiveObject's results
    call.setInterfaceId(capnp::typeId<remote::wire::Object>());
    call.setMethodId(1);  // invoke
    auto params = call.initParams().initContent().initAs<remote::wire::InvokeCall>();
    params.setDispid(kEcho);
    params.setKind(DISPATCH_METHOD);
    params.setWantResult(true);
    auto text = params.initArgs(1)[0].initBstr().initUnits(units);
    for (UINT unit = 0; unit < units; ++unit) text.set(unit, u'x');
    add(message);
  }
  return messages;
}

// Outside the RPC protocol, in the stream between its messages: a call sent
// direct to the object the server numbered `target` (Echo of a text of
// `units` units), or (`kind` 0xFFFFFFFD) an answer, which only a client
// takes.
kj::Array<kj::byte> DirectFrame(std::uint64_t target, UINT units, uint32_t kind = 0xFFFFFFFEu) {
  capnp::MallocMessageBuilder message;
  auto call = message.initRoot<remote::wire::InvokeCall>();
  call.setDispid(kEcho);
  call.setKind(DISPATCH_METHOD);
  call.setWantResult(true);
  auto text = call.initArgs(1)[0].initBstr().initUnits(units);
  for (UINT unit = 0; unit < units; ++unit) text.set(unit, u'x');
  auto words = capnp::messageToFlatArray(message);
  size_t header = kind == 0xFFFFFFFEu ? 16 : 8;
  auto frame = kj::heapArray<kj::byte>(header + words.asBytes().size());
  std::memset(frame.begin(), 0, header);
  std::memcpy(frame.begin(), &kind, sizeof kind);
  if (header == 16) std::memcpy(frame.begin() + 8, &target, sizeof target);
  std::memcpy(frame.begin() + header, words.asBytes().begin(), words.asBytes().size());
  return frame;
}

// Writes `messages` to the non-blocking `fd` until they are all written or
// the server has taken nothing for a second; false when the server closed
// the connection meanwhile.
bool WriteUntilHeldBack(int fd, const std::vector<kj::Array<kj::byte>>& messages) {
  auto stalledSince = std::chrono::steady_clock::now();
  for (size_t next = 0, offset = 0; next < messages.size() && std::chrono::steady_clock::now() - stalledSince < 1s;) {
    const auto& bytes = messages[next];
    ssize_t written = send(fd, bytes.begin() + offset, bytes.size() - offset, MSG_NOSIGNAL);
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (written <= 0) {
      std::this_thread::sleep_for(1ms);
      continue;
    }
    stalledSince = std::chrono::steady_clock::now();
    offset += static_cast<size_t>(written);
    if (offset == bytes.size()) ++next, offset = 0;
  }
  return true;
}

// A client that sends calls and never reads their answers holds a bounded
// share of the server's memory, and the server goes on serving others:
// calls of the RPC protocol, and calls sent direct to the object the
// server numbered in its first answer.
TEST_F(RemoteCallsTest, AClientThatReadsNoAnswersIsHeldBack) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory, and the blocks AddressSanitizer keeps back after they are "
                  "freed, swell the server's resident size";
#endif
  std::string socketPath = ReadTableEntry(table_.RunningEntry()).socketPath;
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "sent direct" : "through the protocol");
    size_t before = ResidentBytes(server_);
    int fd = ConnectSilently(socketPath, SOCK_NONBLOCK);
    ASSERT_GE(fd, 0);
    if (direct) {
      // The first call through the protocol gives the object its number 1.
      ASSERT_TRUE(WriteUntilHeldBack(fd, EchoFlood(1, 1)));
      std::this_thread::sleep_for(300ms);
      std::vector<kj::Array<kj::byte>> flood;
      for (int i = 0; i < 20'000; ++i) flood.push_back(DirectFrame(1, 4'000));
      EXPECT_TRUE(WriteUntilHeldBack(fd, flood));
    } else {
      EXPECT_TRUE(WriteUntilHeldBack(fd, EchoFlood(20'000, 4'000)));
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(ResidentBytes(server_), before + (64u << 20));
    EXPECT_EQ(LiveObjects(application_), 1);
    close(fd);
  }
}

// What the server cannot take direct ends that client's connection, and
// only that.
TEST_F(RemoteCallsTest, ADirectCallThatFindsNoObjectClosesTheConnection) {
  std::string socketPath = ReadTableEntry(table_.RunningEntry()).socketPath;
  struct Case {
    const char* name;
    kj::Array<kj::byte> frame;
  };
  Case cases[] = {{"before any number was given", DirectFrame(1, 3)},
                  {"to a number no object has", DirectFrame(99, 3)},
                  {"an answer, which only a client takes", DirectFrame(0, 3, 0xFFFFFFFDu)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fd = ConnectSilently(socketPath);
    ASSERT_GE(fd, 0);
    auto messages = EchoFlood(0, 0);
    ASSERT_EQ(send(fd, messages[0].begin(), messages[0].size(), MSG_NOSIGNAL), ssize_t(messages[0].size()));
    ASSERT_EQ(send(fd, c.frame.begin(), c.frame.size(), MSG_NOSIGNAL), ssize_t(c.frame.size()));
    bool closed = false;
    for (char buffer[4096];;) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 5000) != 1) break;
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) {
        closed = true;
        break;
      }
    }
    EXPECT_TRUE(closed);
    close(fd);
    EXPECT_EQ(LiveObjects(application_), 1);
  }
}

// Each client connection has a thread of its own in the server: one
// client's long call holds up no other client.
TEST_F(RemoteCallsTest, WhileOneClientsCallWorksAnotherClientIsAnswered) {
  std::atomic<bool> working = false;
  HRESULT worked = E_FAIL;
  std::thread other([&] {
    CoInitialize(nullptr);
    IUnknown* running = nullptr;
    if (SUCCEEDED(GetActiveObject(kTestClsid, nullptr, &running))) {
      void* dispatch = nullptr;
      running->QueryInterface(IID_IDispatch, &dispatch);
      running->Release();
      working = true;
      worked = Call(static_cast<IDispatch*>(dispatch), kWork, {Int(1500)});
      static_cast<IDispatch*>(dispatch)->Release();
    }
    CoUninitialize();
  });
  while (!working) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(100ms);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(LiveObjects(application_), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
  other.join();
  EXPECT_EQ(worked, S_OK);
}

// Many clients calling at once, each on a connection of its own: values
// made and answered beside the others' calls, objects given and taken back,
// and arrays that hold objects. Every client gets its own answers, and the
// server's objects and references end as they began (the server counts
// them without a lock of its own, so under ThreadSanitizer a reference
// touched outside the served objects' lock shows as well).
TEST_F(RemoteCallsTest, ManyClientsCallingAtOnceEachGetTheirOwnAnswers) {
  const LONG referencesBefore = CountOf(application_, kReferences);
  constexpr int kClients = 8;
  constexpr int kRounds = 40;
  std::vector<std::string> failures(kClients);
  auto client = [&](int number) {
    std::string& failed = failures[number];
    CoInitialize(nullptr);
    IUnknown* running = nullptr;
    void* found = nullptr;
    if (SUCCEEDED(GetActiveObject(kTestClsid, nullptr, &running))) {
      running->QueryInterface(IID_IDispatch, &found);
      running->Release();
    }
    auto* application = static_cast<IDispatch*>(found);
    for (int round = 0; application != nullptr && round < kRounds && failed.empty(); ++round) {
      std::u16string text = u"client " + std::u16string(1, static_cast<char16_t>(u'A' + number)) + u" round " +
                            std::u16string(1, static_cast<char16_t>(u'0' + round % 10));
      VARIANT sent;
      VariantInit(&sent);
      sent.vt = VT_BSTR;
      sent.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      VARIANT echoed;
      VariantInit(&echoed);
      if (Call(application, kEcho, {sent}, &echoed) != S_OK || echoed.vt != VT_BSTR ||
          std::u16string(echoed.bstrVal, SysStringLen(echoed.bstrVal)) != text)
        failed = "a text came back other than it went";
      VariantClear(&echoed);
      VariantClear(&sent);

      VARIANT child;
      VariantInit(&child);
      if (Call(application, kNewChild, {}, &child) != S_OK || child.vt != VT_DISPATCH) {
        failed = "no child";
        break;
      }
      // The child and a number in one array, there and back.
      VARIANT pair;
      VariantInit(&pair);
      pair.vt = VT_ARRAY | VT_VARIANT;
      pair.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
      LONG at = 0;
      SafeArrayPutElement(pair.parray, &at, &child);
      at = 1;
      VARIANT counted = Int(round);
      SafeArrayPutElement(pair.parray, &at, &counted);
      if (Call(application, kEcho, {pair}, &echoed) != S_OK || echoed.vt != (VT_ARRAY | VT_VARIANT)) {
        failed = "the array did not come back";
      } else {
        VARIANT first, second;
        VariantInit(&first);
        VariantInit(&second);
        at = 0;
        SafeArrayGetElement(echoed.parray, &at, &first);
        at = 1;
        SafeArrayGetElement(echoed.parray, &at, &second);
        VARIANT same;
        VariantInit(&same);
        if (first.vt != VT_DISPATCH || Call(child.pdispVal, kIsItself, {first}, &same) != S_OK ||
            same.boolVal != VARIANT_TRUE)
          failed = "the child came back as another object";
        if (second.vt != VT_I4 || second.lVal != round) failed = "the number came back other than it went";
        VariantClear(&first);
        VariantClear(&second);
      }
      VariantClear(&echoed);
      VariantClear(&pair);
      VariantClear(&child);
    }
    if (application != nullptr) application->Release();
    else failed = "not attached";
    CoUninitialize();
  };
  std::vector<std::thread> clients;
  for (int number = 0; number < kClients; ++number) clients.emplace_back(client, number);
  for (std::thread& running : clients) running.join();
  for (int number = 0; number < kClients; ++number) EXPECT_EQ(failures[number], "") << "client " << number;
  EXPECT_EQ(LiveObjects(application_), 1);
  EXPECT_EQ(CountOf(application_, kReferences), referencesBefore);
}

TEST_F(RemoteCallsTest, AProxyAnswersOnlyOnItsApartmentsThread) {
  HRESULT elsewhere = S_OK;
  std::thread([&] { elsewhere = Call(application_, kLiveObjects, {}); }).join();
  EXPECT_EQ(elsewhere, static_cast<HRESULT>(0x8001010E));  // RPC_E_WRONG_THREAD
  EXPECT_EQ(LiveObjects(application_), 1);
}

TEST_F(RemoteCallsTest, ANullNameIsAnInvalidArgumentAndTheLinkStaysUp) {
  std::u16string name = u"LiveObjects";
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(name.data()), nullptr};
  DISPID ids[2] = {};
  EXPECT_EQ(application_->GetIDsOfNames(IID_NULL, names, 2, LOCALE_SYSTEM_DEFAULT, ids), E_INVALIDARG);
  EXPECT_EQ(LiveObjects(application_), 1);
}

TEST_F(RemoteCallsTest, ADeadServerGivesDisconnected) {
  KillServer();
  EXPECT_EQ(Call(application_, kLiveObjects, {}), RPC_E_DISCONNECTED);
  EXPECT_EQ(Call(application_, kLiveObjects, {}), RPC_E_DISCONNECTED);
}

TEST_F(RemoteCallsTest, TheEntryOfADeadServerCountsAsNotRunningAndIsRemovedWithItsSocket) {
  std::string socketPath = ReadTableEntry(table_.RunningEntry()).socketPath;
  KillServer();
  ASSERT_TRUE(std::filesystem::exists(table_.RunningEntry()));
  ASSERT_TRUE(std::filesystem::exists(socketPath));
  IUnknown* running = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(GetActiveObject(kTestClsid, nullptr, &running), MK_E_UNAVAILABLE);
  EXPECT_EQ(running, nullptr);
  EXPECT_FALSE(std::filesystem::exists(table_.RunningEntry()));
  EXPECT_FALSE(std::filesystem::exists(socketPath));
}

// What processes that are gone left in the table is removed when a client
// looks something up: the socket of one that ended, of a zombie, of one
// whose id was taken over by a process started later, and a half-written
// entry. A live server's socket and files of other names stay.
TEST_F(RemoteCallsTest, LitterOfProcessesThatAreGoneIsRemovedOnLookup) {
  namespace fs = std::filesystem;
  pid_t ended = Start({"/bin/true"});
  ASSERT_NE(WaitForExit(ended, 5s), -1);
  pid_t zombie = Start({"/bin/true"});
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (IsRunning(zombie) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  const fs::path table = table_.table();
  auto made = [&](const std::string& name) {
    std::ofstream(table / name) << "";
    return table / name;
  };
  const fs::path endedSocket = made(std::to_string(ended) + ".sock");
  const fs::path zombieSocket = made(std::to_string(zombie) + ".sock");
  const fs::path halfWritten = made(table_.RunningEntry().filename().string() + "." + std::to_string(ended) + ".new");
  // Older than this process: written by an earlier holder of its id.
  const fs::path takenOver = made(std::to_string(getpid()) + ".sock");
  fs::last_write_time(takenOver, fs::last_write_time(takenOver) - std::chrono::hours(24 * 365));
  const fs::path notes = made("notes.txt");
  const fs::path serving = ReadTableEntry(table_.RunningEntry()).socketPath;

  IUnknown* running = nullptr;
  ASSERT_EQ(GetActiveObject(kTestClsid, nullptr, &running), S_OK);
  running->Release();
  for (const fs::path& gone : {endedSocket, zombieSocket, halfWritten, takenOver})
    EXPECT_FALSE(fs::exists(gone)) << gone.filename();
  for (const fs::path& kept : {notes, serving, table_.RunningEntry()}) EXPECT_TRUE(fs::exists(kept)) << kept.filename();
  EXPECT_NE(WaitForExit(zombie, 5s), -1);
  EXPECT_EQ(LiveObjects(application_), 1);
}

// An object of this process, to publish.
class LocalObject final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  // Lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// Each case puts a table folder that must not be trusted in the real one's
// place, holding the running server's entry all the same: nothing is found
// there and nothing published. Put back, the folder serves again.
TEST_F(RemoteCallsTest, TheTableFolderIsTheOwnersAloneOrItIsNotUsed) {
  namespace fs = std::filesystem;
  struct stat status;
  ASSERT_EQ(lstat(table_.table().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  const fs::path table = table_.table();
  const fs::path kept = table.parent_path() / "kept";
  const fs::path entry = table_.RunningEntry().filename();
  auto copyWithMode = [&](fs::perms mode) {
    fs::create_directory(table);
    fs::copy_file(kept / entry, table / entry);
    fs::permissions(table, mode, fs::perm_options::replace);
  };
  struct Case {
    const char* name;
    std::function<void()> spoil;
    bool needsRoot = false;
  };
  const Case cases[] = {
      {"the group can enter", [&] { copyWithMode(fs::perms::owner_all | fs::perms::group_exec); }},
      {"others can enter", [&] { copyWithMode(fs::perms::owner_all | fs::perms::others_exec); }},
      {"others can read", [&] { copyWithMode(fs::perms::owner_all | fs::perms::others_read); }},
      {"a symbolic link to the owner's folder", [&] { fs::create_directory_symlink(kept, table); }},
      {"a file, not a folder", [&] { std::ofstream(table) << "x"; }},
      {"another user's folder",
       [&] {
         copyWithMode(fs::perms::owner_all);
         ASSERT_EQ(chown(table.c_str(), 65534, 65534), 0);
       },
       true},
  };
  fs::rename(table, kept);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) continue;
    c.spoil();
    CoUninitialize();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IUnknown* running = nullptr;
    EXPECT_EQ(GetActiveObject(kTestClsid, nullptr, &running), MK_E_UNAVAILABLE);
    if (running != nullptr) running->Release();
    LocalObject local;
    DWORD cookie = 0;
    HRESULT registered = RegisterActiveObject(&local, kTestClsid, ACTIVEOBJECT_STRONG, &cookie);
    EXPECT_EQ(registered, E_ACCESSDENIED);
    if (SUCCEEDED(registered)) RevokeActiveObject(cookie, nullptr);
    fs::remove_all(table);
  }
  fs::rename(kept, table);
  application_->Release();
  application_ = nullptr;
  EXPECT_TRUE(Attach());
}

TEST_F(RemoteCallsTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  std::filesystem::path link = OpenLinkTo(ReadTableEntry(table_.RunningEntry()).socketPath, table_.root() / "open");
  EXPECT_EQ(ConnectAs(kOtherUser, link), PeerOutcome::closed);
  EXPECT_EQ(ConnectAs(geteuid(), link), PeerOutcome::keptOpen);
  EXPECT_EQ(LiveObjects(application_), 1);
}

// A class registry of the test's own that names `server` as the test
// class's local server, for as long as it lives.
class TestRegistry {
 public:
  TestRegistry(const TableFolder& table, const std::string& server) {
    std::filesystem::path registry = table.root() / "com_classes.txt";
    std::ofstream(registry) << "{6A1F3C2E-9B4D-4E8A-A1C7-2F5D8E9B0C13} Process.Test local " << server << "\n";
    setenv("XLFILL_COM_CLASSES", registry.c_str(), 1);
  }
  ~TestRegistry() { unsetenv("XLFILL_COM_CLASSES"); }
};

TEST(RemoteActivation, CreateInstanceStartsTheServerWhichEndsWithTheLastReference) {
  TableFolder table;
  TestRegistry registry(table, XLFILL_TEST_SERVER);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  void* created = nullptr;
  ASSERT_EQ(CoCreateInstance(kTestClsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch, &created),
            S_OK);
  auto* object = static_cast<IDispatch*>(created);
  EXPECT_EQ(LiveObjects(object), 1);
  pid_t server = ReadTableEntry(table.ClassEntry()).pid;
  ASSERT_TRUE(IsRunning(server));
  // A second client of the same apartment reaches the same server.
  void* second = nullptr;
  ASSERT_EQ(CoCreateInstance(kTestClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &second), S_OK);
  EXPECT_EQ(LiveObjects(object), 2);
  static_cast<IDispatch*>(second)->Release();
  object->Release();
  CoUninitialize();
  EXPECT_TRUE(WaitUntilGone(server, 5s));
}

// A client that is killed releases nothing; its connection closing is what
// lets the server it started go.
TEST(RemoteActivation, AServerWhoseOnlyClientIsKilledEnds) {
  TableFolder table;
  TestRegistry registry(table, XLFILL_TEST_SERVER);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t client = fork();
  if (client == 0) {
    close(ready[0]);
    CoInitialize(nullptr);
    void* created = nullptr;
    char createdOne = SUCCEEDED(CoCreateInstance(kTestClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created));
    if (write(ready[1], &createdOne, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char createdOne = 0;
  bool answered = read(ready[0], &createdOne, 1) == 1;
  close(ready[0]);
  pid_t server = ReadTableEntry(table.ClassEntry()).pid;
  kill(client, SIGKILL);
  WaitForExit(client, 5s);
  ASSERT_TRUE(answered && createdOne);
  ASSERT_NE(server, 0);
  EXPECT_TRUE(WaitUntilGone(server, 5s));
}

// Its last client gone, a server ends; a client that found its entry a
// moment before sees the connection close (here: a stand-in that accepts
// and closes) and starts a server of its own.
TEST(RemoteActivation, AServerEndingAsItIsReachedIsReplacedByANewOne) {
  TableFolder table;
  TestRegistry registry(table, XLFILL_TEST_SERVER);
  std::filesystem::create_directory(table.table());
  std::filesystem::permissions(table.table(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t ending = fork();
  if (ending == 0) {
    close(ready[0]);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (table.table() / (std::to_string(getpid()) + ".sock")).c_str());
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) _exit(1);
    std::ofstream(table.ClassEntry()) << getpid() << ' ' << address.sun_path << '\n';
    if (write(ready[1], "x", 1) != 1) _exit(1);
    for (;;) close(accept(listener, nullptr, nullptr));
  }
  close(ready[1]);
  char byte;
  bool listening = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  void* created = nullptr;
  HRESULT hr = E_FAIL;
  if (listening) {
    CoInitialize(nullptr);
    hr = CoCreateInstance(kTestClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created);
  }
  kill(ending, SIGKILL);
  WaitForExit(ending, 5s);
  ASSERT_TRUE(listening);
  EXPECT_EQ(hr, S_OK);
  pid_t server = ReadTableEntry(table.ClassEntry()).pid;
  EXPECT_NE(server, ending);
  if (created != nullptr) {
    EXPECT_EQ(LiveObjects(static_cast<IDispatch*>(created)), 1);
    static_cast<IDispatch*>(created)->Release();
  }
  CoUninitialize();
  if (server != 0 && server != ending) {
    EXPECT_TRUE(WaitUntilGone(server, 5s));
  }
}

// A server that never says it is ready fails the activation as soon as it
// is gone, not at the end of the activation bound.
TEST(RemoteActivation, AServerThatEndsBeforeItIsReadyFailsAtOnce) {
  struct Case {
    const char* what;
    const char* executable;
  };
  for (const Case& c : {Case{"cannot start", "missing_server"}, Case{"ends at once", "/bin/true"},
                        Case{"fails at once", "/bin/false"}}) {
    SCOPED_TRACE(c.what);
    TableFolder table;
    TestRegistry registry(table, c.executable);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    void* created = reinterpret_cast<void*>(1);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CoCreateInstance(kTestClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created),
              CO_E_SERVER_EXEC_FAILURE);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_EQ(created, nullptr);
    CoUninitialize();
  }
}

#ifdef XLFILL_BUILD_REGISTRY
// The registry the build writes names the spreadsheet server under the
// ProgID scripts use and under its versioned one; either starts it.
TEST(RemoteActivation, TheBuildsRegistryReachesTheServerByEitherProgId) {
  TableFolder table;
  setenv("XLFILL_COM_CLASSES", XLFILL_BUILD_REGISTRY, 1);
  const CLSID excel = {0x00024500, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  for (const char16_t* progId : {u"Excel.Application", u"Excel.Application.8"}) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId), &clsid), S_OK);
    EXPECT_EQ(clsid, excel);
  }
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"Excel.Application"), &clsid), S_OK);
  void* created = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created), S_OK);
  auto* application = static_cast<IDispatch*>(created);
  VARIANT name;
  VariantInit(&name);
  EXPECT_EQ(Call(application, 0x6E, {}, &name, DISPATCH_PROPERTYGET), S_OK);  // Name
  ASSERT_EQ(name.vt, VT_BSTR);
  EXPECT_TRUE(std::u16string_view(reinterpret_cast<const char16_t*>(name.bstrVal)) == u"Microsoft Excel");
  VariantClear(&name);
  application->Release();
  CoUninitialize();
  unsetenv("XLFILL_COM_CLASSES");
}
#endif

}  // namespace
}  // namespace process_test
