/*
 * Translates VARIANTs, and the texts, arrays and objects inside them, to and from their wire form.
 * VariantToWire and VariantFromWire choose by type and hand arrays to helpers that call them again
 * for each element. Objects cross as capabilities: the Link's tables show whether one is already
 * known on this side, so an object that comes home is found again rather than wrapped in a proxy.
 * The Referenced functions do the same for by-reference arguments, and write the result back into
 * the caller's storage.
 */
#include "variant_wire.h"

#include <cstring>
#include <vector>

#include "dispatch_proxy.h"
#include "object_stub.h"
#include "type_numbers.h"
#include "variant_types.h"
#include "wire_limits.h"

namespace remote {

void GuidToWire(REFGUID guid, wire::Guid::Builder out) {
  // The bytes go as they lie in memory, so both ends must share one byte order, as processes on
  // one machine do.
  out.setBytes(kj::arrayPtr(reinterpret_cast<const kj::byte*>(&guid), sizeof(GUID)));
}

bool GuidFromWire(wire::Guid::Reader in, GUID& guid) {
  auto bytes = in.getBytes();
  // A wrong length is refused before the copy, which always reads a full GUID.
  if (bytes.size() != sizeof(GUID)) return false;
  std::memcpy(&guid, bytes.begin(), sizeof(GUID));
  return true;
}

void BstrToWire(BSTR text, wire::Bstr::Builder out) {
  // Null and empty texts stay distinct on the wire: an empty one is sent as a list of no units.
  if (text == nullptr) {
    out.setNull();
    return;
  }
  // The length is the BSTR's own, so zero units inside the text cross as well.
  UINT length = SysStringLen(text);
  auto units = out.initUnits(length);
  for (UINT i = 0; i < length; ++i) units.set(i, static_cast<uint16_t>(text[i]));
}

HRESULT BstrFromWire(wire::Bstr::Reader in, BSTR& text) {
  text = nullptr;
  if (in.isNull()) return S_OK;
  auto units = in.getUnits();
  // Checked before allocating, so the sender's number does not decide how much memory is taken.
  if (units.size() > kMaxTextUnits) return E_INVALIDARG;
  text = SysAllocStringLen(nullptr, units.size());
  if (text == nullptr) return E_OUTOFMEMORY;
  for (UINT i = 0; i < units.size(); ++i) text[i] = static_cast<OLECHAR>(units[i]);
  return S_OK;
}

namespace {

// An interface pointer as a capability: a proxy goes back as the capability
// it stands for, anything else leaves as a new stub with its own reference.
wire::Object::Client ObjectToWire(IUnknown* object, Link& link) {
  if (object == nullptr) return nullptr;
  if (platform::ComPtr<DispatchProxy> proxy = DispatchProxy::Of(object)) {
    // A proxy that gives no capability falls through and is exported like any other object.
    KJ_IF_MAYBE (capability, proxy->Capability()) {
      return *capability;
    }
  }
  object->AddRef();
  return ExportObject(object, link);
}

// An object with its type where this process numbers it: a proxy's type is
// the other process's to tell.
// It carries its number for direct calls too, where this side serves them,
// so that its first call already goes direct.
void DispatchToWire(IDispatch* object, wire::Variant::Builder out, Link& link) {
  std::uint64_t type = 0;
  if (object != nullptr && !DispatchProxy::Of(object)) type = TypeNumberOf(object);
  // The capability has to exist before StubOf can look up the stub behind it.
  wire::Object::Client capability = ObjectToWire(object, link);
  std::uint64_t number = 0;
  if (DirectTarget* stub = link.exported.StubOf(capability)) number = link.targets.Number(*stub);
  // With neither number to tell, the plain form is enough: VariantFromWire reads it as type 0 and
  // direct target 0.
  if (type == 0 && number == 0) {
    out.setDispatch(kj::mv(capability));
    return;
  }
  auto typed = out.initTypedDispatch();
  typed.setObject(kj::mv(capability));
  typed.setType(type);
  typed.setDirectTarget(number);
}

// Each element as a VARIANT of its own type that borrows what it holds.
HRESULT ArrayToWire(SAFEARRAY* array, VARTYPE type, wire::SafeArray::Builder out, Link& link) {
  VARTYPE stored = VT_EMPTY;
  // The array's own element type must match what the VARIANT claims, because the loop below reads
  // the memory by that type.
  if (array == nullptr || FAILED(SafeArrayGetVartype(array, &stored)) || stored != type) return DISP_E_BADVARTYPE;
  out.setType(type);
  UINT dims = SafeArrayGetDim(array);
  auto bounds = out.initBounds(dims);
  uint64_t count = 1;
  for (UINT d = 1; d <= dims; ++d) {
    // rgsabound lists the dimensions from the last to the first. With two dimensions, d = 1 reads
    // index 1 and d = 2 reads index 0, so the wire has the leftmost first.
    const SAFEARRAYBOUND& bound = array->rgsabound[dims - d];
    bounds[d - 1].setCount(bound.cElements);
    bounds[d - 1].setLower(bound.lLbound);
    count *= bound.cElements;
  }
  auto elements = out.initElements(static_cast<unsigned>(count));
  const auto* data = static_cast<const char*>(array->pvData);
  for (uint64_t i = 0; i < count; ++i) {
    // Elements go in memory order. The receiver fills its array in the same order, so no indices
    // need working out.
    const char* element = data + i * array->cbElements;
    if (type == VT_VARIANT) {
      if (HRESULT hr = VariantToWire(*reinterpret_cast<const VARIANT*>(element), elements[i], link); FAILED(hr))
        return hr;
      continue;
    }
    // This VARIANT is never cleared, since the text or object in it still belongs to the array.
    VARIANT borrowed;
    VariantInit(&borrowed);
    borrowed.vt = type;
    std::memcpy(&borrowed.llVal, element, array->cbElements);
    if (HRESULT hr = VariantToWire(borrowed, elements[i], link); FAILED(hr)) return hr;
  }
  return S_OK;
}

// The array the wire describes, owning its elements; a failure leaves none.
HRESULT ArrayFromWire(wire::SafeArray::Reader in, VARTYPE type, SAFEARRAY*& array, Link& link) {
  auto bounds = in.getBounds();
  auto elements = in.getElements();
  if (in.getType() != type || bounds.size() == 0) return DISP_E_BADVARTYPE;
  std::vector<SAFEARRAYBOUND> leftmostFirst;
  uint64_t count = 1;
  for (auto bound : bounds) {
    leftmostFirst.push_back({bound.getCount(), bound.getLower()});
    count *= bound.getCount();
    // Checked after each dimension, so the product cannot overflow over many of them. Bounds of 2
    // and 3 with 5 elements stop here, as 6 is more than 5.
    if (count > elements.size()) return E_INVALIDARG;
  }
  if (count != elements.size()) return E_INVALIDARG;
  // SafeArrayCreate takes the bounds leftmost first, the order the wire has, and does the
  // reversing itself.
  array = SafeArrayCreate(type, static_cast<UINT>(leftmostFirst.size()), leftmostFirst.data());
  if (array == nullptr) return DISP_E_BADVARTYPE;
  auto* data = static_cast<char*>(array->pvData);
  for (unsigned i = 0; i < elements.size(); ++i) {
    VARIANT value;
    HRESULT hr = VariantFromWire(elements[i], value, link);
    // Without this check the bits of one type would be read as another, for example a number as a
    // BSTR pointer.
    if (SUCCEEDED(hr) && type != VT_VARIANT && value.vt != type) hr = DISP_E_BADVARTYPE;
    if (FAILED(hr)) {
      VariantClear(&value);
      // Destroying the array also frees the elements already moved into it.
      SafeArrayDestroy(array);
      array = nullptr;
      return hr;
    }
    // The bits move into the array, which owns the value from here on, so `value` is not cleared.
    char* element = data + static_cast<std::size_t>(i) * array->cbElements;
    if (type == VT_VARIANT)
      *reinterpret_cast<VARIANT*>(element) = value;
    else
      std::memcpy(element, &value.llVal, array->cbElements);
  }
  return S_OK;
}

// A received capability as an object: this side's own where it came back,
// else a new proxy.
IDispatch* DispatchFromWire(wire::Object::Client capability, Link& link, std::uint64_t type,
                            std::uint64_t directTarget) {
  // The cast relies on Find giving the pointer that belongs to the interface asked for.
  if (IUnknown* own = link.exported.Find(capability, IID_IDispatch)) return static_cast<IDispatch*>(own);
  DispatchProxy* proxy = ProxyFromWire(kj::mv(capability), link, true);
  if (proxy == nullptr) return nullptr;
  // Done for a proxy that was already known as well, since it may first have come without these
  // numbers.
  proxy->LearnType(type);
  proxy->LearnDirectTarget(directTarget);
  return proxy;
}

IUnknown* UnknownFromWire(wire::Object::Client capability, Link& link) {
  if (IUnknown* own = link.exported.Find(capability, IID_IUnknown)) return own;
  DispatchProxy* proxy = ProxyFromWire(kj::mv(capability), link, false);
  return proxy != nullptr ? proxy->Unknown() : nullptr;
}

}  // namespace

DispatchProxy* ProxyFromWire(wire::Object::Client capability, Link& link, bool givesDispatch) {
  // A null object crosses as a null capability and comes back as a null pointer, not as a proxy
  // for nothing.
  if (capnp::ClientHook::from(kj::cp(capability))->isNull()) return nullptr;
  // A capability received again gives the same proxy with one more reference, so equal objects
  // keep equal pointers. One first seen as a plain IUnknown learns here that it also gives
  // IDispatch.
  if (DispatchProxy* known = link.imported.Find(capability)) {
    known->AddRef();
    if (givesDispatch) known->LearnDispatch();
    return known;
  }
  return new DispatchProxy(kj::mv(capability), kj::addRef(link), givesDispatch);
}

// Only reads `value`, which stays the caller's to clear. A type without a wire form gives
// DISP_E_BADVARTYPE.
HRESULT VariantToWire(const VARIANT& value, wire::Variant::Builder out, Link& link) {
  switch (value.vt) {
    case VT_EMPTY: out.setEmpty(); break;
    case VT_NULL: out.setNull(); break;
    case VT_I2: out.setI2(value.iVal); break;
    case VT_I4: out.setI4(value.lVal); break;
    case VT_R4: out.setR4(value.fltVal); break;
    case VT_R8: out.setR8(value.dblVal); break;
    case VT_CY: out.setCy(value.cyVal.int64); break;
    case VT_DATE: out.setDate(value.date); break;
    case VT_BSTR: BstrToWire(value.bstrVal, out.initBstr()); break;
    case VT_DISPATCH: DispatchToWire(value.pdispVal, out, link); break;
    case VT_ERROR: out.setError(value.scode); break;
    // Any value but VARIANT_FALSE counts as true and arrives as VARIANT_TRUE, so a 1 comes back as
    // -1.
    case VT_BOOL: out.setBool(value.boolVal != VARIANT_FALSE); break;
    case VT_UNKNOWN: out.setUnknown(ObjectToWire(value.punkVal, link)); break;
    case VT_I1: out.setI1(static_cast<int8_t>(value.cVal)); break;
    case VT_UI1: out.setUi1(value.bVal); break;
    case VT_UI2: out.setUi2(value.uiVal); break;
    case VT_UI4: out.setUi4(value.ulVal); break;
    case VT_I8: out.setI8(value.llVal); break;
    case VT_UI8: out.setUi8(value.ullVal); break;
    case VT_INT: out.setInt(value.intVal); break;
    case VT_UINT: out.setUint(value.uintVal); break;
    default:
      // Only a plain array passes: one that is also by reference fails the comparison and is
      // refused.
      if ((value.vt & (VT_ARRAY | VT_BYREF | VT_VECTOR)) == VT_ARRAY)
        return ArrayToWire(value.parray, value.vt & VT_TYPEMASK, out.initArray(), link);
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// May say yes too often: an array typed as objects counts even when it is empty or holds only
// nulls. An array of VARIANTs is searched element by element, nested arrays included. A
// by-reference value gives false.
bool HoldsObject(const VARIANT& value) {
  if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) return value.punkVal != nullptr;
  if ((value.vt & (VT_ARRAY | VT_BYREF)) != VT_ARRAY || value.parray == nullptr) return false;
  VARTYPE type = value.vt & VT_TYPEMASK;
  if (type == VT_DISPATCH || type == VT_UNKNOWN) return true;
  if (type != VT_VARIANT) return false;
  uint64_t count = 1;
  for (UINT d = 0; d < SafeArrayGetDim(value.parray); ++d) count *= value.parray->rgsabound[d].cElements;
  const auto* elements = static_cast<const VARIANT*>(value.parray->pvData);
  for (uint64_t i = 0; i < count; ++i)
    if (HoldsObject(elements[i])) return true;
  return false;
}

HRESULT VariantFromWire(wire::Variant::Reader in, VARIANT& value, Link& link) {
  // Set to VT_EMPTY first, so that callers such as ArrayFromWire can clear the value after a
  // failure.
  VariantInit(&value);
  switch (in.which()) {
    case wire::Variant::EMPTY: break;
    case wire::Variant::NULL_: value.vt = VT_NULL; break;
    case wire::Variant::I2: value.vt = VT_I2; value.iVal = in.getI2(); break;
    case wire::Variant::I4: value.vt = VT_I4; value.lVal = in.getI4(); break;
    case wire::Variant::R4: value.vt = VT_R4; value.fltVal = in.getR4(); break;
    case wire::Variant::R8: value.vt = VT_R8; value.dblVal = in.getR8(); break;
    case wire::Variant::CY: value.vt = VT_CY; value.cyVal.int64 = in.getCy(); break;
    case wire::Variant::DATE: value.vt = VT_DATE; value.date = in.getDate(); break;
    case wire::Variant::BSTR:
      if (HRESULT hr = BstrFromWire(in.getBstr(), value.bstrVal); FAILED(hr)) return hr;
      // The type is set only once the text is there; after a failure the value is still VT_EMPTY.
      value.vt = VT_BSTR;
      break;
    case wire::Variant::DISPATCH:
      value.vt = VT_DISPATCH;
      value.pdispVal = DispatchFromWire(in.getDispatch(), link, 0, 0);
      break;
    case wire::Variant::TYPED_DISPATCH:
      value.vt = VT_DISPATCH;
      value.pdispVal = DispatchFromWire(in.getTypedDispatch().getObject(), link, in.getTypedDispatch().getType(),
                                        in.getTypedDispatch().getDirectTarget());
      break;
    case wire::Variant::ERROR: value.vt = VT_ERROR; value.scode = in.getError(); break;
    case wire::Variant::BOOL: value.vt = VT_BOOL; value.boolVal = in.getBool() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case wire::Variant::UNKNOWN:
      value.vt = VT_UNKNOWN;
      value.punkVal = UnknownFromWire(in.getUnknown(), link);
      break;
    case wire::Variant::I1: value.vt = VT_I1; value.cVal = static_cast<CHAR>(in.getI1()); break;
    case wire::Variant::UI1: value.vt = VT_UI1; value.bVal = in.getUi1(); break;
    case wire::Variant::UI2: value.vt = VT_UI2; value.uiVal = in.getUi2(); break;
    case wire::Variant::UI4: value.vt = VT_UI4; value.ulVal = in.getUi4(); break;
    case wire::Variant::I8: value.vt = VT_I8; value.llVal = in.getI8(); break;
    case wire::Variant::UI8: value.vt = VT_UI8; value.ullVal = in.getUi8(); break;
    case wire::Variant::INT: value.vt = VT_INT; value.intVal = in.getInt(); break;
    case wire::Variant::UINT: value.vt = VT_UINT; value.uintVal = in.getUint(); break;
    case wire::Variant::ARRAY: {
      VARTYPE type = in.getArray().getType();
      // As with texts, the type follows only after success, so a failed array is never cleared as
      // if it existed.
      if (HRESULT hr = ArrayFromWire(in.getArray(), type, value.parray, link); FAILED(hr)) return hr;
      value.vt = VT_ARRAY | type;
      break;
    }
    default: return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// The callee sees the reference that holds the value, and what it leaves
// there is written back to the same place.
HRESULT ReferencedToWire(const VARIANT& reference, wire::Variant::Builder out, wire::RefArg::Builder ref,
                         Link& link) {
  VARIANT value;
  if (HRESULT hr = ReadArgumentThroughReference(reference, value); FAILED(hr)) return hr;
  // Tells whether the reference leads to a whole VARIANT, which can take a result of any type, or
  // to storage of one fixed type.
  ref.setVariant(ReferenceHoldingTheValue(reference).vt == (VT_BYREF | VT_VARIANT));
  return VariantToWire(value, out, link);
}

HRESULT ReferencedFromWire(wire::Variant::Reader in, const VARIANT& given, Link& link) {
  VARIANT value;
  // Everything is decoded before the caller's storage is touched, so a failure here leaves the old
  // value in place.
  if (HRESULT hr = VariantFromWire(in, value, link); FAILED(hr)) return hr;
  const VARIANT& reference = ReferenceHoldingTheValue(given);
  VARTYPE base = reference.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    // The old content is freed first; then the new value moves in with its ownership and needs no
    // clearing.
    VariantClear(reference.pvarVal);
    *reference.pvarVal = value;
    return S_OK;
  }
  // Typed storage has room for its own type only: eight bytes of a VT_R8 written over a VT_I4
  // would run past its four.
  if (value.vt != base) {
    VariantClear(&value);
    return E_UNEXPECTED;
  }
  // The text or object about to be overwritten is freed first, as the copy below would lose the
  // last pointer to it.
  if (base == VT_BSTR) SysFreeString(*reference.pbstrVal);
  if ((base == VT_DISPATCH || base == VT_UNKNOWN) && *reference.ppunkVal != nullptr) (*reference.ppunkVal)->Release();
  // Copies only as many bytes as the type takes, and the caller's storage then owns what they
  // point to.
  std::memcpy(reference.byref, &value.llVal, VariantReferencedSize(base));
  return S_OK;
}

// Moves the argument's value into `storage` and makes the argument a reference to it. A VT_I4 of
// 42 becomes VT_BYREF | VT_I4 pointing at the stored 42, or VT_BYREF | VT_VARIANT pointing at the
// whole of `storage` when `toVariant` is set. `storage` must outlive the argument and hold nothing
// beforehand, since its old content is not freed.
HRESULT ReferenceToStorage(VARIANT& argument, bool toVariant, VARIANT& storage) {
  // Checked before anything moves, so a refused argument is left unchanged.
  if (!toVariant && VariantReferencedSize(argument.vt) == 0) return E_INVALIDARG;
  storage = argument;
  // Forgets the value without freeing it, because `storage` owns it now.
  VariantInit(&argument);
  if (toVariant) {
    argument.vt = VT_BYREF | VT_VARIANT;
    argument.pvarVal = &storage;
  } else {
    argument.vt = VT_BYREF | storage.vt;
    // The members of the union share one address, so this pointer serves whichever type is stored.
    argument.byref = &storage.llVal;
  }
  return S_OK;
}

}  // namespace remote
