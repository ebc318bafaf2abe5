// A server session with a new workbook's first sheet, whose ranges the test reads and writes
// by address.
#pragma once

#include <string_view>

#include "server_session.h"

namespace spreadsheet_test {

class SheetSession : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    objects = AddSheetWithCells();
  }

  ComPtr<IDispatch> Range(std::u16string_view address) {
    return MemberObject(objects.sheet.Get(), kRange, {Value::Text(address)});
  }
  HRESULT Put(std::u16string_view address, DISPID member, const Value& value) {
    return Call(Range(address).Get(), member, DISPATCH_PROPERTYPUT, {}, &value).hr;
  }
  Value Get(std::u16string_view address, DISPID member) {
    return Value(Call(Range(address).Get(), member, DISPATCH_PROPERTYGET).result);
  }

  SheetObjects objects;
};

}  // namespace spreadsheet_test
