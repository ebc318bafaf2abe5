// The proxies that a connection's received capabilities became: one for
// each object of the peer, as COM keeps one proxy for each object identity
// in an apartment, so that an object that arrives twice is the same pointer
// (what `Is` in a script and a comparison of IUnknowns look at). capnp
// gives a capability that arrives again the hook it gave the first time.
#pragma once

#include <unordered_map>

#include "exported_objects.h"

namespace remote {

class DispatchProxy;

class ImportedObjects {
 public:
  // The proxy that stands for `capability`, without a new reference; null
  // when none does.
  DispatchProxy* Find(wire::Object::Client& capability) const;
  void Remember(CapabilityKey key, DispatchProxy* proxy) { proxies_[key] = proxy; }
  // Only while `key` still names `proxy`.
  void Forget(CapabilityKey key, const DispatchProxy* proxy);

 private:
  std::unordered_map<CapabilityKey, DispatchProxy*> proxies_;
};

}  // namespace remote
