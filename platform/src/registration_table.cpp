#include "registration_table.h"

#include <algorithm>

namespace platform {

DWORD RegistrationTable::Add(Registration entry) {
  std::lock_guard lock(mutex_);
  if (++lastCookie_ == 0) ++lastCookie_;
  entry.cookie = lastCookie_;
  entries_.push_back(std::move(entry));
  return lastCookie_;
}

std::optional<Registration> RegistrationTable::Remove(DWORD cookie) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Registration& e) { return e.cookie == cookie; });
  if (found == entries_.end()) return std::nullopt;
  Registration removed = std::move(*found);
  entries_.erase(found);
  return removed;
}

std::vector<Registration> RegistrationTable::RemoveApartment(ApartmentId apartment) {
  std::lock_guard lock(mutex_);
  std::vector<Registration> removed;
  auto kept = std::stable_partition(entries_.begin(), entries_.end(),
                                    [&](const Registration& e) { return e.apartment != apartment; });
  std::move(kept, entries_.end(), std::back_inserter(removed));
  entries_.erase(kept, entries_.end());
  return removed;
}

ComPtr<IUnknown> RegistrationTable::Find(REFCLSID clsid, DWORD context) {
  std::lock_guard lock(mutex_);
  for (const Registration& entry : entries_)
    if (entry.clsid == clsid && (context == 0 || (entry.context & context) != 0))
      return ComPtr<IUnknown>::Share(entry.object.Get());
  return {};
}

}  // namespace platform
