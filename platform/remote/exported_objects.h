// The local objects a connection exported, by the capability each one left
// as: a capability that comes back over the connection (a proxy the peer
// passes back as an argument) is then the object itself again, as COM gives
// an object back in its own apartment, so that its owner recognizes it.
#pragma once

#include <capnp/capability.h>

#include <unordered_map>

#include "dispatch.capnp.h"
#include "platform.h"

namespace remote {

class ExportedObjects {
 public:
  // What identifies a capability: capnp's one hook of the local server.
  using Key = const capnp::ClientHook*;

  // `capability` (a new export) stands for `object` until Forget; the
  // object's reference stays its stub's, none is taken here.
  Key Remember(wire::Object::Client& capability, IUnknown* object);
  void Forget(Key key) { objects_.erase(key); }

  // The object a received capability stands for, with a new reference to
  // its `riid`; null when it is no object exported here.
  IUnknown* Find(wire::Object::Client& capability, REFIID riid) const;

 private:
  std::unordered_map<Key, IUnknown*> objects_;
};

}  // namespace remote
