// How the .xlsx reader stops at the first fault of a file: thrown where it is found, turned
// into an OpenResult where the reading began.
#pragma once

#include <string>

#include "xls/open_workbook.h"

namespace openxml {

struct PackageFailure {
  xls::OpenError error;
  std::string message;
};

[[noreturn]] void ThrowDamaged(std::string what);

// A part that declares a document type, which XML parts of a package never do: both XML
// parsers refuse it thus, and so never expand an entity.
[[noreturn]] void ThrowDocumentType(const std::string& part);

}  // namespace openxml
