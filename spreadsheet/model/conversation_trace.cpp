#include "conversation_trace.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/variant_type_table.h"

namespace model {
namespace {

void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

// Every unit outside printable ASCII is escaped, so the line keeps the exact
// UTF-16 code units, lone surrogates included.
void AppendString(std::string& out, std::u16string_view text) {
  out.push_back('"');
  for (char16_t unit : text) {
    if (unit == u'"' || unit == u'\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(unit));
    } else if (unit >= 0x20 && unit < 0x7F) {
      out.push_back(static_cast<char>(unit));
    } else {
      out += "\\u";
      AppendHex(out, unit, 4);
    }
  }
  out.push_back('"');
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  if constexpr (std::is_floating_point_v<Number>) {
    // JSON has no numbers for these.
    if (!std::isfinite(value)) {
      out += std::isnan(value) ? "\"NaN\"" : value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
      return;
    }
  }
  char buffer[32];
  // Without a format, to_chars gives the shortest text that reads back exactly.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void AppendCurrency(std::string& out, int64_t scaled) {
  // Ten-thousandths, written exactly.
  uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  if (scaled < 0) out.push_back('-');
  AppendNumber(out, magnitude / 10000);
  std::string fraction = std::to_string(magnitude % 10000 + 10000);
  out.push_back('.');
  out.append(fraction, 1);
}

void AppendType(std::string& out, VARTYPE vt) {
  out.push_back('"');
  if (vt & VT_ARRAY) out += "VT_ARRAY|";
  if (vt & VT_BYREF) out += "VT_BYREF|";
  VARTYPE base = vt & ~(VT_ARRAY | VT_BYREF);
  if (const platform::VariantTypeFacts* facts = platform::VariantTypeOf(base)) {
    out += facts->name;
  } else {
    out += "0x";
    AppendHex(out, base, 4);
  }
  out.push_back('"');
}

std::u16string_view TextOf(BSTR text) {
  if (text == nullptr) return {};
  return {reinterpret_cast<const char16_t*>(text), SysStringLen(text)};
}

// The value a variant holds, read from `data` (the variant's own union or,
// by reference, what it points at); false when the type carries no value here.
bool AppendValue(std::string& out, VARTYPE base, const void* data) {
  const platform::VariantTypeFacts* facts = platform::VariantTypeOf(base);
  if (facts == nullptr) return false;
  auto read = [data]<class T>(T) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
  };
  switch (facts->kind) {
    case platform::VariantValueKind::kSigned:
    case platform::VariantValueKind::kUnsigned:
      platform::UseIntegerAt(*facts, data, [&out](auto integer) { AppendNumber(out, integer); });
      return true;
    case platform::VariantValueKind::kReal:
      if (facts->size == sizeof(float))
        AppendNumber(out, read(float{}));
      else
        AppendNumber(out, read(double{}));
      return true;
    case platform::VariantValueKind::kDate: AppendNumber(out, read(double{})); return true;
    case platform::VariantValueKind::kCurrency: AppendCurrency(out, read(int64_t{})); return true;
    case platform::VariantValueKind::kText: {
      // A long text is cut, so that one call cannot make a line of any
      // size; the whole length follows the value as `fullLength`.
      std::u16string_view text = TextOf(read(BSTR{}));
      AppendString(out, text.substr(0, kTracedTextUnits));
      if (text.size() > kTracedTextUnits) {
        out += ",\"fullLength\":";
        AppendNumber(out, text.size());
      }
      return true;
    }
    case platform::VariantValueKind::kError:
      out.push_back('"');
      AppendHex(out, static_cast<uint32_t>(read(int32_t{})), 8);
      out.push_back('"');
      return true;
    case platform::VariantValueKind::kBoolean: {
      int16_t value = read(int16_t{});
      if (value == VARIANT_TRUE || value == VARIANT_FALSE)
        out += value ? "true" : "false";
      else
        AppendNumber(out, value);
      return true;
    }
    case platform::VariantValueKind::kObject:
      // An object is named only by whether it is there: pointers differ between runs.
      out += read(static_cast<void*>(nullptr)) != nullptr ? "\"object\"" : "null";
      return true;
    default: return false;
  }
}

// A VT_BYREF|VT_VARIANT shows the variant it points at; that one's own
// reference to a variant is not followed (it may lead back to itself).
void AppendArgument(std::string& out, const VARIANT& argument, bool referenced = false) {
  out += "{\"type\":";
  AppendType(out, argument.vt);
  VARTYPE base = argument.vt & ~VT_BYREF;
  const void* data = &argument.llVal;
  if (argument.vt & VT_BYREF) data = argument.byref;
  if (data != nullptr && !(argument.vt & VT_ARRAY)) {
    if (base == VT_VARIANT && (argument.vt & VT_BYREF)) {
      if (!referenced) {
        out += ",\"value\":";
        AppendArgument(out, *static_cast<const VARIANT*>(data), true);
      }
    } else {
      std::string value;
      if (AppendValue(value, base, data)) out += ",\"value\":" + value;
    }
  }
  out.push_back('}');
}

void AppendKind(std::string& out, WORD kind) {
  static constexpr struct {
    WORD flag;
    const char* name;
  } kKinds[] = {{DISPATCH_METHOD, "method"},
                {DISPATCH_PROPERTYGET, "get"},
                {DISPATCH_PROPERTYPUT, "put"},
                {DISPATCH_PROPERTYPUTREF, "putref"}};
  std::string names;
  WORD rest = kind;
  for (const auto& [flag, name] : kKinds) {
    if (!(kind & flag)) continue;
    if (!names.empty()) names.push_back('|');
    names += name;
    rest &= ~flag;
  }
  if (rest != 0 || kind == 0) {
    if (!names.empty()) names.push_back('|');
    names += "0x";
    AppendHex(names, rest, 4);
  }
  out += "\"" + names + "\"";
}

}  // namespace

