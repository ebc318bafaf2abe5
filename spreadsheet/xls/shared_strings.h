// The shared string table: every distinct cell text once, cells refer to it by index.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "byte_buffer.h"

namespace xls {

// The table's SST record is encoded as texts arrive, while each text is still in the cache
// from being looked up, instead of in a second pass over texts scattered in memory.
class SharedStrings {
 public:
  // The SST record and its CONTINUE records are encoded into `sst`, which must outlive the table.
  explicit SharedStrings(ByteBuffer& sst);

  // Returns the index of `text`, adding it on first sight. The text must outlive the table.
  std::uint32_t Add(std::u16string_view text);

  // Asks for the part of the table that a later Add(text) searches, so that it is in the cache by
  // then: a table of many texts is too large for it.
  void Prefetch(std::u16string_view text) const;

  // Ends the table in `sst` (split over CONTINUE records where it outgrows one record) and
  // appends its EXTSST to `out`; `table_at` is where the table starts in the stream.
  void Finish(std::size_t table_at, ByteBuffer& out);

 private:
  void Grow();
  void Encode(std::u16string_view text);
  std::size_t Room() const;
  void Continue();

  std::vector<std::u16string_view> unique_;
  // Open addressing: each slot holds a unique text's hash and 1 + its index, or 0 when free;
  // never more than half are taken, so a search stops after few steps.
  std::vector<std::uint64_t> slots_;
  std::uint32_t references_ = 0;

  ByteBuffer& sst_;              // SST and its CONTINUE records so far
  std::size_t record_start_;     // of the record being filled, in sst_
  struct Start {
    std::uint32_t in_table;      // of a unique text's header, in sst_
    std::uint16_t in_record;     // from its record's start, header included
  };
  std::vector<Start> starts_;    // per unique text, for EXTSST
};

}  // namespace xls
