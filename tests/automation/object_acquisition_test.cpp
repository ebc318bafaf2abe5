// Object acquisition against the platform's own COM: the class registry file,
// class objects registered in this process and its running object table.
#include "automation/object_acquisition.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "heap_usage.h"
#include "recording_dispatch.h"

namespace automation {

namespace {

using recording::HeapBlocksInUse;
using recording::HeapIsCounted;
using recording::HeapRefusal;
using recording::RecordingClassFactory;
using recording::RecordingDispatch;
using recording::RecordingServer;

// The class ids differ only in their last byte and must agree with the CLSID text in kRegistry.
// The line ending in 06 has no constant because no test expects that class as a result.
constexpr CLSID kApplicationClass = {0x6D1C0A01, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x01}};
constexpr CLSID kIdleClass = {0x6D1C0A01, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x02}};
constexpr CLSID kLongestClass = {0x6D1C0A01, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x03}};
constexpr CLSID kTooLongClass = {0x6D1C0A01, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x04}};
constexpr CLSID kWidenedClass = {0x6D1C0A01, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x05}};
constexpr CLSID kAccentClass = {0x6D1C0A01, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x07}};

const std::string kApplication = "Recording.Application";
// Registered, but nothing runs and no class object is there.
const std::string kIdle = "Recording.Idle";
// Absent from kRegistry, so the ProgID lookup itself fails. With kIdle the lookup succeeds and the
// later step of finding an object fails.
const std::string kUnregistered = "Recording.Nowhere";
// The prefix has 10 bytes, so 10 + 29 = 39 is the longest accepted length, and the next constant
// with 10 + 30 = 40 is one byte over it.
const std::string kLongest = "Recording." + std::string(29, 'L');
const std::string kTooLong = "Recording." + std::string(30, 'L');

// Lines of the class registry: the CLSID, then the ProgID in UTF-8.
const char kRegistry[] =
    "# classes of the acquisition tests\n"
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E501} Recording.Application\n"
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E502} Recording.Idle\n"
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E503} Recording.LLLLLLLLLLLLLLLLLLLLLLLLLLLLL\n"
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E504} Recording.LLLLLLLLLLLLLLLLLLLLLLLLLLLLLL\n"
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E505} Widen.\xC2\x80\n"       // U+0080
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E506} Widen.\xE2\x82\xAC\n"   // U+20AC, 0x80 in code page 1252: never found
    "{6D1C0A01-2B3C-4D5E-8F90-A1B2C3D4E507} Widen.\xC3\xA9\n";      // U+00E9

