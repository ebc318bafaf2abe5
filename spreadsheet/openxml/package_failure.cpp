#include "package_failure.h"

#include <utility>

namespace openxml {

void ThrowDamaged(std::string what) { throw PackageFailure{xls::OpenError::kDamaged, std::move(what)}; }

}  // namespace openxml
