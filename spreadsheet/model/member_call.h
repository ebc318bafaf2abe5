// One checked call of a member: its arguments in source order, the value of
// a put, and the ways a handler answers (a result, an argument to blame, or
// an exception described in EXCEPINFO).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/com_ptr.h"
#include "platform.h"
#include "xls/workbook_data.h"

namespace model {

// The source an EXCEPINFO names, and the application's Name.
inline constexpr std::u16string_view kApplicationName = u"Microsoft Excel";

class MemberCall {
 public:
  // `params` has passed the contract checks: for a put, rgvarg[0] is the value.
  MemberCall(const DISPPARAMS& params, bool put, VARIANT* result, EXCEPINFO* exception)
      : params_(params), result_(put ? nullptr : result), exception_(exception) {}

  // Positional arguments, the value of a put not counted.
  unsigned ArgumentCount() const { return params_.cArgs - params_.cNamedArgs; }
  // The k-th positional argument, the first being 0.
  const VARIANT& Argument(unsigned k) const { return params_.rgvarg[ArgumentSlot(k)]; }
  const VARIANT& Value() const { return params_.rgvarg[0]; }

  // Readers that blame the argument (puArgErr) when it cannot be used.
  HRESULT ReadInteger(unsigned k, int32_t& value);
  HRESULT ReadText(unsigned k, std::u16string& value);
  // An integer from `low` to `high`; DISP_E_BADINDEX otherwise.
  HRESULT ReadIndex(unsigned k, int32_t low, int32_t high, int32_t& index);
  // A collection's item by 1-based position or by name, ignoring ASCII case;
  // gives the 0-based position.
  HRESULT ReadItem(unsigned k, const std::vector<std::u16string>& names, std::size_t& position);
  HRESULT ReadValueBoolean(bool& value);
  HRESULT ReadValueCell(xls::CellValue& value);

  // The rgvarg index of a positional argument, as puArgErr names it.
  UINT ArgumentSlot(unsigned k) const { return params_.cArgs - 1 - k; }
  HRESULT Blame(UINT slot, HRESULT error) {
    blamed_ = slot;
    return error;
  }
  std::optional<UINT> Blamed() const { return blamed_; }

  // Fails with DISP_E_EXCEPTION, the cause described in EXCEPINFO.
  HRESULT Raise(std::u16string_view description, HRESULT code = E_FAIL);

  // Results; with no result slot an object is released at once.
  HRESULT ReturnObject(ComPtr<IDispatch> object);
  HRESULT ReturnNumber(double value);
  HRESULT ReturnInteger(int32_t value);
  HRESULT ReturnText(std::u16string_view value);
  HRESULT ReturnBoolean(bool value);
  HRESULT ReturnCell(const xls::CellValue& value);

 private:
  const DISPPARAMS& params_;
  VARIANT* result_;
  EXCEPINFO* exception_;
  std::optional<UINT> blamed_;
};

// A BSTR holding exactly these code units; null when memory is exhausted.
BSTR AllocText(std::u16string_view text);

}  // namespace model
