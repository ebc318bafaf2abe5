#include "apartment.h"

#include <atomic>

#include "class_objects.h"
#include "platform.h"
#include "remote_seams.h"
#include "running_objects.h"

namespace platform {
namespace {

struct ThreadApartment {
  ApartmentId id = 0;
  ULONG initCount = 0;
};

thread_local ThreadApartment thisThread;
std::atomic<ApartmentId> lastApartment{0};

// The one place where an apartment ends: what it registered is revoked, then
// its connections to other processes are closed.
void CloseApartment(ApartmentId apartment) {
  RevokeApartmentClassObjects(apartment);
  RevokeApartmentRunningObjects(apartment);
  DisconnectApartment(apartment);
}

}  // namespace

ApartmentId CurrentApartment() { return thisThread.id; }

}  // namespace platform

using namespace platform;

extern "C" HRESULT CoInitialize(LPVOID pvReserved) {
  if (pvReserved != nullptr) return E_INVALIDARG;
  if (thisThread.initCount++ > 0) return S_FALSE;
  thisThread.id = ++lastApartment;
  return S_OK;
}

extern "C" void CoUninitialize() {
  if (thisThread.initCount == 0 || --thisThread.initCount > 0) return;
  ApartmentId closing = thisThread.id;
  thisThread.id = 0;
  CloseApartment(closing);
}
