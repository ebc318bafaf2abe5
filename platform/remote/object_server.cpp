#include "object_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

#include "object_stub.h"
#include "platform/com_ptr.h"
#include "remote/cross_process.h"
#include "remote_seams.h"
#include "server_readiness.h"
#include "socket_address.h"
#include "variant_wire.h"

namespace remote {

namespace {

// How long accepting rests after a failure (descriptors run out) before it
// tries again.
constexpr auto kAcceptBackOff = 50 * kj::MILLISECONDS;

// A listening socket bound to `path`, or -1. A socket left there by an
// earlier process with this pid is replaced.
int ListenOn(const std::string& path) {
  SocketAddress address(path);
  if (!address.Usable()) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  unlink(path.c_str());
  if (bind(fd, address.Get(), address.Size()) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// What a client finds on the socket: the published objects.
// capnp's servers have no virtual destructor; capnp ends each one through the
// kj::Own made for its own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ObjectServerImpl final : public wire::ObjectServer::Server {
#pragma GCC diagnostic pop
 public:
  ObjectServerImpl(ObjectHost& host, Link& link) : host_(host), link_(kj::addRef(link)) {}

 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    auto params = context.getParams();
    auto results = context.getResults();
    GUID clsid, iid;
    if (!GuidFromWire(params.getClsid(), clsid) || !GuidFromWire(params.getIid(), iid)) {
      results.setHresult(E_INVALIDARG);
      return kj::READY_NOW;
    }
    ServedObjectsLock lock;
    IUnknown* classObject = host_.Find(EntryKind::classObject, clsid);
    if (classObject == nullptr) {
      results.setHresult(CLASS_E_CLASSNOTAVAILABLE);
      return kj::READY_NOW;
    }
    Apartment::ServingScope serving(Apartment::Current());
    platform::ComPtr<IClassFactory> factory;
    HRESULT hr = classObject->QueryInterface(IID_IClassFactory, factory.PutVoid());
    void* created = nullptr;
    if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, iid, &created);
    if (SUCCEEDED(hr) && created == nullptr) hr = E_UNEXPECTED;
    results.setHresult(hr);
    if (SUCCEEDED(hr)) results.setObject(ExportObject(static_cast<IUnknown*>(created), *link_));
    return kj::READY_NOW;
  }

  kj::Promise<void> getActiveObject(GetActiveObjectContext context) override {
    auto results = context.getResults();
    GUID clsid;
    IUnknown* object = nullptr;
    ServedObjectsLock lock;
    if (GuidFromWire(context.getParams().getClsid(), clsid)) object = host_.Find(EntryKind::activeObject, clsid);
    if (object == nullptr) {
      results.setHresult(MK_E_UNAVAILABLE);
      return kj::READY_NOW;
    }
    object->AddRef();
    results.setHresult(S_OK);
    results.setObject(ExportObject(object, *link_));
    return kj::READY_NOW;
  }

 private:
  ObjectHost& host_;
  kj::Own<Link> link_;
};

}  // namespace

std::unique_ptr<ObjectHost> ObjectHost::Open(Apartment& apartment) {
  auto folder = TableFolder();
  if (!folder) return nullptr;
  RemoveLitter();
  std::string socketPath = SocketPathOf(*folder, getpid());
  int fd = ListenOn(socketPath);
  if (fd < 0) return nullptr;
  auto listener = apartment.io().lowLevelProvider->wrapListenSocketFd(
      fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP | kj::LowLevelAsyncIoProvider::ALREADY_CLOEXEC |
              kj::LowLevelAsyncIoProvider::ALREADY_NONBLOCK);
  return std::unique_ptr<ObjectHost>(new ObjectHost(apartment, std::move(socketPath), kj::mv(listener)));
}

ObjectHost::ObjectHost(Apartment& apartment, std::string socketPath, kj::Own<kj::ConnectionReceiver> listener)
    : apartment_(apartment), socketPath_(std::move(socketPath)), tasks_(forgetFailures_), listener_(kj::mv(listener)) {
  tasks_.add(AcceptNext());
}

ObjectHost::~ObjectHost() {
  workers_.clear();
  ServedObjectsLock lock;
  for (const auto& [key, publication] : publications_) RemoveEntry(publication.kind, publication.clsid, getpid());
  publications_.clear();
  unlink(socketPath_.c_str());
}

