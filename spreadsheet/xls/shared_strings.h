// The shared string table: every distinct cell text once, cells refer to it by index.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "byte_buffer.h"

namespace xls {

class SharedStrings {
 public:
  // Returns the index of `text`, adding it on first sight. The text must outlive the table.
  std::uint32_t Add(std::u16string_view text);

  // SST and EXTSST, the table split over CONTINUE records where it outgrows one record.
  void Write(ByteBuffer& out) const;

 private:
  std::vector<std::u16string_view> unique_;
  std::unordered_map<std::u16string_view, std::uint32_t> index_;
  std::uint32_t references_ = 0;
};

}  // namespace xls
