#include "enumerator.h"

#include "com_error.h"
#include "variant_conversion.h"

namespace py = pybind11;

namespace xlfill_python {
namespace {

constexpr ULONG kBatch = 64;

}  // namespace

py::object Enumerator::Next() {
  if (fetched_.empty() && !ended_) {
    VARIANT items[kBatch];
    for (VARIANT& item : items) VariantInit(&item);
    ULONG count = 0;
    HRESULT hr = enumerator_->Next(kBatch, items, &count);
    if (FAILED(hr)) RaiseComError(hr);
    ended_ = hr == S_FALSE || count < kBatch;
    // Every item is converted (each object taking its reference) before any
    // failure is raised, and every VARIANT is cleared either way.
    std::exception_ptr failure;
    for (ULONG i = 0; i < count; ++i) {
      try {
        if (!failure) fetched_.push_back(FromVariant(items[i]));
      } catch (...) {
        failure = std::current_exception();
      }
      VariantClear(&items[i]);
    }
    if (failure) std::rethrow_exception(failure);
  }
  if (fetched_.empty()) throw py::stop_iteration();
  py::object item = std::move(fetched_.front());
  fetched_.pop_front();
  return item;
}

Enumerator* EnumeratorOf(IDispatch* collection) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  UINT argError = 0;
  HRESULT hr = collection->Invoke(DISPID_NEWENUM, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result, &info, &argError);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  IEnumVARIANT* enumerator = nullptr;
  if (SUCCEEDED(hr) && (result.vt == VT_UNKNOWN || result.vt == VT_DISPATCH) && result.punkVal != nullptr)
    hr = result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
  VariantClear(&result);
  if (enumerator == nullptr) throw py::type_error("this object does not support enumeration");
  return new Enumerator(enumerator);
}

}  // namespace xlfill_python
