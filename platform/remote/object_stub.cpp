#include "object_stub.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "answer_gate.h"
#include "call_progress.h"
#include "invoke_wire.h"
#include "platform/com_ptr.h"
#include "remote/cross_process.h"
#include "type_description.h"
#include "type_numbers.h"
#include "variant_wire.h"
#include "wire_limits.h"

namespace remote {

namespace {

std::function<void()> servedCallObserver;

// Items of one enumNext answer at most, so that a peer's count never sizes
// an allocation here.
constexpr ULONG kItemsPerBatch = 256;

// The first segment of a direct answer: room for a plain value and its
// HRESULT, where Cap'n Proto's default would zero 8 KiB for every call; a
// larger answer takes more segments.
constexpr unsigned kAnswerFirstSegmentWords = 32;

thread_local std::uint64_t servedClient = 0;

// Names the client whose call the thread serves, for as long as it lasts.
class ServingClient {
 public:
  explicit ServingClient(std::uint64_t client) : outer_(servedClient) { servedClient = client; }
  ~ServingClient() { servedClient = outer_; }

 private:
  std::uint64_t outer_;
};

// capnp's servers have no virtual destructor; capnp ends each one through the
// kj::Own made for its own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ObjectStub final : public wire::Object::Server, public DirectTarget {
#pragma GCC diagnostic pop
 public:
  ObjectStub(IUnknown* adopted, Link& link) : object_(platform::ComPtr<IUnknown>::Adopt(adopted)), link_(kj::addRef(link)) {}

  // From now on `capability` coming back over the link is the object itself,
  // and the object of `identity` leaves again as `capability`.
  void RememberAs(wire::Object::Client& capability, IUnknown* identity) {
    exportedAs_ = link_->exported.Remember(capability, object_.Get(), identity, *this);
  }

  // The references go while no other client's call runs.
  ~ObjectStub() {
    ServedObjectsLock lock;
    link_->exported.Forget(exportedAs_);
    link_->targets.Forget(*this);
    dispatch_.Reset();
    enumerator_.Reset();
    object_.Reset();
  }

