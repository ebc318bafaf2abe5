// One checked call of a member: its arguments in source order, the value of
// a put, and the ways a handler answers (a result, an argument to blame, or
// an exception described in EXCEPINFO).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com_ptr.h"
#include "platform.h"
#include "xls/workbook_data.h"

namespace model {

using platform::ComPtr;

// The source an EXCEPINFO names, and the application's Name.
inline constexpr std::u16string_view kApplicationName = u"Microsoft Excel";
// The scode of a failed operation ("Application-defined or object-defined error").
inline constexpr HRESULT kApplicationError = static_cast<HRESULT>(0x800A03EC);

// An argument bound to its parameter, and the rgvarg index that puArgErr
// names for it (none for one the client left out).
struct BoundArgument {
  const VARIANT* value = nullptr;
  std::optional<UINT> slot;
};

class MemberCall {
 public:
  // One argument for each of the member's parameters, in their order; an
  // omitted one is missing (VT_ERROR DISP_E_PARAMNOTFOUND) or its default.
  // `value` is a put's value, null for other calls.
  MemberCall(std::span<const BoundArgument> arguments, const VARIANT* value, VARIANT* result, EXCEPINFO* exception)
      : arguments_(arguments), value_(value), result_(result), exception_(exception) {}

  const VARIANT& Argument(unsigned k) const { return *arguments_[k].value; }
  // Whether the client gave the k-th argument.
  bool Given(unsigned k) const;
  const VARIANT& Value() const { return *value_; }

  // Readers that blame the argument (puArgErr) when it cannot be used.
  HRESULT ReadInteger(unsigned k, int32_t& value);
  HRESULT ReadText(unsigned k, std::u16string& value);
  HRESULT ReadBoolean(unsigned k, bool& value);
  // An integer from `low` to `high`; DISP_E_BADINDEX otherwise.
  HRESULT ReadIndex(unsigned k, int32_t low, int32_t high, int32_t& index);
  // A collection's item by 1-based position or by name, ignoring ASCII case;
  // gives the 0-based position.
  HRESULT ReadItem(unsigned k, const std::vector<std::u16string>& names, std::size_t& position);
  HRESULT ReadNumber(unsigned k, double& value);
  HRESULT ReadValueBoolean(bool& value);
  HRESULT ReadValueInteger(int32_t& value);
  HRESULT ReadValueNumber(double& value);
  HRESULT ReadValueText(std::u16string& value);
  HRESULT ReadValueCell(xls::CellValue& value);

  HRESULT Blame(std::optional<UINT> slot, HRESULT error) {
    blamed_ = slot;
    return error;
  }
  HRESULT BlameArgument(unsigned k, HRESULT error) { return Blame(arguments_[k].slot, error); }
  std::optional<UINT> Blamed() const { return blamed_; }

  // Fails with DISP_E_EXCEPTION, the cause described in EXCEPINFO; the
  // application's own code for a failed operation unless another is given.
  HRESULT Raise(std::u16string_view description, HRESULT code = kApplicationError);
  // Refuses the first argument from `first` on that the client gave, for
  // parameters the server does not act on, rather than ignore it.
  HRESULT RefuseGivenFrom(unsigned first);

  // Results; with no result slot an object is released at once.
  HRESULT ReturnObject(ComPtr<IDispatch> object);
  HRESULT ReturnUnknown(ComPtr<IUnknown> object);
  HRESULT ReturnNumber(double value);
  HRESULT ReturnInteger(int32_t value);
  HRESULT ReturnText(std::u16string_view value);
  HRESULT ReturnBoolean(bool value);
  HRESULT ReturnCell(const xls::CellValue& value);
  // Null: what a property gives over cells that differ in it.
  HRESULT ReturnNull();
  // Hands over what `value` holds.
  HRESULT ReturnVariant(VARIANT value);
  // Null when the client asked for no result.
  VARIANT* Result() const { return result_; }

 private:
  std::span<const BoundArgument> arguments_;
  const VARIANT* value_;
  VARIANT* result_;
  EXCEPINFO* exception_;
  std::optional<UINT> blamed_;
};

// A BSTR holding exactly these code units; null when memory is exhausted.
BSTR AllocText(std::u16string_view text);

}  // namespace model
