// Reading one XML part of a package element by element, with expat on Linux and libxml2 on
// Windows (expat_part.cpp, libxml2_part.cpp). Names are local names: the
// namespace a prefix stands for is dropped, as the parts of a workbook use each name once.
#pragma once

#include <string>
#include <string_view>

#include "zip_package.h"

namespace openxml {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // `attributes` alternates names and values and ends with a null.
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view) {}
};

// The value of the attribute with this local name; null when it is absent.
const char* Attribute(const char** attributes, std::string_view name);

// Feeds the part `name` to `handler`; false when the package has no such part. XML that is not
// well-formed throws PackageFailure (kDamaged), as does a document type declaration (the parts
// of a package never have one, and with it no entity is ever expanded), and whatever the
// handler throws.
bool ParsePart(const ZipPackage& package, const std::string& name, XmlHandler& handler);

}  // namespace openxml
