// A Compound File (version 3, 512-byte sectors) holding one stream beside its Root Entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace xls {

// The largest stream this writer stores (sector numbers and sizes are 32-bit).
inline constexpr std::size_t kMaxCompoundStreamBytes = 0xF0000000u;

// The whole file. A stream shorter than 4096 bytes is padded with zeros to 4096, so that it
// lives in regular sectors and the file needs no mini stream.
std::vector<std::uint8_t> BuildCompoundFile(std::u16string_view stream_name, std::span<const std::uint8_t> stream);

}  // namespace xls
