// An in-process server for the activation tests: one class, made by a
// counted factory.
#include "counted_object.h"

namespace {
// {5C0E4A51-7E2B-4F0D-9A43-3B1F6D2E8C01}
constexpr CLSID kTestServerClass = {0x5C0E4A51, 0x7E2B, 0x4F0D, {0x9A, 0x43, 0x3B, 0x1F, 0x6D, 0x2E, 0x8C, 0x01}};
}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != kTestServerClass) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new platform_test::CountedFactory;
  HRESULT result = factory->QueryInterface(riid, ppv);
  factory->Release();
  return result;
}

// How many objects and factories of this library are alive.
extern "C" __attribute__((visibility("default"))) int TestServerAlive() {
  return platform_test::CountedObject::Alive() + platform_test::CountedFactory::Alive();
}
