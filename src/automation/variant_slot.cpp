#include "automation/variant_slot.h"

namespace automation {

namespace {

// The interface pointer that a slot holds, following one VT_BYREF level; null
// when the slot holds no object at all.
IUnknown* ObjectOf(const VARIANT& slot) {
  VARTYPE type = slot.vt;
  VARTYPE base = static_cast<VARTYPE>(type & ~VT_BYREF);
  if (base != VT_DISPATCH && base != VT_UNKNOWN) return nullptr;
  if ((type & VT_BYREF) == 0) return slot.punkVal;
  return slot.ppunkVal == nullptr ? nullptr : *slot.ppunkVal;
}

}  // namespace

void ClearValue(VARIANT& slot) { VariantClear(&slot); }

void StoreNumber(VARIANT& slot, long double number) {
  ClearValue(slot);
  slot.vt = VT_R8;
  slot.dblVal = static_cast<double>(number);
}

void StoreText(VARIANT& slot, AnsiText text) {
  ClearValue(slot);
  BSTR unicode = ToUnicodeBstr(text);
  slot.vt = VT_BSTR;
  slot.bstrVal = unicode;
}

void AssignObjectFromValue(DispatchRef& reference, const VARIANT& slot, REFIID interfaceId) {
  void** received = reference.ReleaseAndReceive();
  IUnknown* object = ObjectOf(slot);
  if (object != nullptr) object->QueryInterface(interfaceId, received);
}

}  // namespace automation
