// The shared string table: every distinct cell text once, cells refer to it by index.
#pragma once

#include <cstdint>
#include <string_view>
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
  void Grow();

  std::vector<std::u16string_view> unique_;
  std::vector<std::uint32_t> hashes_;  // of each unique text, kept for growing the slots
  // Open addressing: each slot holds 1 + the index of a unique text, or 0 when free; never more
  // than half are taken, so a search stops after few steps.
  std::vector<std::uint32_t> slots_;
  std::uint32_t references_ = 0;
};

}  // namespace xls
