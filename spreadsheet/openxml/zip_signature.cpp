/*
 * Recognises a ZIP file by its first four bytes; the length is tested first, so shorter input
 * gives false.
 */
#include <algorithm>

#include "openxml/read_xlsx.h"

namespace openxml {

bool IsZipPackage(std::span<const std::uint8_t> file) {
  static constexpr std::uint8_t kLocalFileHeader[] = {'P', 'K', 0x03, 0x04};
  return file.size() >= sizeof kLocalFileHeader && std::equal(std::begin(kLocalFileHeader), std::end(kLocalFileHeader), file.begin());
}

}  // namespace openxml
