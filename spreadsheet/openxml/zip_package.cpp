/*
 * Opens a ZIP archive over bytes in memory and streams its entries to a callback in pieces of at
 * most 64 KiB. The constructor either leaves an open archive or throws, so Read and the destructor
 * need no null check.
 */
#include "zip_package.h"

#include <zip.h>

#include <memory>

#include "package_failure.h"

namespace openxml {

ZipPackage::ZipPackage(std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A successful open takes over the source; after a failed one it still has to be freed here.
    if (!archive_) zip_source_free(source);
  }
  // The text is copied before zip_error_fini releases the storage it may live in.
  std::string cause = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!archive_) throw PackageFailure{xls::OpenError::kNotAWorkbook, "it is not an .xlsx workbook (" + cause + ")"};
}

ZipPackage::~ZipPackage() { zip_discard(archive_); }

bool ZipPackage::Read(const std::string& name, const std::function<void(std::string_view)>& sink) const {
  if (zip_name_locate(archive_, name.c_str(), 0) < 0) return false;
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(zip_fopen(archive_, name.c_str(), 0), zip_fclose);
  if (!part) ThrowDamaged("the part " + name + " cannot be unpacked (" + zip_strerror(archive_) + ")");
  char buffer[64 * 1024];
  for (;;) {
    zip_int64_t count = zip_fread(part.get(), buffer, sizeof buffer);
    if (count < 0) ThrowDamaged("the part " + name + " is damaged (" + zip_file_strerror(part.get()) + ")");
    if (count == 0) return true;
    sink(std::string_view(buffer, static_cast<std::size_t>(count)));
  }
}

}  // namespace openxml
