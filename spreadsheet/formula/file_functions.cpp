/*
 * Holds a constant table of function numbers, names and argument counts, and finds an entry from
 * either its name or its number. The rows stand in ascending order of number, which the search by
 * number depends on. Both lookups give a pointer into the table itself, so it stays valid for the
 * whole run and is not the caller's to free.
 */
#include "file_functions.h"

#include <algorithm>
#include <array>

namespace formula {
namespace {

constexpr int kVariable = kVariableArguments;

// In the order of their numbers.
constexpr std::array kFileFunctions = std::to_array<FileFunction>({
    {0, u"COUNT", kVariable},      {1, u"IF", kVariable},          {2, u"ISNA", 1},
    {3, u"ISERROR", 1},            {4, u"SUM", kVariable},         {5, u"AVERAGE", kVariable},
    {6, u"MIN", kVariable},        {7, u"MAX", kVariable},         {8, u"ROW", kVariable},
    {9, u"COLUMN", kVariable},     {10, u"NA", 0},                 {11, u"NPV", kVariable},
    {12, u"STDEV", kVariable},     {13, u"DOLLAR", kVariable},     {14, u"FIXED", kVariable},
    {15, u"SIN", 1},               {16, u"COS", 1},                {17, u"TAN", 1},
    {18, u"ATAN", 1},              {19, u"PI", 0},                 {20, u"SQRT", 1},
    {21, u"EXP", 1},               {22, u"LN", 1},                 {23, u"LOG10", 1},
    {24, u"ABS", 1},               {25, u"INT", 1},                {26, u"SIGN", 1},
    {27, u"ROUND", 2},             {28, u"LOOKUP", kVariable},     {29, u"INDEX", kVariable},
    {30, u"REPT", 2},              {31, u"MID", 3},                {32, u"LEN", 1},
    {33, u"VALUE", 1},             {34, u"TRUE", 0},               {35, u"FALSE", 0},
    {36, u"AND", kVariable},       {37, u"OR", kVariable},         {38, u"NOT", 1},
    {39, u"MOD", 2},               {46, u"VAR", kVariable},        {48, u"TEXT", 2},
    {63, u"RAND", 0},              {64, u"MATCH", kVariable},      {65, u"DATE", 3},               {66, u"TIME", 3},
    {67, u"DAY", 1},               {68, u"MONTH", 1},              {69, u"YEAR", 1},
    {70, u"WEEKDAY", kVariable},   {71, u"HOUR", 1},               {72, u"MINUTE", 1},
    {73, u"SECOND", 1},            {74, u"NOW", 0},                {76, u"ROWS", 1},
    {77, u"COLUMNS", 1},           {82, u"SEARCH", kVariable},     {100, u"CHOOSE", kVariable},
    {101, u"HLOOKUP", kVariable},  {102, u"VLOOKUP", kVariable},   {111, u"CHAR", 1},
    {112, u"LOWER", 1},            {113, u"UPPER", 1},             {115, u"LEFT", kVariable},
    {116, u"RIGHT", kVariable},    {117, u"EXACT", 2},             {118, u"TRIM", 1},
    {120, u"SUBSTITUTE", kVariable}, {124, u"FIND", kVariable},    {127, u"ISTEXT", 1},
    {128, u"ISNUMBER", 1},         {129, u"ISBLANK", 1},           {169, u"COUNTA", kVariable},
    {183, u"PRODUCT", kVariable},  {212, u"ROUNDUP", 2},           {213, u"ROUNDDOWN", 2},
    {221, u"TODAY", 0},            {336, u"CONCATENATE", kVariable}, {337, u"POWER", 2},
    {345, u"SUMIF", kVariable},    {346, u"COUNTIF", 2},           {347, u"COUNTBLANK", 1},
});

}  // namespace

// Looks through the rows one by one, as they are not in order of name. The match is exact: the
// names are upper-case, so "sum" gives null.
const FileFunction* FileFunctionNamed(std::u16string_view name) {
  auto found = std::ranges::find(kFileFunctions, name, &FileFunction::name);
  return found == kFileFunctions.end() ? nullptr : &*found;
}

// A binary search, so a new function must be added at its number's place in the table; a row out
// of order could make this miss it or its neighbours.
const FileFunction* FileFunctionNumbered(std::uint16_t number) {
  // Gives the first row whose number is not below the one sought, hence the second comparison: 40
  // is not in the table and lands on 46, VAR. A number above 347 reaches the end, which must be
  // ruled out before the row is read.
  auto found = std::ranges::lower_bound(kFileFunctions, number, {}, &FileFunction::number);
  return found == kFileFunctions.end() || found->number != number ? nullptr : &*found;
}

}  // namespace formula
