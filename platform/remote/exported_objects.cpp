#include "exported_objects.h"

namespace remote {

// A promise that has resolved stands for what it resolved to.
CapabilityKey KeyOf(wire::Object::Client& capability) {
  kj::Own<capnp::ClientHook> held = capnp::ClientHook::from(kj::cp(capability));
  capnp::ClientHook* hook = held.get();
  while (true) {
    KJ_IF_MAYBE (resolved, hook->getResolved()) {
      hook = resolved;
    } else {
      return hook;
    }
  }
}

CapabilityKey ExportedObjects::Remember(wire::Object::Client& capability, IUnknown* object, IUnknown* identity,
                                        DirectTarget& stub) {
  CapabilityKey key = KeyOf(capability);
  objects_[key] = Export{object, identity, &stub};
  byIdentity_[identity] = key;
  return key;
}

void ExportedObjects::Forget(CapabilityKey key) {
  auto found = objects_.find(key);
  if (found == objects_.end()) return;
  auto named = byIdentity_.find(found->second.identity);
  if (named != byIdentity_.end() && named->second == key) byIdentity_.erase(named);
  objects_.erase(found);
}

IUnknown* ExportedObjects::Find(wire::Object::Client& capability, REFIID riid) const {
  auto found = objects_.find(KeyOf(capability));
  if (found == objects_.end()) return nullptr;
  void* given = nullptr;
  if (FAILED(found->second.object->QueryInterface(riid, &given))) return nullptr;
  return static_cast<IUnknown*>(given);
}

kj::Maybe<wire::Object::Client> ExportedObjects::Again(IUnknown* identity) const {
  auto found = byIdentity_.find(identity);
  if (found == byIdentity_.end()) return nullptr;
  return wire::Object::Client(found->second->addRef());
}

DirectTarget* ExportedObjects::StubOf(wire::Object::Client& capability) const {
  auto found = objects_.find(KeyOf(capability));
  return found == objects_.end() ? nullptr : found->second.stub;
}

}  // namespace remote