std::string TraceLine(const TracedCall& call) {
  std::string line = "{\"object\":";
  AppendString(line, call.object);
  line += ",\"dispid\":";
  AppendNumber(line, call.member);
  line += ",\"kind\":";
  AppendKind(line, call.kind);
  line += ",\"args\":[";
  const DISPPARAMS* params = call.params;
  bool argumentsReadable = params != nullptr && (params->cArgs == 0 || params->rgvarg != nullptr);
  for (UINT i = 0; argumentsReadable && i < params->cArgs; ++i) {
    if (i > 0) line.push_back(',');
    AppendArgument(line, params->rgvarg[i]);
  }
  line += "],\"named\":[";
  bool namesReadable = params != nullptr && (params->cNamedArgs == 0 || params->rgdispidNamedArgs != nullptr) &&
                       params->cNamedArgs <= params->cArgs;
  for (UINT i = 0; namesReadable && i < params->cNamedArgs; ++i) {
    if (i > 0) line.push_back(',');
    AppendNumber(line, params->rgdispidNamedArgs[i]);
  }
  line += "],\"hresult\":\"";
  AppendHex(line, static_cast<uint32_t>(call.result), 8);
  line.push_back('"');
  if (call.argumentError) {
    line += ",\"argErr\":";
    AppendNumber(line, *call.argumentError);
  }
  line.push_back('}');
  return line;
}

#ifdef _WIN32

ConversationTrace::ConversationTrace(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc) {}

#else

// The file is opened without following a link in its last place, and only
// this user's own regular file is truncated: a planted link or a file of
// another user (the server may run as root) is refused untouched. The
// stream then opens the checked file itself, through its descriptor.
ConversationTrace::ConversationTrace(const std::filesystem::path& file) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat status;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid())
    out_.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary | std::ios::trunc);
  close(fd);
}

#endif

void ConversationTrace::Record(const TracedCall& call) {
  out_ << TraceLine(call) << '\n' << std::flush;
}

}  // namespace model
