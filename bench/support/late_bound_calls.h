// The calls a late-bound client makes, for benchmarks that drive the
// server: a property get that gives an object, a put, and argument values.
// A failure that would make a measurement meaningless ends the run.
#pragma once

#include <cstdlib>

#include "platform.h"

namespace bench {

// DISPATCH_METHOD | DISPATCH_PROPERTYGET with `args` in DISPPARAMS order (the
// last argument first); the object it gives, with its reference.
inline IDispatch* Call(IDispatch* object, DISPID id, VARIANT* args = nullptr, UINT count = 0) {
  DISPPARAMS params{args, nullptr, count, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  UINT argError = 0;
  HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                              &result, &info, &argError);
  if (FAILED(hr) || result.vt != VT_DISPATCH) std::abort();
  return result.pdispVal;
}

// A put whose value comes first in `args`, named DISPID_PROPERTYPUT.
inline HRESULT Put(IDispatch* object, DISPID id, VARIANT* args, UINT count) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, &named, count, 1};
  EXCEPINFO info{};
  UINT argError = 0;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &info, &argError);
}

inline VARIANT Number(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

inline VARIANT Integer(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// Excel.Application and the members that lead from it to a sheet's cells.
inline constexpr CLSID kApplicationClassId = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr DISPID kWorkbooks = 0x23C;
inline constexpr DISPID kAdd = 0xB5;
inline constexpr DISPID kWorksheets = 0x1EE;
inline constexpr DISPID kCells = 0xEE;

// The first sheet of a new workbook in a server process started for the
// caller (CoInitialize called here).
inline IDispatch* SheetOfNewServer() {
  CoInitialize(nullptr);
  IDispatch* application = nullptr;
  if (FAILED(CoCreateInstance(kApplicationClassId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&application))))
    std::abort();
  IDispatch* workbooks = Call(application, kWorkbooks);
  IDispatch* workbook = Call(workbooks, kAdd);
  IDispatch* worksheets = Call(workbook, kWorksheets);
  VARIANT one = Integer(1);
  return Call(worksheets, DISPID_VALUE, &one, 1);
}

// The value a block's row r, column c (both from 0) holds in the benchmarks that write blocks.
inline double BlockValue(LONG row, LONG column, LONG columns) { return static_cast<double>(row * columns + column); }

// A rows x columns 2-D array of VARIANTs, lower bounds 1, each element its BlockValue.
inline VARIANT NumberBlock(LONG rows, LONG columns) {
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1}, {static_cast<ULONG>(columns), 1}};
  VARIANT block;
  VariantInit(&block);
  block.vt = VT_ARRAY | VT_VARIANT;
  block.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (block.parray == nullptr) std::abort();
  auto* elements = static_cast<VARIANT*>(block.parray->pvData);
  // The first dimension (rows) varies fastest.
  for (LONG r = 0; r < rows; ++r)
    for (LONG c = 0; c < columns; ++c) elements[r + c * rows] = Number(BlockValue(r, c, columns));
  return block;
}

}  // namespace bench
