// A table of objects registered under a CLSID by an apartment, each known by
// a cookie: the shape of both the class-object table and the running object
// table. The table holds one reference to each object; removed entries are
// handed back so that their references drop outside the lock, where a
// Release that re-enters COM cannot deadlock.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "apartment.h"
#include "platform/com_ptr.h"
#include "platform.h"

namespace platform {

struct Registration {
  DWORD cookie = 0;
  ApartmentId apartment = 0;
  CLSID clsid{};
  DWORD context = 0;  // CLSCTX_* of a class object; 0 in the running object table
  DWORD flags = 0;    // REGCLS_* or ACTIVEOBJECT_*
  ComPtr<IUnknown> object;
};

class RegistrationTable {
 public:
  // Stores the entry under a new non-zero cookie and returns the cookie.
  DWORD Add(Registration entry);
  std::optional<Registration> Remove(DWORD cookie);
  std::vector<Registration> RemoveApartment(ApartmentId apartment);
  // The first entry for `clsid` whose context shares a bit with `context`
  // (any entry when `context` is 0), with a reference of the caller's own.
  ComPtr<IUnknown> Find(REFCLSID clsid, DWORD context);

 private:
  std::mutex mutex_;
  std::vector<Registration> entries_;
  DWORD lastCookie_ = 0;
};

}  // namespace platform
