// The serving side of an apartment: the socket it listens on in the
// running object table's folder, the objects it publishes there, and the
// connections of its clients, each checked to come from this user.
#pragma once

#include <list>
#include <map>
#include <memory>

#include "connection_worker.h"
#include "remote_apartment.h"
#include "running_table.h"

namespace remote {

class ObjectHost {
 public:
  // Listens on this process's socket; null when that is impossible.
  static std::unique_ptr<ObjectHost> Open(Apartment& apartment);

  // Closes every client connection (their stubs release what they held),
  // withdraws every publication and removes the socket.
  ~ObjectHost();

  // Publishes `object` under the registration's cookie; false when the
  // table entry could not be written. One that is not `listed` gets no
  // entry: only a client that knows this process's socket reaches it.
  bool Publish(EntryKind kind, REFCLSID clsid, IUnknown* object, DWORD cookie, bool listed);
  bool Withdraw(EntryKind kind, DWORD cookie);

  // The object published under the class, without a new reference.
  IUnknown* Find(EntryKind kind, REFCLSID clsid) const;

 private:
  struct Publication {
    EntryKind kind;
    CLSID clsid;
    // Borrowed: the platform's registration holds the reference and
    // withdraws the publication before it lets go.
    IUnknown* object;
  };
  // kj's handler has no virtual destructor; the task set only refers to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
  struct ForgetFailures final : kj::TaskSet::ErrorHandler {
#pragma GCC diagnostic pop
    void taskFailed(kj::Exception&&) override {}
  };

  ObjectHost(Apartment& apartment, std::string socketPath, kj::Own<kj::ConnectionReceiver> listener);
  kj::Promise<void> AcceptNext();
  void Serve(kj::Own<kj::AsyncIoStream> stream);

  Apartment& apartment_;
  std::string socketPath_;
  // Class objects and running objects have cookies of their own.
  std::map<std::pair<EntryKind, DWORD>, Publication> publications_;
  ForgetFailures forgetFailures_;
  kj::TaskSet tasks_;
  std::list<std::unique_ptr<ConnectionWorker>> workers_;
  kj::Own<kj::ConnectionReceiver> listener_;
};

}  // namespace remote
