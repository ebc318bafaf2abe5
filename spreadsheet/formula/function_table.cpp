/*
 * Gathers the groups of functions into one map by name, built on the first call and kept for later
 * ones.
 */
#include "function_table.h"

#include <map>

namespace formula {

const FunctionInfo* FindFunction(std::u16string_view name) {
  // Holds pointers to the groups' entries and views of their names, so the groups must outlive it.
  static const std::map<std::u16string_view, const FunctionInfo*> table = [] {
    std::map<std::u16string_view, const FunctionInfo*> byName;
    for (auto group : {AggregateFunctions(), LogicalFunctions(), MathFunctions(), TextFunctions(), DateFunctions(),
                       LookupFunctions()})
      for (const FunctionInfo& function : group) byName.emplace(function.name, &function);
    return byName;
  }();
  auto found = table.find(name);
  return found == table.end() ? nullptr : found->second;
}

}  // namespace formula