kj::Promise<void> ObjectHost::AcceptNext() {
  // accept() throws at once rather than failing its promise.
  return kj::evalNow([this] { return listener_->accept(); }).then(
      [this](kj::Own<kj::AsyncIoStream> stream) {
        Serve(kj::mv(stream));
        return AcceptNext();
      },
      [this](kj::Exception&&) {
        // Out of descriptors, most likely: the waiting connection keeps the
        // socket readable, so trying again at once would spin.
        return apartment_.io().provider->getTimer().afterDelay(kAcceptBackOff).then([this] { return AcceptNext(); });
      });
}

void ObjectHost::Serve(kj::Own<kj::AsyncIoStream> stream) {
  KJ_IF_MAYBE (fd, stream->getFd()) {
    // Refused by closing: a peer of another user learns nothing.
    if (!PeerIsThisUser(*fd)) return;
    workers_.remove_if([](const std::unique_ptr<ConnectionWorker>& worker) { return worker->Finished(); });
    // Past the bound a client is refused at once rather than left waiting.
    if (workers_.size() >= kMaxClientConnections) return;
    int own = fcntl(*fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return;
    try {
      workers_.push_back(std::make_unique<ConnectionWorker>(
          own, [this](Link& link) -> wire::ObjectServer::Client { return kj::heap<ObjectServerImpl>(*this, link); }));
    } catch (const std::system_error&) {
      // No thread to be had: refused like a client past the bound.
      close(own);
    }
  }
}

bool ObjectHost::Publish(EntryKind kind, REFCLSID clsid, IUnknown* object, DWORD cookie, bool listed) {
  ServedObjectsLock lock;
  if (listed && !WriteEntry(kind, clsid, Entry{getpid(), socketPath_})) return false;
  publications_[{kind, cookie}] = Publication{kind, clsid, object};
  // The client that started this process connects once the class is there.
  if (kind == EntryKind::classObject) AnnounceReadiness();
  return true;
}

bool ObjectHost::Withdraw(EntryKind kind, DWORD cookie) {
  ServedObjectsLock lock;
  auto found = publications_.find({kind, cookie});
  if (found == publications_.end()) return false;
  RemoveEntry(found->second.kind, found->second.clsid, getpid());
  publications_.erase(found);
  return true;
}

IUnknown* ObjectHost::Find(EntryKind kind, REFCLSID clsid) const {
  for (const auto& [key, publication] : publications_)
    if (publication.kind == kind && publication.clsid == clsid) return publication.object;
  return nullptr;
}

void ServeUntil(const std::function<bool()>& finished) {
  Apartment& apartment = Apartment::Current();
  auto done = [&] {
    ServedObjectsLock lock;
    return finished();
  };
  while (!done()) apartment.io().provider->getTimer().afterDelay(10 * kj::MILLISECONDS).wait(apartment.io().waitScope);
}

}  // namespace remote

namespace platform {

using remote::Apartment;
using remote::EntryKind;
using remote::ObjectHost;

namespace {

HRESULT Publish(EntryKind kind, REFCLSID clsid, IUnknown* object, DWORD cookie, bool listed) {
  ObjectHost* host = Apartment::Current().Host();
  return host != nullptr && host->Publish(kind, clsid, object, cookie, listed) ? S_OK : E_ACCESSDENIED;
}

void Withdraw(EntryKind kind, DWORD cookie) {
  if (Apartment* apartment = Apartment::IfStarted())
    if (ObjectHost* host = apartment->HostIfStarted()) host->Withdraw(kind, cookie);
}

}  // namespace

// A single-use class object serves only the client that started its
// process, which waits for that process's own socket: it is left out of the
// table, so that no other client's activation reaches it. Any other class
// object is listed and serves every client that finds it there.
HRESULT PublishClassObject(REFCLSID clsid, IUnknown* classObject, DWORD flags, DWORD cookie) {
  return Publish(EntryKind::classObject, clsid, classObject, cookie, flags != REGCLS_SINGLEUSE);
}

void WithdrawClassObject(DWORD cookie) { Withdraw(EntryKind::classObject, cookie); }

HRESULT PublishRunningObject(REFCLSID clsid, IUnknown* object, DWORD cookie) {
  return Publish(EntryKind::activeObject, clsid, object, cookie, true);
}

void WithdrawRunningObject(DWORD cookie) { Withdraw(EntryKind::activeObject, cookie); }

}  // namespace platform
