/*
 * Builds and throws the exceptions that end the reading of a damaged package; callers supply only
 * the details.
 */
#include "package_failure.h"

#include <utility>

namespace openxml {

void ThrowDamaged(std::string what) { throw PackageFailure{xls::OpenError::kDamaged, std::move(what)}; }

void ThrowDocumentType(const std::string& part) {
  ThrowDamaged("the part " + part + " declares a document type, which the parts of a package never do");
}

}  // namespace openxml
