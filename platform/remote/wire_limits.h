// What a serving process accepts from one client, bounded by what the
// spreadsheet's object model ever takes, so that a small request cannot make
// it allocate much more than the request itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace remote {

// The most arguments a member takes: Application.Run, a macro and 30 of its
// arguments.
inline constexpr uint32_t kMaxArguments = 31;
// A member's name and its named arguments.
inline constexpr uint32_t kMaxNames = 1 + kMaxArguments;
// The longest text one argument or name may be, in UTF-16 units: far more
// than the object model keeps (a cell holds 32,767 characters), so that a
// client may hand over what it reads back, yet a quarter of a message.
inline constexpr uint32_t kMaxTextUnits = 1 << 20;
// One message from a client, in 8-byte words (64 MiB): a Range.Value put of
// a block of 65,536 rows (a sheet's full height) by 7 columns of numbers is
// 11 MiB on the wire, one of short texts about twice that.
inline constexpr uint64_t kMaxMessageWords = 1 << 23;
// Calls read from a client but not yet answered, in words of their messages;
// past it the server reads no more from that client until answers leave.
inline constexpr std::size_t kMaxCallWordsInFlight = 1 << 20;
// Answers written but not yet read by a client, in bytes; past it the
// server holds back further calls of that client.
inline constexpr std::size_t kMaxUnreadAnswerBytes = 8 << 20;

}  // namespace remote
