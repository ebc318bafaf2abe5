/*
 * Checks COM initialisation, class object registration, activation, the running object table and
 * ProgID lookup by comparing result codes, out parameters and reference counts with expected
 * values. Most tests run in a fixture that initialises the thread first and afterwards expects no
 * counted object or factory alive, here or in the server library. Class entries come from a text
 * file whose path is put in XLFILL_COM_CLASSES, so that variable is state shared by the whole
 * process and must be unset after use. Tests about missing initialisation use a plain TEST, and
 * start a new thread where they need one that was never initialised.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "counted_object.h"
#include "platform.h"
#include "test_files.h"

namespace {

using platform_test::CountedFactory;
using platform_test::CountedObject;
using platform_test::ReferenceCount;
using platform_test::TemporaryFolder;

// The registry texts below spell this as {6A1D2F0B-1C3E-4B5A-8D7C-112233445566}; the two forms
// must change together.
constexpr CLSID kLocalClass = {0x6A1D2F0B, 0x1C3E, 0x4B5A, {0x8D, 0x7C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
// Written {5C0E4A51-7E2B-4F0D-9A43-3B1F6D2E8C01} in the registry texts, which must stay in step
// with it.
constexpr CLSID kServerClass = {0x5C0E4A51, 0x7E2B, 0x4F0D, {0x9A, 0x43, 0x3B, 0x1F, 0x6D, 0x2E, 0x8C, 0x01}};
// Neither the counted classes nor the server library's object answers to this id, so asking for it
// forces E_NOINTERFACE after the class has been found.
constexpr IID kUnknownInterface = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
// Accepts either kind of registration, so a test can register its factory for one context and
// still find it with this mask.
constexpr DWORD kClientContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;

// The result points into the string's own buffer. A string made from a literal in the argument
// lives only to the end of the full expression, so the pointer must be used within that same call.
LPCOLESTR Ole(const std::u16string& text) { return reinterpret_cast<LPCOLESTR>(text.c_str()); }

std::string ServerLibrary() { return (platform_test::BuildFolder() / TEST_SERVER_NAME).string(); }

// Objects and factories alive inside the in-process server library.
int AliveInServer() {
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so asking for the count
  // never loads it. A library that is not loaded counts as zero alive.
  void* library = dlopen(ServerLibrary().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return 0;
  auto alive = reinterpret_cast<int (*)()>(dlsym(library, "TestServerAlive"));
  int count = alive();
  // Even with RTLD_NOLOAD a successful dlopen takes a reference. Without this call the check
  // itself would keep the library loaded.
  dlclose(library);
  return count;
}

class ComTest : public ::testing::Test {
 protected:
  // Expecting S_OK and not S_FALSE also shows that an earlier test left no initialisation behind
  // on this thread.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override {
    // This must come before the counts are read, because the last uninitialise releases whatever
    // the test left registered.
    CoUninitialize();
    unsetenv("XLFILL_COM_CLASSES");
    EXPECT_EQ(CountedObject::Alive(), 0);
    EXPECT_EQ(CountedFactory::Alive(), 0);
    EXPECT_EQ(AliveInServer(), 0);
  }
  // Writes the text to a file in the test's folder and makes it the registry, replacing an earlier
  // setting. setenv copies the value, so the temporary path string may go away afterwards.
  void UseRegistry(const std::string& text) {
    setenv("XLFILL_COM_CLASSES", folder_.Write("com_classes.txt", text).c_str(), 1);
  }
  TemporaryFolder folder_;
};

TEST(ComApartment, InitialisationIsCountedPerThread) {
  // The argument is reserved and must be null. The refused call does not count, as the next one
  // still returns S_OK for a first initialisation.
  EXPECT_EQ(CoInitialize(reinterpret_cast<void*>(1)), E_INVALIDARG);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  std::thread([] {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);  // another thread, its own apartment
    CoUninitialize();
  }).join();
  // The count on this thread goes from 2 to 1 here; the other thread's pair of calls did not touch
  // it.
  CoUninitialize();
  IUnknown* object = nullptr;
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &object), MK_E_UNAVAILABLE);  // still initialised once
  CoUninitialize();
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &object), CO_E_NOTINITIALIZED);
  CoUninitialize();  // one too many does no harm
  // S_OK again shows that the surplus call did not take the count below zero.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(ComApartment, CallsWithoutInitialisationAreRefused) {
  // A new thread starts without an apartment, whatever the main thread has done.
  std::thread([] {
    auto* factory = new CountedFactory;
    auto* object = new CountedObject;
    // The pointer starts as a non-null marker, so finding null later proves that the failing call
    // cleared it. The marker is set again before the next call for the same reason.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, kClientContext, IID_IDispatch, &out), CO_E_NOTINITIALIZED);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(kLocalClass, kClientContext, nullptr, IID_IClassFactory, &out), CO_E_NOTINITIALIZED);
    EXPECT_EQ(out, nullptr);
    DWORD cookie = 5;
    EXPECT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(CoRevokeClassObject(1), CO_E_NOTINITIALIZED);
    EXPECT_EQ(RegisterActiveObject(object, kLocalClass, ACTIVEOBJECT_STRONG, &cookie), CO_E_NOTINITIALIZED);
    EXPECT_EQ(RevokeActiveObject(1, nullptr), CO_E_NOTINITIALIZED);
    IUnknown* running = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &running), CO_E_NOTINITIALIZED);
    EXPECT_EQ(running, nullptr);
    // A count of 1 is the creator's own reference, so the refused registrations kept none.
    EXPECT_EQ(ReferenceCount(factory), 1u);
    EXPECT_EQ(ReferenceCount(object), 1u);
    factory->Release();
    object->Release();
  }).join();
}

TEST_F(ComTest, RegisteredClassObjectCreatesInstancesUntilRevoked) {
  auto* factory = new CountedFactory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  // One reference belongs to the test and one to the registration.
  EXPECT_EQ(ReferenceCount(factory), 2u);

  IDispatch* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kLocalClass, nullptr, kClientContext, IID_IDispatch, reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(ReferenceCount(object), 1u);
  EXPECT_EQ(ReferenceCount(factory), 2u);  // the lookup kept no reference
  object->Release();

  void* classObject = nullptr;
  ASSERT_EQ(CoGetClassObject(kLocalClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, &classObject), S_OK);
  // Within the apartment the caller gets the registered object itself, with a reference of its
  // own: 2 before the call, 3 after it.
  EXPECT_EQ(classObject, static_cast<IClassFactory*>(factory));
  EXPECT_EQ(ReferenceCount(factory), 3u);
  // Gives back the reference received through classObject, which is the same object.
  factory->Release();

  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(ReferenceCount(factory), 1u);
  // A cookie is good for one revocation; the second finds no registration.
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  void* none = nullptr;
  EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, kClientContext, IID_IDispatch, &none), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(none, nullptr);
  factory->Release();
}

TEST_F(ComTest, FailedCreationsLeaveNothingBehind) {
  auto* factory = new CountedFactory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  void* out = reinterpret_cast<void*>(1);
  // The factory does make an object here, but QueryInterface refuses the id and the factory's own
  // Release then destroys it, hence the count of zero below.
  EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, kClientContext, kUnknownInterface, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CountedObject::Alive(), 0);
  auto* outer = new CountedObject;
  // The factory turns down any outer object before it creates anything, and the outer object must
  // come back with its count unchanged.
  EXPECT_EQ(CoCreateInstance(kLocalClass, outer, kClientContext, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(ReferenceCount(outer), 1u);
  outer->Release();
  EXPECT_EQ(CoGetClassObject(kLocalClass, CLSCTX_INPROC_SERVER, nullptr, kUnknownInterface, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // A class object registered for one context is not found for another.
  EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  // Still the test's reference and the registration's: none of the failed calls above leaked one.
  EXPECT_EQ(ReferenceCount(factory), 2u);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  factory->Release();
}

TEST_F(ComTest, NullArgumentsGetTheirErrors) {
  auto* factory = new CountedFactory;
  DWORD cookie = 0;
  // No class is registered at this point, so the null out pointer is noticed before the lookup
  // could answer REGDB_E_CLASSNOTREG. This is the one call here that reports E_POINTER; the others
  // use E_INVALIDARG.
  EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, kClientContext, IID_IDispatch, nullptr), E_POINTER);
  EXPECT_EQ(CoGetClassObject(kLocalClass, kClientContext, nullptr, IID_IClassFactory, nullptr), E_INVALIDARG);
  EXPECT_EQ(CoRegisterClassObject(kLocalClass, nullptr, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            E_INVALIDARG);
  EXPECT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(RegisterActiveObject(nullptr, kLocalClass, ACTIVEOBJECT_STRONG, &cookie), E_INVALIDARG);
  EXPECT_EQ(RegisterActiveObject(factory, kLocalClass, ACTIVEOBJECT_STRONG, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, nullptr), E_INVALIDARG);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(Ole(u"A.B"), nullptr), E_INVALIDARG);
  EXPECT_EQ(ReferenceCount(factory), 1u);
  factory->Release();
}

TEST_F(ComTest, RunningObjectTable) {
  IUnknown* found = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(found, nullptr);

  auto* object = new CountedObject;
  DWORD first = 0, second = 0;
  ASSERT_EQ(RegisterActiveObject(object, kLocalClass, ACTIVEOBJECT_STRONG, &first), S_OK);
  EXPECT_EQ(ReferenceCount(object), 2u);
  // A second registration for the same class succeeds with a code other than S_OK and gets its own
  // cookie. Registered as weak, it still adds a reference, taking the count from 2 to 3.
  ASSERT_EQ(RegisterActiveObject(object, kLocalClass, ACTIVEOBJECT_WEAK, &second), MK_S_MONIKERALREADYREGISTERED);
  EXPECT_NE(first, second);
  EXPECT_EQ(ReferenceCount(object), 3u);

  ASSERT_EQ(GetActiveObject(kLocalClass, nullptr, &found), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(object));
  // Four references: the creator's, one for each of the two registrations, and the one handed out
  // through found.
  EXPECT_EQ(ReferenceCount(object), 4u);
  found->Release();

  EXPECT_EQ(RevokeActiveObject(first, nullptr), S_OK);
  EXPECT_EQ(RevokeActiveObject(first, nullptr), E_INVALIDARG);
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &found), S_OK);  // the second registration remains
  found->Release();
  EXPECT_EQ(RevokeActiveObject(second, nullptr), S_OK);
  EXPECT_EQ(ReferenceCount(object), 1u);
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &found), MK_E_UNAVAILABLE);
  object->Release();
}

TEST_F(ComTest, LastUninitialiseRevokesWhatTheApartmentRegistered) {
  auto* factory = new CountedFactory;
  auto* object = new CountedObject;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kLocalClass, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  // The second cookie may overwrite the first because neither is revoked by hand; the last
  // uninitialise has to do it.
  ASSERT_EQ(RegisterActiveObject(object, kLocalClass, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  ASSERT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();  // not the last one
  EXPECT_EQ(ReferenceCount(factory), 2u);
  // This balances the call in SetUp and ends the apartment, so both registrations drop their
  // references, from 2 to 1 each.
  CoUninitialize();
  EXPECT_EQ(ReferenceCount(factory), 1u);
  EXPECT_EQ(ReferenceCount(object), 1u);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);  // for TearDown
  IUnknown* found = nullptr;
  EXPECT_EQ(GetActiveObject(kLocalClass, nullptr, &found), MK_E_UNAVAILABLE);
  factory->Release();
  object->Release();
}

TEST_F(ComTest, ProgIdsComeFromTheRegistry) {
  // The file is UTF-8, and \xC3\x9C is the capital U with umlaut. The literal is split after it
  // because "be" would otherwise be read as further hex digits of the escape.
  UseRegistry(
      "# test classes\n"
      "{00024500-0000-0000-C000-000000000046} Excel.Application.8\n"
      "{6A1D2F0B-1C3E-4B5A-8D7C-112233445566} \xC3\x9C" "ber.1 local no-such-server\n");
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(Ole(u"Excel.Application.8"), &clsid), S_OK);
  EXPECT_EQ(clsid, (CLSID{0x00024500, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}));
  ASSERT_EQ(CLSIDFromProgID(Ole(u"EXCEL.application.8"), &clsid), S_OK);  // case does not matter
  ASSERT_EQ(CLSIDFromProgID(Ole(u"\u00DCber.1"), &clsid), S_OK);
  EXPECT_EQ(clsid, kLocalClass);
  EXPECT_EQ(CLSIDFromProgID(Ole(u"\u00FCber.1"), &clsid), CO_E_CLASSSTRING);  // only ASCII case folds

  // None of these may match: empty, a mere prefix of an entry, an entry with one character too
  // many, a very long name, and text with an unpaired surrogate.
  std::u16string strange[] = {u"", u"Excel", u"Excel.Application.80", std::u16string(100000, u'x'),
                              std::u16string{u'E', 0xD800, u'.', 0xFFFF, 0x0001}};
  for (const std::u16string& progId : strange) {
    EXPECT_EQ(CLSIDFromProgID(Ole(progId), &clsid), CO_E_CLASSSTRING) << progId.size();
    EXPECT_EQ(clsid, IID_NULL);
  }
  unsetenv("XLFILL_COM_CLASSES");
  // A registry file that does not exist acts like one without the entry, so the ProgID known a
  // moment ago is now refused.
  setenv("XLFILL_COM_CLASSES", (folder_.path() / "missing.txt").c_str(), 1);
  EXPECT_EQ(CLSIDFromProgID(Ole(u"Excel.Application.8"), &clsid), CO_E_CLASSSTRING);
}

TEST_F(ComTest, AVersionIndependentProgIdStandsForItsCurrentVersion) {
  // Twice leads to Excel.Application, which has only a CurVer line and no class of its own, so a
  // single step ends without a class. Both has a CurVer line and a class line, and the class line
  // wins although it stands later in the file.
  UseRegistry(
      "{00024500-0000-0000-C000-000000000046} Excel.Application.8\n"
      "{6A1D2F0B-1C3E-4B5A-8D7C-112233445566} Excel.Application.5\n"
      "Excel.Application CurVer Excel.Application.8\n"
      "Gone CurVer Gone.1\n"
      "Twice CurVer Excel.Application\n"
      "Both CurVer Excel.Application.8\n"
      "{6A1D2F0B-1C3E-4B5A-8D7C-112233445566} Both\n");
  constexpr CLSID kExcel = {0x00024500, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  struct Case {
    const char* shows;
    const char16_t* progId;
    HRESULT result;
    CLSID clsid;
  };
  const Case cases[] = {
      {"the current version's class", u"Excel.Application", S_OK, kExcel},
      {"case does not matter here either", u"excel.APPLICATION", S_OK, kExcel},
      {"an older version keeps its own class", u"Excel.Application.5", S_OK, kLocalClass},
      {"a current version that is not registered", u"Gone", CO_E_CLASSSTRING, IID_NULL},
      {"one step only: no chains, no loops", u"Twice", CO_E_CLASSSTRING, IID_NULL},
      {"a class line of the same name comes first", u"Both", S_OK, kLocalClass},
  };
  for (const Case& c : cases) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(Ole(c.progId), &clsid), c.result) << c.shows;
    EXPECT_EQ(clsid, c.clsid) << c.shows;
  }
}

TEST(ComProgId, NeedsNoInitialisation) {
  TemporaryFolder folder;
  setenv("XLFILL_COM_CLASSES", folder.Write("c.txt", "{00024500-0000-0000-C000-000000000046} A.B\n").c_str(), 1);
  // The lookup runs on a thread that never calls CoInitialize. The variable is set before the
  // thread starts and unset only after the join.
  std::thread([] {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"A.B"), &clsid), S_OK);
  }).join();
  unsetenv("XLFILL_COM_CLASSES");
}

TEST_F(ComTest, InprocServerNamedInTheRegistry) {
  // The entry below names the library without a folder, so the link is placed in the folder that
  // also holds the registry file.
  std::filesystem::create_symlink(ServerLibrary(), folder_.path() / "server.so");
  UseRegistry("{5C0E4A51-7E2B-4F0D-9A43-3B1F6D2E8C01} Test.Server inproc server.so\n");
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(Ole(u"Test.Server"), &clsid), S_OK);
  IDispatch* object = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, kClientContext, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(ReferenceCount(object), 1u);
  EXPECT_EQ(AliveInServer(), 1);  // the factory is gone, the object remains
  object->Release();
  EXPECT_EQ(AliveInServer(), 0);

  void* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory), S_OK);
  // The caller holds the only reference, so the Release that follows ends the factory.
  EXPECT_EQ(ReferenceCount(static_cast<IUnknown*>(factory)), 1u);
  static_cast<IUnknown*>(factory)->Release();

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, kClientContext, kUnknownInterface, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // An inproc entry does not serve a request for a local server only.
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &out), REGDB_E_CLASSNOTREG);
}

TEST_F(ComTest, ActivationFailuresAreReported) {
  // Each entry breaks at a different stage: loading the library, starting the server, finding any
  // registration, asking the library for the class, and finding its entry point. A sixth case
  // below uses a class that has no line here.
  UseRegistry(
      "{5C0E4A51-7E2B-4F0D-9A43-3B1F6D2E8C01} Missing.Library inproc no-such-library.so\n"
      "{6A1D2F0B-1C3E-4B5A-8D7C-112233445566} Missing.Server local no-such-server\n"
      "{00024500-0000-0000-C000-000000000046} Nobody.Registered\n"
      "{00000000-0000-0000-0000-0000000000AA} Wrong.Class inproc " +
      ServerLibrary() + "\n" + "{00000000-0000-0000-0000-0000000000BB} No.Entry inproc " +
      (platform_test::BuildFolder() / NO_SERVER_NAME).string() + "\n");
  struct Case {
    const char* shows;
    CLSID clsid;
    HRESULT result;
  } cases[] = {
      {"a library that is not there", kServerClass, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
      {"a server that does not start", kLocalClass, CO_E_SERVER_EXEC_FAILURE},
      {"a class no process registered", {0x00024500, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}, REGDB_E_CLASSNOTREG},
      {"a class the library does not make", {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xAA}}, CLASS_E_CLASSNOTAVAILABLE},
      {"a class not in the registry", {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, REGDB_E_CLASSNOTREG},
      {"a library without DllGetClassObject", {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xBB}}, CO_E_ERRORINDLL},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, kClientContext, IID_IDispatch, &out), c.result) << c.shows;
    EXPECT_EQ(out, nullptr) << c.shows;
  }
  // The class object of a local server stays in its process.
  void* classObject = reinterpret_cast<void*>(1);
  // Creating an instance of this same class reported CO_E_SERVER_EXEC_FAILURE above; asking for
  // its class object reports it as not registered instead.
  EXPECT_EQ(CoGetClassObject(kLocalClass, kClientContext, nullptr, IID_IClassFactory, &classObject),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(classObject, nullptr);
}

}  // namespace