 protected:
  kj::Promise<void> queryInterface(QueryInterfaceContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      QueryInterface(context);
    });
  }

  // A call through the protocol may carry objects of this process among
  // its arguments, so they are made holding the lock.
  kj::Promise<void> invoke(InvokeContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      std::optional<ServedObjectsLock> lock(std::in_place);
      auto answer = context.getResults();
      Serve(context.getParams(), answer, lock);
      answer.setDirectTarget(link_->targets.Number(*this));
    });
  }

  // Answered direct, unless the answer holds objects: those only the
  // protocol carries, in a call to the client's Caller. A direct call
  // carries no object of this process, so its arguments are made before
  // the lock is taken.
  void ServeDirect(wire::InvokeCall::Reader call) override {
    std::optional<ServedObjectsLock> lock;
    capnp::MallocMessageBuilder message(kAnswerFirstSegmentWords);
    capnp::BuilderCapabilityTable objects;
    auto answer = objects.imbue(message.initRoot<wire::InvokeAnswer>());
    Serve(call, answer, lock);
    if (objects.getTable().size() == 0) return link_->channel->SendDirectAnswer(message);
    auto delivery = link_->caller.answerRequest();
    delivery.setAnswer(answer.asReader());
    link_->deliveries->add(delivery.send().ignoreResult());
  }

  kj::Promise<void> getIdsOfNames(GetIdsOfNamesContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      GetIdsOfNames(context);
    });
  }

  kj::Promise<void> typeInfo(TypeInfoContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      TypeInfo(context);
    });
  }

  kj::Promise<void> enumNext(EnumNextContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      EnumNext(context);
    });
  }

  kj::Promise<void> enumSkip(EnumSkipContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      IEnumVARIANT* enumerator = Enumerator();
      Apartment::ServingScope serving(Apartment::Current());
      context.getResults().setHresult(enumerator == nullptr ? E_NOINTERFACE
                                                            : enumerator->Skip(context.getParams().getCount()));
    });
  }

  kj::Promise<void> enumReset(EnumResetContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      IEnumVARIANT* enumerator = Enumerator();
      Apartment::ServingScope serving(Apartment::Current());
      context.getResults().setHresult(enumerator == nullptr ? E_NOINTERFACE : enumerator->Reset());
    });
  }

  kj::Promise<void> enumClone(EnumCloneContext context) override {
    return InTurn(link_->gate, [this, context]() mutable {
      ServedObjectsLock lock;
      EnumClone(context);
    });
  }

 private:
  void QueryInterface(QueryInterfaceContext& context) {
    GUID iid;
    HRESULT hr = E_INVALIDARG;
    if (GuidFromWire(context.getParams().getIid(), iid)) {
      platform::ComPtr<IUnknown> given;
      hr = object_->QueryInterface(iid, given.PutVoid());
    }
    context.getResults().setHresult(hr);
  }

  void GetIdsOfNames(GetIdsOfNamesContext& context) {
    auto params = context.getParams();
    auto results = context.getResults();
    IDispatch* dispatch = Dispatch();
    if (dispatch == nullptr) {
      results.setHresult(E_NOINTERFACE);
      return;
    }
    auto wireNames = params.getNames();
    if (wireNames.size() > kMaxNames) {
      results.setHresult(E_INVALIDARG);
      return;
    }
    std::vector<BSTR> names(wireNames.size(), nullptr);
    std::vector<DISPID> dispids(wireNames.size(), DISPID_UNKNOWN);
    HRESULT hr = S_OK;
    for (UINT i = 0; i < names.size() && SUCCEEDED(hr); ++i)
      if (hr = BstrFromWire(wireNames[i], names[i]); SUCCEEDED(hr) && names[i] == nullptr) hr = E_INVALIDARG;
    if (SUCCEEDED(hr)) {
      Apartment::ServingScope serving(Apartment::Current());
      hr = dispatch->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), params.getLcid(),
                                   dispids.data());
      results.setType(TypeNumberOf(dispatch));
    }
    for (BSTR name : names) SysFreeString(name);
    results.setHresult(hr);
    auto answered = results.initDispids(static_cast<UINT>(dispids.size()));
    for (UINT i = 0; i < dispids.size(); ++i) answered.set(i, dispids[i]);
  }

  void TypeInfo(TypeInfoContext& context) {
    auto results = context.getResults();
    IDispatch* dispatch = Dispatch();
    if (dispatch == nullptr) {
      results.setHresult(E_NOINTERFACE);
      return;
    }
    Apartment::ServingScope serving(Apartment::Current());
    UINT count = 0;
    HRESULT hr = dispatch->GetTypeInfoCount(&count);
    ITypeInfo* info = nullptr;
    if (SUCCEEDED(hr) && count > 0) hr = dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info);
    if (SUCCEEDED(hr) && info != nullptr) {
      hr = TypeToWire(info, results.initDescription());
      results.setType(TypeNumberOf(dispatch));
    }
    if (info != nullptr) info->Release();
    results.setHresult(hr);
  }

  void EnumNext(EnumNextContext& context) {
    auto results = context.getResults();
    IEnumVARIANT* enumerator = Enumerator();
    if (enumerator == nullptr) {
      results.setHresult(E_NOINTERFACE);
      return;
    }
    // A batch at a time, whatever the peer asks for; it asks again for more.
    ULONG count = std::min<ULONG>(context.getParams().getCount(), kItemsPerBatch);
    std::vector<VARIANT> items(count);
    ULONG fetched = 0;
    HRESULT hr;
    {
      Apartment::ServingScope serving(Apartment::Current());
      hr = count == 0 ? S_OK : enumerator->Next(count, items.data(), &fetched);
    }
    if (FAILED(hr) || fetched > count) fetched = 0;
    auto wireItems = results.initItems(fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      HRESULT sent = VariantToWire(items[i], wireItems[i], *link_);
      if (FAILED(sent) && SUCCEEDED(hr)) hr = sent;
      VariantClear(&items[i]);
    }
    results.setHresult(hr);
  }

  void EnumClone(EnumCloneContext& context) {
    auto results = context.getResults();
    IEnumVARIANT* enumerator = Enumerator();
    IEnumVARIANT* clone = nullptr;
    HRESULT hr = E_NOINTERFACE;
    if (enumerator != nullptr) {
      Apartment::ServingScope serving(Apartment::Current());
      hr = enumerator->Clone(&clone);
    }
    if (SUCCEEDED(hr) && clone == nullptr) hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) results.setClone(ExportObject(clone, *link_));
    results.setHresult(hr);
  }

  // The object's IEnumVARIANT, asked for once; null when it has none.
  IEnumVARIANT* Enumerator() {
    if (!enumerator_ && !refusedEnumerator_) {
      void* given = nullptr;
      if (FAILED(object_->QueryInterface(IID_IEnumVARIANT, &given)) || given == nullptr) refusedEnumerator_ = true;
      enumerator_ = platform::ComPtr<IEnumVARIANT>::Adopt(static_cast<IEnumVARIANT*>(given));
    }
    return enumerator_.Get();
  }

  // The object's IDispatch, asked for once; null when it has none.
  IDispatch* Dispatch() {
    if (!dispatch_ && !refusedDispatch_) {
      void* given = nullptr;
      if (FAILED(object_->QueryInterface(IID_IDispatch, &given)) || given == nullptr) refusedDispatch_ = true;
      dispatch_ = platform::ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(given));
    }
    return dispatch_.Get();
  }

  // One served Invoke. Only what touches objects holds the served objects'
  // lock (`lock`, taken here unless held already): the object's own work,
  // and the answer and the clearing of the call where they hold objects.
  // Making the arguments of values and writing values into the answer run
  // beside the calls of other clients.
  void Serve(wire::InvokeCall::Reader request, wire::InvokeAnswer::Builder answer,
             std::optional<ServedObjectsLock>& lock) {
    ServingClient serving(link_->client);
    ServedChannel channel(link_->channel);
    ReceivedCall call;
    HRESULT hr = call.FromWire(request, *link_);
    if (!lock) lock.emplace();
    if (servedCallObserver) servedCallObserver();
    IDispatch* dispatch = Dispatch();
    if (dispatch == nullptr) return answer.setHresult(E_NOINTERFACE);
    if (SUCCEEDED(hr)) {
      Apartment::ServingScope scope(Apartment::Current());
      hr = dispatch->Invoke(request.getDispid(), IID_NULL, request.getLcid(), request.getKind(), call.Params(),
                            call.Result(), call.Exception(), call.ArgumentError());
    }
    call.FillInException(hr);
    if (!call.HoldsObjects()) lock.reset();
    call.ToWire(hr, answer, *link_);
  }

  platform::ComPtr<IUnknown> object_;
  platform::ComPtr<IDispatch> dispatch_;
  bool refusedDispatch_ = false;
  platform::ComPtr<IEnumVARIANT> enumerator_;
  bool refusedEnumerator_ = false;
  kj::Own<Link> link_;
  CapabilityKey exportedAs_ = nullptr;
};

}  // namespace

std::uint64_t ServedClient() { return servedClient; }

void ObserveServedCalls(std::function<void()> beforeEachCall) { servedCallObserver = std::move(beforeEachCall); }

wire::Object::Client ExportObject(IUnknown* adopted, Link& link) {
  // COM's identity: the IUnknown an object gives is the same pointer for
  // all its interfaces.
  platform::ComPtr<IUnknown> identity;
  if (FAILED(adopted->QueryInterface(IID_IUnknown, identity.PutVoid()))) identity = platform::ComPtr<IUnknown>::Share(adopted);
  KJ_IF_MAYBE (known, link.exported.Again(identity.Get())) {
    // Its stub holds the one reference the connection keeps.
    adopted->Release();
    return kj::mv(*known);
  }
  auto stub = kj::heap<ObjectStub>(adopted, link);
  ObjectStub& exported = *stub;
  wire::Object::Client capability = kj::mv(stub);
  exported.RememberAs(capability, identity.Get());
  return capability;
}

}  // namespace remote
