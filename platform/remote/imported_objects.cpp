#include "imported_objects.h"

namespace remote {

DispatchProxy* ImportedObjects::Find(wire::Object::Client& capability) const {
  auto found = proxies_.find(KeyOf(capability));
  return found == proxies_.end() ? nullptr : found->second;
}

void ImportedObjects::Forget(CapabilityKey key, const DispatchProxy* proxy) {
  auto found = proxies_.find(key);
  if (found != proxies_.end() && found->second == proxy) proxies_.erase(found);
}

}  // namespace remote