// The returned text belongs to the caller. The functions under test consume the ProgID they are
// given, which is why the tests pass the result straight in and do not free it.
AnsiText MakeText(const std::string& bytes) {
  AnsiText text = AllocText(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(TextBytes(text), bytes.data(), bytes.size());
  return text;
}

// Gives each test its own class registry file, an initialized COM and one recording factory.
// Objects are judged by their reference counts, which the tests still read after a count has
// dropped to zero, so they rely on server_ keeping its objects until the fixture ends.
class ObjectAcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "automation-classes-XXXXXX";
    std::filesystem::path base = std::filesystem::temp_directory_path() / pattern;
    std::string folder = base.string();
    // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
    // string. folder_ is set only after this has succeeded.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    // The temporary stream closes at the end of this statement, so the whole registry is on disk
    // before the environment variable points to it and COM starts.
    std::ofstream(folder_ / "com_classes.txt", std::ios::binary) << kRegistry;
    setenv("XLFILL_COM_CLASSES", (folder_ / "com_classes.txt").c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }

  // Registrations are withdrawn while COM is still initialized and while factory_, which they
  // refer to by address, still exists.
  void TearDown() override {
    for (DWORD cookie : classCookies_) CoRevokeClassObject(cookie);
    if (runningCookie_ != 0) RevokeActiveObject(runningCookie_, nullptr);
    CoUninitialize();
    unsetenv("XLFILL_COM_CLASSES");
    std::filesystem::remove_all(folder_);
  }

  // REGCLS_MULTIPLEUSE lets one registration serve repeated creations, which the looping tests
  // need. The cookie is kept so that TearDown can revoke the class object.
  void RegisterFactory(REFCLSID clsid, DWORD context = CLSCTX_INPROC_SERVER) {
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, &factory_, context, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    classCookies_.push_back(cookie);
  }

  // A strong registration makes the running object table hold a reference of its own, so the
  // object's count includes the table's share until RevokeRunning. There is one cookie, so a test
  // can have one running object at a time.
  void RegisterRunning(RecordingDispatch& object) {
    ASSERT_EQ(RegisterActiveObject(&object, kApplicationClass, ACTIVEOBJECT_STRONG, &runningCookie_), S_OK);
  }

  void RevokeRunning() {
    ASSERT_EQ(RevokeActiveObject(runningCookie_, nullptr), S_OK);
    // Zero marks that nothing is registered, which keeps TearDown from revoking the same cookie a
    // second time.
    runningCookie_ = 0;
  }

  // A reference that holds a fresh object made by the class factory.
  RecordingDispatch& HoldNewObject(DispatchRef& reference) {
    // Needs RegisterFactory(kApplicationClass) beforehand, otherwise nothing is created. The
    // newest object is the last of its kind, so back() is the one just made.
    CreateServerObject(reference, MakeText(kApplication), IID_IDispatch);
    EXPECT_EQ(HoldsObject(reference), -1);
    return *server_.ObjectsOfKind("created").back();
  }

  // Must stay declared before factory_, whose initializer takes it.
  RecordingServer server_;
  RecordingClassFactory factory_{server_, "created"};
  std::filesystem::path folder_;
  std::vector<DWORD> classCookies_;
  DWORD runningCookie_ = 0;
};

TEST_F(ObjectAcquisitionTest, ClsidTextHoldsTheClassExactlyAndConsumesTheProgId) {
  CLSIDFromProgID(nullptr, nullptr);  // whatever the platform sets up once is set up now
  // Counted before the ProgID text is allocated, so the final comparison covers both the ProgID,
  // which the call must release, and the CLSID text, which the test frees.
  long before = HeapBlocksInUse();
  AnsiText clsid = ClsidFromProgIdText(MakeText(kApplication));
  // The text carries the 16 raw bytes of the CLSID, not its printed form. A wrong length stops the
  // test here, before memcmp could read past the end.
  ASSERT_EQ(TextLength(clsid), 16u);
  EXPECT_EQ(std::memcmp(TextBytes(clsid), &kApplicationClass, 16), 0);
  FreeText(clsid);
  EXPECT_EQ(HeapBlocksInUse(), before);
}

