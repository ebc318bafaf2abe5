// A recording automation server for tests: in-process IDispatch objects that
// keep a bit-exact copy of every call they receive, count AddRef, Release and
// QueryInterface, and answer each member as a test tells them to, down to
// handing out new recording objects, so that a whole object tree is recorded.
//
// The server owns its objects and never deletes them before it goes itself,
// so a test can read an object's counts after its last Release.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

namespace recording {

class RecordingServer;

// One argument exactly as IDispatch::Invoke found it in rgvarg.
struct ReceivedArgument {
  std::array<unsigned char, sizeof(VARIANT)> bytes;
  VARTYPE type;
  // The string's code units for a VT_BSTR argument with a non-null BSTR.
  std::optional<std::u16string> text;
  // Read from bytes: the double of a VT_R8 argument.
  double Number() const;
};

// One call of IDispatch::Invoke.
struct InvokeRecord {
  int objectId;
  std::string objectKind;
  DISPID member;
  IID interfaceId;
  LCID locale;
  WORD kind;
  UINT cArgs;
  UINT cNamedArgs;
  std::vector<ReceivedArgument> arguments;  // in rgvarg order
  std::vector<DISPID> namedIds;             // in rgdispidNamedArgs order
  VARIANT* result;                          // pVarResult as given
  // The bytes pVarResult pointed to on entry, when it was given.
  std::optional<std::array<unsigned char, sizeof(VARIANT)>> resultOnEntry;
  bool exceptionGiven;
  bool exceptionZeroFilled;
  bool argumentErrorGiven;
  UINT argumentErrorOnEntry;
};

// What happened to an object, in the order it happened across the server.
struct Event {
  enum class Type { kCreated, kInvoke, kAddRef, kRelease, kQueryInterface };
  Type type;
  int objectId;
  ULONG referencesAfter;
  size_t invokeIndex;  // kInvoke: the place in RecordingServer::Calls()
};

// How an object answers one member.
struct Reply {
  HRESULT result = S_OK;
  // Given and the result wanted: a new object of this kind, as VT_DISPATCH
  // with the one reference that becomes the caller's.
  std::optional<std::string> newObjectKind;
  // Given and the result wanted: a copy of this value (VariantCopy).
  std::optional<VARIANT> value;
  // DISP_E_EXCEPTION with new source, description and help file texts in
  // EXCEPINFO, which become the caller's.
  bool exception = false;

  static Reply Failing(HRESULT result);
  static Reply Exception();
  static Reply NewObject(std::string kind);
  static Reply Value(const VARIANT& value);
};

class RecordingDispatch final : public IDispatch {
 public:
  RecordingDispatch(RecordingServer& server, int id, std::string kind);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                   DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                   UINT* puArgErr) override;

  int Id() const { return id_; }
  const std::string& Kind() const { return kind_; }
  ULONG References() const { return references_; }
  int AddRefCount() const { return addRefs_; }
  int ReleaseCount() const { return releases_; }
  int QueryInterfaceCount() const { return queries_; }
  int GetIDsOfNamesCount() const { return nameLookups_; }

 private:
  RecordingServer& server_;
  int id_;
  std::string kind_;
  ULONG references_ = 0;
  int addRefs_ = 0;
  int releases_ = 0;
  int queries_ = 0;
  int nameLookups_ = 0;
};

class RecordingServer {
 public:
  RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;
  ~RecordingServer();

  // A new object with no reference yet.
  RecordingDispatch& CreateObject(const std::string& kind);
  // Every object of that kind answers member with reply; unlisted members
  // answer S_OK and write nothing.
  void Respond(const std::string& kind, DISPID member, Reply reply);
  // From now on objects of that kind refuse IDispatch; IUnknown still answers.
  void RefuseDispatch(const std::string& kind) { refusingKinds_.insert(kind); }

  const std::vector<InvokeRecord>& Calls() const { return calls_; }
  const std::vector<Event>& Events() const { return events_; }
  RecordingDispatch& Object(int id) { return *objects_.at(id - 1); }
  size_t ObjectCount() const { return objects_.size(); }
  std::vector<RecordingDispatch*> ObjectsOfKind(const std::string& kind);

 private:
  friend class RecordingDispatch;
  void Note(Event::Type type, const RecordingDispatch& object);
  HRESULT Answer(RecordingDispatch& object, const InvokeRecord& call, VARIANT* result, EXCEPINFO* exception);

  std::vector<std::unique_ptr<RecordingDispatch>> objects_;
  std::map<std::pair<std::string, DISPID>, Reply> replies_;
  std::set<std::string> refusingKinds_;
  std::vector<InvokeRecord> calls_;
  std::vector<Event> events_;
};

// A class object that makes a new recording object of one kind for every
// CreateInstance, for registration with CoRegisterClassObject.
class RecordingClassFactory final : public IClassFactory {
 public:
  RecordingClassFactory(RecordingServer& server, std::string kind);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;

  int CreateInstanceCount() const { return creations_; }
  ULONG References() const { return references_; }

 private:
  RecordingServer& server_;
  std::string kind_;
  ULONG references_ = 0;
  int creations_ = 0;
};

// The raw bytes of a VARIANT, for bit-for-bit comparisons.
std::array<unsigned char, sizeof(VARIANT)> BytesOf(const VARIANT& value);
// A BSTR's code units; nullopt for null.
std::optional<std::u16string> TextOf(BSTR text);
// Text as UTF-16 from 8-bit characters widened one by one.
std::u16string Widen(const std::string& text);

}  // namespace recording
