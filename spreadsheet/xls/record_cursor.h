// Walking the records of a BIFF8 stream, and reading their fields with every read checked
// against the record's length; a record that runs short throws ReadFailure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "record_types.h"

namespace xls {

using Bytes = std::span<const std::uint8_t>;

class RecordCursor {
 public:
  // The first Next() reads the record at `position`.
  explicit RecordCursor(Bytes stream, std::size_t position = 0) : stream_(stream), next_(position) {}

  // Moves to the following record; false at the end of the stream (or at zero padding after it).
  bool Next();
  // The type of the record after the current one; 0 at the end.
  std::uint16_t FollowingType() const;

  RecordType type() const { return static_cast<RecordType>(type_); }
  Bytes data() const { return data_; }

 private:
  Bytes stream_;
  std::size_t next_;
  std::uint16_t type_ = 0;
  Bytes data_;
};

// The fields of one record's data, in order.
class FieldReader {
 public:
  FieldReader(Bytes data, RecordType type) : data_(data), type_(type) {}
  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16();
  std::uint32_t U32();
  double F64();
  Bytes Take(std::size_t count);
  // A ShortXLUnicodeString: 8-bit count, option byte, characters (BOUNDSHEET, FONT).
  std::u16string ShortString();
  std::size_t left() const { return data_.size() - at_; }

 private:
  Bytes data_;
  RecordType type_;
  std::size_t at_ = 0;
};

// Data that may go on in CONTINUE records after the current one: SST, and the strings of cells.
// Where the characters of a string go on in a CONTINUE record, it begins with a fresh option
// byte that says whether they are one byte or two; any other field simply goes on.
class ContinuedReader {
 public:
  explicit ContinuedReader(RecordCursor& records) : records_(records), segment_(records.data()) {}
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  void Skip(std::size_t count);
  // `count` characters, one byte each unless `wide`, appended to `out`.
  void Characters(std::size_t count, bool wide, std::u16string& out);
  // An XLUnicodeString: its 16-bit count, option byte and characters (LABEL, STRING).
  std::u16string UnicodeString();
  // True once the record and every CONTINUE after it are read.
  bool AtEnd();

 private:
  // Moves into the following CONTINUE record; false when there is none.
  bool Advance();
  void AdvanceOrThrow();

  RecordCursor& records_;
  Bytes segment_;
  std::size_t at_ = 0;
};

}  // namespace xls