// Each ProgID byte becomes the UTF-16 unit of the same value. Byte 0x80 turns into U+0080, which
// the registry spells C2 80, so the class ending in 05 is found; 0xE9 turns into U+00E9, spelled
// C3 A9, and finds 07.
TEST_F(ObjectAcquisitionTest, ProgIdIsWidenedBytewiseAndLimitedToThirtyNineBytes) {
  struct Case {
    std::string progId;
    const CLSID* expected;  // null: the empty text
  };
  ASSERT_EQ(kLongest.size(), 39u);
  ASSERT_EQ(kTooLong.size(), 40u);
  const Case cases[] = {
      {kLongest, &kLongestClass},
      {kTooLong, nullptr},  // registered, yet never handed to the platform
      {"Widen.\x80", &kWidenedClass},  // U+0080, not the code page's U+20AC
      {"Widen.\xE9", &kAccentClass},
      {kUnregistered, nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    long before = HeapBlocksInUse();
    AnsiText clsid = ClsidFromProgIdText(MakeText(c.progId));
    if (c.expected == nullptr) {
      EXPECT_EQ(clsid.bstr, nullptr) << c.progId;
      // The test frees nothing on this path, so the count returns to its start only if the call
      // released the ProgID and left no partial result behind.
      EXPECT_EQ(HeapBlocksInUse(), before) << c.progId << ": a text was not released";
    } else {
      ASSERT_EQ(TextLength(clsid), 16u) << c.progId;
      EXPECT_EQ(std::memcmp(TextBytes(clsid), c.expected, 16), 0) << c.progId;
      FreeText(clsid);
    }
  }
}

TEST_F(ObjectAcquisitionTest, ExhaustedMemoryGivesNoClsidAndReleasesTheProgId) {
  if (!HeapIsCounted()) GTEST_SKIP() << "allocations cannot be refused here";
  long before = HeapBlocksInUse();
  // Allocated before the refusal begins, because making the text needs memory itself.
  AnsiText progId = MakeText(kApplication);
  AnsiText clsid;
  {
    // The refusal lasts for this block only, so the checks below can allocate again.
    HeapRefusal refusal;
    clsid = ClsidFromProgIdText(progId);
  }
  EXPECT_EQ(clsid.bstr, nullptr);
  EXPECT_EQ(HeapBlocksInUse(), before) << "the ProgID was not released";
}

// Both classes have a working factory, so an overlong ProgID that got through would raise the
// creation count. A count of 0 shows that the length check stopped it first.
TEST_F(ObjectAcquisitionTest, TooLongProgIdCreatesNothingAndLongestDoes) {
  RegisterFactory(kLongestClass);
  RegisterFactory(kTooLongClass);
  DispatchRef reference;
  CreateServerObject(reference, MakeText(kTooLong), IID_IDispatch);
  EXPECT_EQ(HoldsObject(reference), 0);
  EXPECT_EQ(factory_.CreateInstanceCount(), 0);
  CreateServerObject(reference, MakeText(kLongest), IID_IDispatch);
  EXPECT_EQ(HoldsObject(reference), -1);
  EXPECT_EQ(factory_.CreateInstanceCount(), 1);
  reference.ReleaseHeld();
}

TEST_F(ObjectAcquisitionTest, RunningInstanceIsHeldWithOneReferenceOfOurOwn) {
  RecordingDispatch& running = server_.CreateObject("running");
  RegisterRunning(running);
  // The table's share is read here, not assumed. Acquisition then adds exactly one, revoking
  // leaves 1, which is ours, and ReleaseHeld brings it to 0.
  ULONG registered = running.References();
  DispatchRef reference;
  GetRunningObject(reference, MakeText(kApplication), IID_IDispatch);
  EXPECT_EQ(reference.Get(), static_cast<IDispatch*>(&running));
  EXPECT_EQ(HoldsObject(reference), -1);
  EXPECT_EQ(running.References(), registered + 1);
  RevokeRunning();
  EXPECT_EQ(running.References(), 1u);
  reference.ReleaseHeld();
  EXPECT_EQ(running.References(), 0u);
}

TEST_F(ObjectAcquisitionTest, FailingAttachReleasesTheOldObjectAndLeavesReferenceEmpty) {
  RegisterFactory(kApplicationClass);
  // The ProgIDs fail at different points: kIdle resolves but is not running, kUnregistered has no
  // class, kTooLong exceeds the length limit, and the last is empty. It is written as
  // std::string() because the braced list needs elements of one type.
  for (const std::string& progId : {kIdle, kUnregistered, kTooLong, std::string()}) {
    DispatchRef reference;
    RecordingDispatch& old = HoldNewObject(reference);
    ASSERT_EQ(old.References(), 1u);
    GetRunningObject(reference, MakeText(progId), IID_IDispatch);
    EXPECT_EQ(HoldsObject(reference), 0) << progId;
    EXPECT_EQ(old.References(), 0u) << progId;
  }
}

TEST_F(ObjectAcquisitionTest, RunningObjectWithoutTheInterfaceIsStillReleased) {
  RecordingDispatch& running = server_.CreateObject("running");
  server_.RefuseDispatch("running");
  RegisterRunning(running);
  DispatchRef reference;
  GetRunningObject(reference, MakeText(kApplication), IID_IDispatch);
  EXPECT_EQ(HoldsObject(reference), 0);
  // Only a lower bound is checked, which leaves open how often the platform queries the object
  // itself.
  EXPECT_EQ(running.QueryInterfaceCount() > 0, true);
  RevokeRunning();
  EXPECT_EQ(running.References(), 0u) << "the running object's IUnknown was not released";
}

TEST_F(ObjectAcquisitionTest, NotRunningThenCreatedThroughInProcessAndLocalContexts) {
  // Class context 5 reaches class objects registered for either context.
  for (DWORD context : {DWORD{CLSCTX_INPROC_SERVER}, DWORD{CLSCTX_LOCAL_SERVER}}) {
    // Withdraws the previous round's class object, so the second round can be served only by the
    // local server registration. Clearing the list then keeps TearDown from revoking old cookies
    // again.
    for (DWORD cookie : classCookies_) CoRevokeClassObject(cookie);
    classCookies_.clear();
    RegisterFactory(kApplicationClass, context);
    // The factory counts across both rounds, so each round compares against its own starting
    // value.
    int created = factory_.CreateInstanceCount();
    DispatchRef reference;
    GetRunningObject(reference, MakeText(kApplication), IID_IDispatch);
    // A registered class object is not a running object, so attaching fails here although creating
    // succeeds next.
    EXPECT_EQ(HoldsObject(reference), 0);
    CreateServerObject(reference, MakeText(kApplication), IID_IDispatch);
    ASSERT_EQ(HoldsObject(reference), -1) << "context " << context;
    EXPECT_EQ(factory_.CreateInstanceCount(), created + 1);
    RecordingDispatch& instance = *server_.ObjectsOfKind("created").back();
    EXPECT_EQ(reference.Get(), static_cast<IDispatch*>(&instance));
    EXPECT_EQ(instance.References(), 1u);
    reference.ReleaseHeld();
    EXPECT_EQ(instance.References(), 0u);
  }
}

// The old object must go even when no new one arrives. Its class stays registered throughout, so
// HoldNewObject works in each round while the ProgID under test fails.
TEST_F(ObjectAcquisitionTest, FailingCreateReleasesTheOldObject) {
  RegisterFactory(kApplicationClass);
  for (const std::string& progId : {kIdle, kUnregistered, std::string()}) {
    DispatchRef reference;
    RecordingDispatch& old = HoldNewObject(reference);
    CreateServerObject(reference, MakeText(progId), IID_IDispatch);
    EXPECT_EQ(HoldsObject(reference), 0) << progId;
    EXPECT_EQ(old.References(), 0u) << progId;
  }
}

TEST_F(ObjectAcquisitionTest, CreatedObjectWithoutTheInterfaceLeavesReferenceEmpty) {
  RegisterFactory(kApplicationClass);
  DispatchRef reference;
  // The recording object does not offer IClassFactory, so creation gets as far as making an object
  // and then yields no usable interface. The count of 0 below shows that this object was not left
  // behind.
  CreateServerObject(reference, MakeText(kApplication), IID_IClassFactory);
  EXPECT_EQ(HoldsObject(reference), 0);
  EXPECT_EQ(factory_.CreateInstanceCount(), 1);
  EXPECT_EQ(server_.ObjectsOfKind("created").at(0)->References(), 0u);
}

TEST_F(ObjectAcquisitionTest, AcquisitionReleasesTheProgIdAndClsidTexts) {
  RegisterFactory(kApplicationClass);
  DispatchRef reference;
  // The warm-up call below releases this object, since nothing is running. The measured calls
  // therefore start with an empty reference, and no object's release can disturb the block count.
  HoldNewObject(reference);
  // Whatever the platform sets up at its first lookup is set up now.
  GetRunningObject(reference, MakeText(kApplication), IID_IDispatch);
  long before = HeapBlocksInUse();
  GetRunningObject(reference, MakeText(kApplication), IID_IDispatch);
  // Together the two measured calls cover a ProgID that resolves, where a CLSID text must be freed
  // too, and one that does not.
  CreateServerObject(reference, MakeText(kUnregistered), IID_IDispatch);
  EXPECT_EQ(HeapBlocksInUse(), before);
}

}  // namespace

}  // namespace automation
