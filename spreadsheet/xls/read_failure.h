// How the readers stop at the first fault of a file: a ReadFailure thrown from wherever the
// fault is found, turned into an OpenResult where the reading began.
#pragma once

#include <string>
#include <utility>

#include "xls/open_workbook.h"

namespace xls {

struct ReadFailure {
  OpenError error;
  std::string message;
};

[[noreturn]] inline void ThrowDamaged(std::string what) { throw ReadFailure{OpenError::kDamaged, std::move(what)}; }

}  // namespace xls
