// The functions of Excel 97 files by their numbers, as a FORMULA record's tokens call them:
// the engine's functions and the common ones it does not calculate, so that a formula read
// from a file keeps its text and is written back as it came; beside them the few of later
// versions, by the numbers those versions give them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace formula {

struct FileFunction {
  std::uint16_t number;
  std::u16string_view name;
  int fixedArguments;  // the count a fixed-argument call takes; kVariableArguments when the call gives it
};
inline constexpr int kVariableArguments = -1;

// In the order of their numbers.
inline constexpr std::array kFileFunctions = std::to_array<FileFunction>({
    {0, u"COUNT", kVariableArguments},         {1, u"IF", kVariableArguments},
    {2, u"ISNA", 1},                           {3, u"ISERROR", 1},
    {4, u"SUM", kVariableArguments},           {5, u"AVERAGE", kVariableArguments},
    {6, u"MIN", kVariableArguments},           {7, u"MAX", kVariableArguments},
    {8, u"ROW", kVariableArguments},           {9, u"COLUMN", kVariableArguments},
    {10, u"NA", 0},                            {11, u"NPV", kVariableArguments},
    {12, u"STDEV", kVariableArguments},        {13, u"DOLLAR", kVariableArguments},
    {14, u"FIXED", kVariableArguments},        {15, u"SIN", 1},
    {16, u"COS", 1},                           {17, u"TAN", 1},
    {18, u"ATAN", 1},                          {19, u"PI", 0},
    {20, u"SQRT", 1},                          {21, u"EXP", 1},
    {22, u"LN", 1},                            {23, u"LOG10", 1},
    {24, u"ABS", 1},                           {25, u"INT", 1},
    {26, u"SIGN", 1},                          {27, u"ROUND", 2},
    {28, u"LOOKUP", kVariableArguments},       {29, u"INDEX", kVariableArguments},
    {30, u"REPT", 2},                          {31, u"MID", 3},
    {32, u"LEN", 1},                           {33, u"VALUE", 1},
    {34, u"TRUE", 0},                          {35, u"FALSE", 0},
    {36, u"AND", kVariableArguments},          {37, u"OR", kVariableArguments},
    {38, u"NOT", 1},                           {39, u"MOD", 2},
    {46, u"VAR", kVariableArguments},          {48, u"TEXT", 2},
    {63, u"RAND", 0},                          {64, u"MATCH", kVariableArguments},
    {65, u"DATE", 3},                          {66, u"TIME", 3},
    {67, u"DAY", 1},                           {68, u"MONTH", 1},
    {69, u"YEAR", 1},                          {70, u"WEEKDAY", kVariableArguments},
    {71, u"HOUR", 1},                          {72, u"MINUTE", 1},
    {73, u"SECOND", 1},                        {74, u"NOW", 0},
    {76, u"ROWS", 1},                          {77, u"COLUMNS", 1},
    {82, u"SEARCH", kVariableArguments},       {100, u"CHOOSE", kVariableArguments},
    {101, u"HLOOKUP", kVariableArguments},     {102, u"VLOOKUP", kVariableArguments},
    {111, u"CHAR", 1},                         {112, u"LOWER", 1},
    {113, u"UPPER", 1},                        {115, u"LEFT", kVariableArguments},
    {116, u"RIGHT", kVariableArguments},       {117, u"EXACT", 2},
    {118, u"TRIM", 1},                         {120, u"SUBSTITUTE", kVariableArguments},
    {124, u"FIND", kVariableArguments},        {127, u"ISTEXT", 1},
    {128, u"ISNUMBER", 1},                     {129, u"ISBLANK", 1},
    {169, u"COUNTA", kVariableArguments},      {183, u"PRODUCT", kVariableArguments},
    {212, u"ROUNDUP", 2},                      {213, u"ROUNDDOWN", 2},
    {221, u"TODAY", 0},                        {336, u"CONCATENATE", kVariableArguments},
    {337, u"POWER", 2},                        {345, u"SUMIF", kVariableArguments},
    {346, u"COUNTIF", 2},                      {347, u"COUNTBLANK", 1},
});

// Functions Excel 97 lacks, by the numbers of later file formats, which the application's type
// library also gives them. An Excel 97 file gets IFERROR as IF(ISERROR(…)).
inline constexpr std::array kLaterFileFunctions = std::to_array<FileFunction>({
    {480, u"IFERROR", 2},
});

// Null for a name or number the Excel 97 table lacks. These serve constant expressions too, so
// that a table keyed by these numbers elsewhere cannot name a function both tables lack.
constexpr const FileFunction* FileFunctionNamed(std::u16string_view name) {
  auto found = std::ranges::find(kFileFunctions, name, &FileFunction::name);
  return found == kFileFunctions.end() ? nullptr : &*found;
}

constexpr const FileFunction* FileFunctionNumbered(std::uint16_t number) {
  auto found = std::ranges::lower_bound(kFileFunctions, number, {}, &FileFunction::number);
  return found == kFileFunctions.end() || found->number != number ? nullptr : &*found;
}

// The number of a function of Excel 97 or of a later version. Only constant expressions use
// it: a name both tables lack stops the build there. It compares names, never pointers, since
// a pointer compared with null is no constant expression under the undefined-behaviour checks.
constexpr std::uint16_t AnyFileFunctionNumber(std::u16string_view name) {
  for (const FileFunction& function : kFileFunctions)
    if (function.name == name) return function.number;
  for (const FileFunction& function : kLaterFileFunctions)
    if (function.name == name) return function.number;
  throw "no file format numbers this function";
}

}  // namespace formula
