/*
 * Exposes worksheet functions to scripts as methods, built at compile time from one table. Each
 * row of kFunctions becomes a dispatch member with its own instantiation of CallFunction, so the
 * row index ties together name, parameters, result type and handler. A call turns each argument
 * into a sheet area, an array or a single cell value, runs the engine's function on them, and
 * hands back one value or a block of values. A lone error value is raised as an error instead of
 * being returned.
 */
#include "worksheet_function_object.h"

#include <array>
#include <utility>
#include <vector>

#include "application_object.h"
#include "argument_values.h"
#include "cell_block.h"
#include "formula/call_function.h"
#include "formula/file_functions.h"
#include "object_arguments.h"
#include "range_object.h"

namespace model {
namespace {

using Object = WorksheetFunctionObject;

// The application's members among the engine's functions, with its parameter counts (the
// engine's where it takes fewer) and the type of their result. A member's DISPID is 0x4000
// plus the function's number in Excel files, as the application's type library gives it.
struct FunctionMember {
  const char* member;
  std::u16string_view function;
  std::size_t required;
  std::size_t arguments;
  VARTYPE result;
};

// Raising this means adding names to kArgumentNames too, since that array is sized by it and would
// otherwise end in null pointers.
constexpr std::size_t kMany = 30;

// Rows may stand in any sequence: the DISPID comes from the function's name, not from its row.
constexpr FunctionMember kFunctions[] = {
    {"And", u"AND", 1, kMany, VT_BOOL},
    {"Average", u"AVERAGE", 1, kMany, VT_R8},
    {"Count", u"COUNT", 1, kMany, VT_R8},
    {"CountA", u"COUNTA", 1, kMany, VT_R8},
    {"CountBlank", u"COUNTBLANK", 1, 1, VT_R8},
    {"CountIf", u"COUNTIF", 2, 2, VT_R8},
    {"Find", u"FIND", 2, 3, VT_R8},
    {"HLookup", u"HLOOKUP", 3, 4, VT_VARIANT},
    {"IfError", u"IFERROR", 2, 2, VT_VARIANT},
    {"Index", u"INDEX", 2, 3, VT_VARIANT},
    {"IsError", u"ISERROR", 1, 1, VT_BOOL},
    {"IsNumber", u"ISNUMBER", 1, 1, VT_BOOL},
    {"IsText", u"ISTEXT", 1, 1, VT_BOOL},
    {"Match", u"MATCH", 2, 3, VT_R8},
    {"Max", u"MAX", 1, kMany, VT_R8},
    {"Min", u"MIN", 1, kMany, VT_R8},
    {"Or", u"OR", 1, kMany, VT_BOOL},
    {"Pi", u"PI", 0, 0, VT_R8},
    {"Power", u"POWER", 2, 2, VT_R8},
    {"Product", u"PRODUCT", 1, kMany, VT_R8},
    {"Rept", u"REPT", 2, 2, VT_BSTR},
    {"Round", u"ROUND", 2, 2, VT_R8},
    {"RoundDown", u"ROUNDDOWN", 2, 2, VT_R8},
    {"RoundUp", u"ROUNDUP", 2, 2, VT_R8},
    {"Search", u"SEARCH", 2, 3, VT_R8},
    {"Substitute", u"SUBSTITUTE", 3, 4, VT_BSTR},
    {"Sum", u"SUM", 1, kMany, VT_R8},
    {"SumIf", u"SUMIF", 2, 3, VT_R8},
    {"Text", u"TEXT", 2, 2, VT_BSTR},
    {"Trim", u"TRIM", 1, 1, VT_BSTR},
    {"VLookup", u"VLOOKUP", 3, 4, VT_VARIANT},
};

constexpr const char* kArgumentNames[kMany] = {
    "Arg1",  "Arg2",  "Arg3",  "Arg4",  "Arg5",  "Arg6",  "Arg7",  "Arg8",  "Arg9",  "Arg10",
    "Arg11", "Arg12", "Arg13", "Arg14", "Arg15", "Arg16", "Arg17", "Arg18", "Arg19", "Arg20",
    "Arg21", "Arg22", "Arg23", "Arg24", "Arg25", "Arg26", "Arg27", "Arg28", "Arg29", "Arg30"};

// Arg1 to ArgN of the k-th function, the first `required` of them required.
template <std::size_t k>
constexpr auto kParameters = [] {
  std::array<Parameter, kFunctions[k].arguments> parameters{};
  // Find, with 2 required of 3, gets Arg1 and Arg2 required and Arg3 optional; Pi gets an empty
  // array.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    parameters[i] = i < kFunctions[k].required ? Required(kArgumentNames[i]) : Optional(kArgumentNames[i]);
  return parameters;
}();

// A function missing from the file formats' tables stops the build here.
constexpr DISPID FunctionDispid(std::u16string_view function) {
  return 0x4000 + formula::AnyFileFunctionNumber(function);
}

// The 2 in the size counts the fixed Application and Parent rows, so another fixed row needs it
// raised. Both rows use the same getter, as the application is also the parent.
template <std::size_t... k>
constexpr auto MakeTable(std::index_sequence<k...>) {
  return std::array<Member<Object>, 2 + sizeof...(k)>{{
      {{"Application", dispid::kApplication, kGet, {}, VT_DISPATCH}, &Object::GetApplication},
      {{"Parent", dispid::kParent, kGet, {}, VT_DISPATCH}, &Object::GetApplication},
      {{kFunctions[k].member, FunctionDispid(kFunctions[k].function), kMethod, kParameters<k>, kFunctions[k].result},
       &Object::CallFunction<k>}...,
  }};
}

constexpr auto kTable = MakeTable(std::make_index_sequence<std::size(kFunctions)>());

// A range of this server as the area of its sheet, an array as its values, anything else as a
// cell's value; a failure blames the argument.
HRESULT ReadFunctionArgument(MemberCall& call, unsigned k, formula::FunctionArgument& argument,
                             std::vector<std::shared_ptr<Sheet>>& sheets) {
  const VARIANT& given = call.Argument(k);
  // An omitted argument stays as the caller created it, which is how CallFunction later recognises
  // it.
  if (!call.Given(k)) return S_OK;
  // Ranges are tested first, so that the function gets the area itself and not the values read
  // from it.
  if (auto range = ObjectArgument<RangeObject>(given)) {
    auto sheet = range->LockedSheet();
    if (!sheet) return call.Raise(kGoneSheet);
    // The area below holds a raw pointer into the sheet, so the caller must keep this shared
    // pointer until the function has run.
    sheets.push_back(sheet);
    const CellArea& area = range->Area();
    // Ranges count from 1 and the engine from 0, with both ends included: A1:A9 becomes rows 0 to
    // 8 of column 0.
    argument = formula::SheetArea{&sheet->data, area.firstRow - 1, area.firstColumn - 1, area.LastRow() - 1,
                                  area.LastColumn() - 1};
    return S_OK;
  }
  if (HoldsArray(given)) {
    formula::ValueArray array;
    std::u16string problem;
    if (HRESULT hr = ReadArrayValues(given, array.rows, array.columns, array.values, problem); FAILED(hr))
      return call.BlameArgument(k, hr);
    argument = std::move(array);
    return S_OK;
  }
  xls::CellValue value;
  if (HRESULT hr = ReadCellValue(given, value); FAILED(hr)) return call.BlameArgument(k, hr);
  argument = std::move(value);
  return S_OK;
}

}  // namespace

const std::span<const Member<WorksheetFunctionObject>> WorksheetFunctionObject::kMembers = kTable;

HRESULT WorksheetFunctionObject::GetApplication(MemberCall& call) {
  return call.ReturnObject(ApplicationOf(SharedApplication()));
}

template <std::size_t k>
HRESULT WorksheetFunctionObject::CallFunction(MemberCall& call) {
  const FunctionMember& function = kFunctions[k];
  // There is a slot for every possible argument, so one omitted in the middle keeps its position.
  std::vector<formula::FunctionArgument> arguments(function.arguments);
  std::vector<std::shared_ptr<Sheet>> sheets;  // kept while the function reads them
  for (unsigned i = 0; i < function.arguments; ++i)
    if (HRESULT hr = ReadFunctionArgument(call, i, arguments[i], sheets); FAILED(hr)) return hr;
  while (!arguments.empty() && std::holds_alternative<std::monostate>(arguments.back())) arguments.pop_back();
  // Trailing omitted arguments are gone by now: Sum with two values passes two arguments, not
  // thirty.
  formula::FunctionResult result = formula::CallFunction(function.function, arguments);
  if (result.values.size() == 1) {
    // Only a result of exactly one value is tested for an error; errors among several values go
    // into the block below without raising.
    if (std::holds_alternative<xls::CellError>(result.values.front())) {
      // Widening char by char is enough because the member names in the table are plain ASCII.
      std::u16string member(function.member, function.member + std::char_traits<char>::length(function.member));
      return call.Raise(u"Unable to get the " + member + u" property of the WorksheetFunction class");
    }
    return call.ReturnCell(result.values.front());
  }
  VARIANT block;
  if (HRESULT hr = MakeValueBlock(result.rows, result.columns, result.values, block); FAILED(hr)) return hr;
  return call.ReturnVariant(block);
}

}  // namespace model
