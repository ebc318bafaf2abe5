#include "dispatch_object.h"

#include "com_error.h"
#include "variant_conversion.h"

namespace py = pybind11;

namespace xlfill_python {
namespace {

// The VARIANTs of one call, cleared whatever way the call ends.
class Arguments {
 public:
  explicit Arguments(std::size_t count) : values_(count) {
    for (VARIANT& value : values_) VariantInit(&value);
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  VARIANT& operator[](std::size_t i) { return values_[i]; }
  VARIANT* data() { return values_.data(); }

 private:
  std::vector<VARIANT> values_;
};

}  // namespace

bool DispatchObject::SameObject(const DispatchObject& other) const {
  platform::ComPtr<IUnknown> mine = dispatch_.As<IUnknown>(IID_IUnknown);
  platform::ComPtr<IUnknown> theirs = other.dispatch_.As<IUnknown>(IID_IUnknown);
  return mine && mine.Get() == theirs.Get();
}

std::vector<DISPID> DispatchObject::IdsOfNames(const std::vector<std::u16string>& names) const {
  std::vector<LPOLESTR> pointers;
  for (const std::u16string& name : names) pointers.push_back(const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(name.c_str())));
  std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
  Check(dispatch_->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()),
                                 LOCALE_USER_DEFAULT, ids.data()));
  return ids;
}

py::object DispatchObject::Invoke(DISPID id, WORD flags, const py::tuple& positional,
                                  const std::vector<DISPID>& namedIds, const py::list& namedValues) const {
  if (namedIds.size() != namedValues.size()) throw py::value_error("one named id a named value");
  std::size_t named = namedIds.size();
  std::size_t count = named + positional.size();
  // Named arguments come first, then the positional ones from the last.
  Arguments arguments(count);
  for (std::size_t i = 0; i < named; ++i) ToVariant(namedValues[i], arguments[i]);
  for (std::size_t i = 0; i < positional.size(); ++i) ToVariant(positional[i], arguments[count - 1 - i]);

  DISPPARAMS params{arguments.data(), const_cast<DISPID*>(namedIds.data()), static_cast<UINT>(count),
                    static_cast<UINT>(named)};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  UINT argError = 0;
  HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, &argError);
  if (FAILED(hr)) {
    bool hasArgError = hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND || hr == DISP_E_BADVARTYPE;
    struct InfoGuard {
      EXCEPINFO& info;
      ~InfoGuard() {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
      }
    } guard{info};
    RaiseComError(hr, &info, argError, hasArgError);
  }
  struct ResultGuard {
    VARIANT& value;
    ~ResultGuard() { VariantClear(&value); }
  } resultGuard{result};
  return FromVariant(result);
}

}  // namespace xlfill_python
