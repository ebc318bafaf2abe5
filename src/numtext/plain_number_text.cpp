#include "numtext/plain_number_text.h"

#include <cstring>

#include "decimal_digits.h"

namespace numtext {

namespace {

constexpr int kPlainDigits = 15;

class TextWriter {
 public:
  explicit TextWriter(char* out) : cursor_(out) {}
  void Put(char c) { *cursor_++ = c; }
  void Put(const char* chars, int count) {
    std::memcpy(cursor_, chars, static_cast<size_t>(count));
    cursor_ += count;
  }
  void Repeat(char c, int count) {
    std::memset(cursor_, c, static_cast<size_t>(count));
    cursor_ += count;
  }
  void PutDecimal(int n) { cursor_ += WriteDecimal(static_cast<unsigned>(n), cursor_); }
  char* Cursor() const { return cursor_; }

 private:
  char* cursor_;
};

// d1[.d2...]E<sign><exponent>
void PutExponentForm(TextWriter& writer, const char* digits, int count, char sign, int exponent) {
  writer.Put(digits[0]);
  if (count > 1) {
    writer.Put('.');
    writer.Put(digits + 1, count - 1);
  }
  writer.Put('E');
  writer.Put(sign);
  writer.PutDecimal(exponent);
}

}  // namespace

int WritePlainNumberText(long double value, char (&out)[kPlainNumberTextMax]) {
  char digits[kPlainDigits + 1];
  const DecimalDigitsResult result = DecimalDigits(value, kPlainDigits, digits);
  int p = kPlainDigits;
  while (p > 0 && digits[p - 1] == '0') --p;
  if (p == 0) {
    out[0] = '0';
    return 1;
  }

  TextWriter writer(out);
  if (result.negative) writer.Put('-');
  const int x = result.pointPosition;
  const int q = x - p;
  if (q >= 0 && x <= kPlainDigits) {
    writer.Put(digits, p);
    writer.Repeat('0', q);
  } else if (q >= 0) {
    PutExponentForm(writer, digits, p, '+', x - 1);
  } else if (p - x <= kPlainDigits && x > 0) {
    writer.Put(digits, x);
    writer.Put('.');
    writer.Put(digits + x, p - x);
  } else if (p - x <= kPlainDigits) {
    writer.Put('.');
    writer.Repeat('0', -x);
    writer.Put(digits, p);
  } else {
    PutExponentForm(writer, digits, p, '-', 1 - x);
  }
  return static_cast<int>(writer.Cursor() - out);
}

automation::AnsiText PlainNumberText(long double value) {
  char chars[kPlainNumberTextMax];
  const int length = WritePlainNumberText(value, chars);
  automation::AnsiText text = automation::AllocText(static_cast<uint32_t>(length));
  if (automation::TextBytes(text) != nullptr) std::memcpy(automation::TextBytes(text), chars, static_cast<size_t>(length));
  return text;
}

}  // namespace numtext
