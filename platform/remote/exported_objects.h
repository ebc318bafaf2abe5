// The local objects a connection exported, one capability (one stub) for
// each object identity, as COM keeps one stub for each object an apartment
// exports: an object that leaves again leaves as the capability it left as
// before, so that the peer sees the same object, not a second one. A
// capability that comes back over the connection (a proxy the peer passes
// back as an argument) is then the object itself again, as COM gives an
// object back in its own apartment, so that its owner recognizes it.
#pragma once

#include <capnp/capability.h>

#include <unordered_map>

#include "dispatch.capnp.h"
#include "platform.h"

namespace remote {

class DirectTarget;

// What identifies a capability: capnp's one hook of the object behind it
// (of the local server, or of the import from the peer).
using CapabilityKey = capnp::ClientHook*;
CapabilityKey KeyOf(wire::Object::Client& capability);

class ExportedObjects {
 public:
  // `capability` (a new export, served by `stub`) stands for `object`,
  // whose identity (its IUnknown) is `identity`, until Forget; the object's
  // reference stays its stub's, none is taken here.
  CapabilityKey Remember(wire::Object::Client& capability, IUnknown* object, IUnknown* identity, DirectTarget& stub);
  void Forget(CapabilityKey key);

  // The object a received capability stands for, with a new reference to
  // its `riid`; null when it is no object exported here.
  IUnknown* Find(wire::Object::Client& capability, REFIID riid) const;
  // The capability the object of `identity` left as, while it stands.
  kj::Maybe<wire::Object::Client> Again(IUnknown* identity) const;
  // The stub behind a capability exported here; null for any other.
  DirectTarget* StubOf(wire::Object::Client& capability) const;

 private:
  struct Export {
    IUnknown* object;
    IUnknown* identity;
    DirectTarget* stub;
  };
  std::unordered_map<CapabilityKey, Export> objects_;
  std::unordered_map<IUnknown*, CapabilityKey> byIdentity_;
};

}  // namespace remote
