// The parts of an Open Packaging package: a ZIP archive read from memory with libzip.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

struct zip;

namespace openxml {

class ZipPackage {
 public:
  // Throws PackageFailure (kNotAWorkbook) for bytes that are no ZIP archive; `bytes` must
  // outlive the package.
  explicit ZipPackage(std::span<const std::uint8_t> bytes);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Hands the part's bytes to `sink` piece by piece, never all at once; false when the package
  // has no such part. A part that does not unpack throws PackageFailure (kDamaged).
  bool Read(const std::string& name, const std::function<void(std::string_view)>& sink) const;

 private:
  zip* archive_ = nullptr;
};

}  // namespace openxml
