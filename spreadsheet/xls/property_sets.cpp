#include "property_sets.h"

#include <array>
#include <functional>

#include "byte_buffer.h"

namespace xls {
namespace {

using FormatId = std::array<std::uint8_t, 16>;

// {F29F85E0-4FF9-1068-AB91-08002B27B3D9} and {D5CDD502-2E9C-101B-9397-08002B2CF9AE}, as stored.
constexpr FormatId kSummaryInformationId = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                            0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr FormatId kDocumentSummaryInformationId = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                    0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

constexpr std::uint16_t kCodepageUnicode = 1200;  // strings are UTF-16LE

enum VariantType : std::uint16_t {
  kVtI2 = 0x0002,
  kVtI4 = 0x0003,
  kVtBool = 0x000B,
  kVtLpstr = 0x001E,
  kVtFiletime = 0x0040,
  kVtVector = 0x1000,
};

// Property identifiers.
constexpr std::uint32_t kCodepage = 1;
constexpr std::uint32_t kAuthor = 4;
constexpr std::uint32_t kLastAuthor = 8;
constexpr std::uint32_t kCreated = 12;
constexpr std::uint32_t kLastSaved = 13;
constexpr std::uint32_t kApplicationName = 18;
constexpr std::uint32_t kDocumentSecurity = 19;
constexpr std::uint32_t kScale = 11;
constexpr std::uint32_t kLinksDirty = 16;

// 100-nanosecond intervals since 1601-01-01, the system's file time.
std::uint64_t FileTimeOf(std::chrono::system_clock::time_point time) {
  constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
  auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
      time.time_since_epoch());
  return static_cast<std::uint64_t>(kUnixEpochAsFileTime + ticks.count());
}

void PadToFour(ByteBuffer& out) {
  while (out.size() % 4 != 0) out.U8(0);
}

// CodePageString under code page 1200: size in bytes with the terminating zero, the UTF-16LE
// units, the zero, padding to four bytes.
void WriteString(ByteBuffer& out, std::u16string_view text) {
  out.U32(static_cast<std::uint32_t>(2 * (text.size() + 1)));
  for (char16_t unit : text) out.U16(unit);
  out.U16(0);
  PadToFour(out);
}

void WriteTypedString(ByteBuffer& out, std::u16string_view text) {
  out.U32(kVtLpstr);
  WriteString(out, text);
}

void WriteTypedI4(ByteBuffer& out, std::int32_t value) {
  out.U32(kVtI4);
  out.U32(static_cast<std::uint32_t>(value));
}

void WriteTypedBool(ByteBuffer& out, bool value) {
  out.U32(kVtBool);
  out.U16(value ? 0xFFFF : 0);
  out.U16(0);
}

struct Property {
  std::uint32_t id;
  std::function<void(ByteBuffer&)> write;  // its TypedPropertyValue
};

// A property set stream of one section: byte order 0xFFFE, version 0, system Windows 5.0 (the
// identifier only), CLSID 0, one set, its format identifier and offset; then the section: its
// size, the property count, (identifier, offset) per property, the values. Every value is
// padded to four bytes, so every offset is aligned.
ByteBuffer BuildPropertySet(const FormatId& format, const std::vector<Property>& properties) {
  ByteBuffer out;
  out.U16(0xFFFE);
  out.U16(0);
  out.U32(0x00020005);
  out.Zeros(16);
  out.U32(1);
  for (std::uint8_t byte : format) out.U8(byte);
  out.U32(48);
  std::size_t section = out.size();
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(properties.size()));
  std::size_t directory = out.size();
  out.Zeros(8 * properties.size());
  for (std::size_t i = 0; i < properties.size(); ++i) {
    out.PatchU32(directory + 8 * i, properties[i].id);
    out.PatchU32(directory + 8 * i + 4, static_cast<std::uint32_t>(out.size() - section));
    properties[i].write(out);
    PadToFour(out);
  }
  out.PatchU32(section, static_cast<std::uint32_t>(out.size() - section));
  return out;
}

Property CodepageProperty() {
  return {kCodepage, [](ByteBuffer& out) {
            out.U32(kVtI2);
            out.U16(kCodepageUnicode);
            out.U16(0);
          }};
}

}  // namespace

ByteBuffer BuildSummaryInformation(const DocumentProperties& properties) {
  auto file_time = [](std::chrono::system_clock::time_point time) {
    return [time](ByteBuffer& out) {
      out.U32(kVtFiletime);
      std::uint64_t value = FileTimeOf(time);
      out.U32(static_cast<std::uint32_t>(value));
      out.U32(static_cast<std::uint32_t>(value >> 32));
    };
  };
  return BuildPropertySet(
      kSummaryInformationId,
      {CodepageProperty(),
       {kAuthor, [&](ByteBuffer& out) { WriteTypedString(out, properties.author); }},
       {kLastAuthor, [&](ByteBuffer& out) { WriteTypedString(out, properties.author); }},
       {kCreated, file_time(properties.created)},
       {kLastSaved, file_time(properties.saved)},
       {kApplicationName, [&](ByteBuffer& out) { WriteTypedString(out, properties.application); }},
       {kDocumentSecurity, [](ByteBuffer& out) { WriteTypedI4(out, 0); }}});
}

// The document's own settings: thumbnails cropped, not scaled; links up to date.
ByteBuffer BuildDocumentSummaryInformation() {
  return BuildPropertySet(kDocumentSummaryInformationId,
                          {CodepageProperty(),
                           {kScale, [](ByteBuffer& out) { WriteTypedBool(out, false); }},
                           {kLinksDirty, [](ByteBuffer& out) { WriteTypedBool(out, false); }}});
}

}  // namespace xls
