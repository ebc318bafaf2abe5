// Which calls change the workbook they reach, for its Saved: every put and
// every method on an object of a workbook does (a cell, a format, a sheet,
// its page setup, its window), but for those that only look at it, show it,
// store it or close it.
#pragma once

#include "member_table.h"

namespace model {

bool ChangesDocument(const MemberShape& member);

}  // namespace model
