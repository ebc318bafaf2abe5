#include "exported_objects.h"

namespace remote {
namespace {

// A promise that has resolved stands for what it resolved to.
ExportedObjects::Key KeyOf(wire::Object::Client& capability) {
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

}  // namespace

ExportedObjects::Key ExportedObjects::Remember(wire::Object::Client& capability, IUnknown* object) {
  Key key = KeyOf(capability);
  objects_[key] = object;
  return key;
}

IUnknown* ExportedObjects::Find(wire::Object::Client& capability, REFIID riid) const {
  auto found = objects_.find(KeyOf(capability));
  if (found == objects_.end()) return nullptr;
  void* given = nullptr;
  if (FAILED(found->second->QueryInterface(riid, &given))) return nullptr;
  return static_cast<IUnknown*>(given);
}

}  // namespace remote
