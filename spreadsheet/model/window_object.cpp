#include "window_object.h"

#include "cell_area.h"
#include "closing.h"
#include "workbook_object.h"

namespace model {

namespace {

constexpr Member<WindowObject> kTable[] = {
    {{"Close", dispid::kClose, kMethod, kCloseParameters, VT_EMPTY}, &WindowObject::Close},
    {{"Activate", dispid::kActivate, kMethod, {}, VT_VARIANT}, &WindowObject::Activate},
    {{"Caption", dispid::kCaption, kGet, {}, VT_VARIANT}, &WindowObject::GetCaption},
    {{"Caption", dispid::kCaption, kPut, {}, VT_VARIANT}, &WindowObject::PutCaption},
    {{"DisplayGridlines", dispid::kDisplayGridlines, kGet, {}, VT_BOOL}, &WindowObject::GetDisplayGridlines},
    {{"DisplayGridlines", dispid::kDisplayGridlines, kPut, {}, VT_BOOL}, &WindowObject::PutDisplayGridlines},
    {{"Zoom", dispid::kZoom, kGet, {}, VT_VARIANT}, &WindowObject::GetZoom},
    {{"Zoom", dispid::kZoom, kPut, {}, VT_VARIANT}, &WindowObject::PutZoom},
    {{"FreezePanes", dispid::kFreezePanes, kGet, {}, VT_BOOL}, &WindowObject::GetFreezePanes},
    {{"FreezePanes", dispid::kFreezePanes, kPut, {}, VT_BOOL}, &WindowObject::PutFreezePanes},
    {{"SplitRow", dispid::kSplitRow, kGet, {}, VT_I4}, &WindowObject::GetSplitRow},
    {{"SplitRow", dispid::kSplitRow, kPut, {}, VT_I4}, &WindowObject::PutSplitRow},
    {{"SplitColumn", dispid::kSplitColumn, kGet, {}, VT_I4}, &WindowObject::GetSplitColumn},
    {{"SplitColumn", dispid::kSplitColumn, kPut, {}, VT_I4}, &WindowObject::PutSplitColumn},
};

}  // namespace

const std::span<const Member<WindowObject>> WindowObject::kMembers = kTable;

HRESULT WindowObject::Close(MemberCall& call) { return CloseWorkbook(call, Application(), workbook_); }

// The window's workbook becomes the active one.
HRESULT WindowObject::Activate(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  Application().documents.Activate(workbook);
  return S_OK;
}

template <class Use>
HRESULT WindowObject::WithSheetWindow(MemberCall& call, Use use) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return use(workbook->ActiveSheet()->data.layout.window);
}

HRESULT WindowObject::GetCaption(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  return call.ReturnText(workbook->WindowCaption());
}

HRESULT WindowObject::PutCaption(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  std::u16string caption;
  if (HRESULT hr = call.ReadValueText(caption); FAILED(hr)) return hr;
  workbook->SetWindowCaption(std::move(caption));
  return S_OK;
}

HRESULT WindowObject::GetDisplayGridlines(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) { return call.ReturnBoolean(window.gridlines); });
}

HRESULT WindowObject::PutDisplayGridlines(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) { return call.ReadValueBoolean(window.gridlines); });
}

HRESULT WindowObject::GetZoom(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) { return call.ReturnInteger(window.zoom); });
}

// 10 to 400 percent.
HRESULT WindowObject::PutZoom(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) {
    int32_t zoom = 0;
    if (HRESULT hr = call.ReadValueInteger(zoom); FAILED(hr)) return hr;
    if (zoom < xls::kMinZoom || zoom > xls::kMaxZoom) return call.Raise(u"Zoom must be between 10 and 400 percent.");
    window.zoom = zoom;
    return S_OK;
  });
}

HRESULT WindowObject::GetFreezePanes(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) { return call.ReturnBoolean(window.frozen); });
}

// Freezes the panes at the split, or without one above and left of the active cell; unfreezing
// takes the split away, as the application does.
HRESULT WindowObject::PutFreezePanes(MemberCall& call) {
  auto workbook = workbook_.Lock();
  if (!workbook) return call.Raise(kClosedDocument);
  const CellArea active = workbook->ActiveSheet()->activeCell;
  return WithSheetWindow(call, [&](xls::WindowSettings& window) {
    bool freeze = false;
    if (HRESULT hr = call.ReadValueBoolean(freeze); FAILED(hr)) return hr;
    if (freeze && window.splitRows == 0 && window.splitColumns == 0) {
      window.splitRows = static_cast<std::uint16_t>(active.firstRow - 1);
      window.splitColumns = static_cast<std::uint8_t>(active.firstColumn - 1);
    }
    window.frozen = freeze;
    if (!freeze) window.splitRows = window.splitColumns = 0;
    return S_OK;
  });
}

HRESULT WindowObject::GetSplitRow(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) { return call.ReturnInteger(window.splitRows); });
}

// The rows above the split, 0 for none; frozen panes move with it.
HRESULT WindowObject::PutSplitRow(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) {
    int32_t rows = 0;
    if (HRESULT hr = call.ReadValueInteger(rows); FAILED(hr)) return hr;
    if (rows < 0 || rows >= kSheetRows) return call.Raise(u"Unable to set the SplitRow property of the Window class");
    window.splitRows = static_cast<std::uint16_t>(rows);
    return S_OK;
  });
}

HRESULT WindowObject::GetSplitColumn(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) { return call.ReturnInteger(window.splitColumns); });
}

HRESULT WindowObject::PutSplitColumn(MemberCall& call) {
  return WithSheetWindow(call, [&](xls::WindowSettings& window) {
    int32_t columns = 0;
    if (HRESULT hr = call.ReadValueInteger(columns); FAILED(hr)) return hr;
    if (columns < 0 || columns >= kSheetColumns)
      return call.Raise(u"Unable to set the SplitColumn property of the Window class");
    window.splitColumns = static_cast<std::uint8_t>(columns);
    return S_OK;
  });
}

}  // namespace model
