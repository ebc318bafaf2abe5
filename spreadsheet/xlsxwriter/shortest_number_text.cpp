// The number text libxlsxwriter writes into cells, formulas' results and
// attributes when built with its locale-free number seam: the shortest text
// that reads back as the same double (17 significant digits at most),
// whatever the locale.
#include <charconv>
#include <cstddef>

namespace {

// libxlsxwriter's buffers for a number hold LXW_ATTR_32 characters; the
// longest shortest text of a double, "-2.2250738585072014e-308", has 24.
constexpr std::size_t kBufferSize = 32;

}  // namespace

extern "C" void emyg_dtoa(double value, char* buffer) {
  const std::to_chars_result written = std::to_chars(buffer, buffer + kBufferSize - 1, value);
  *written.ptr = '\0';
}
