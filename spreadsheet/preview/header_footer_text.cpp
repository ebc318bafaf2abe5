#include "header_footer_text.h"

namespace preview {
namespace {

std::u16string Digits(int number) {
  std::string digits = std::to_string(number);
  return {digits.begin(), digits.end()};
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::u16string HeaderFooterText(std::u16string_view codes, const PrintedPageFacts& facts) {
  std::u16string text;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != u'&' || i + 1 == codes.size()) {
      text += codes[i];
      continue;
    }
    char16_t code = codes[++i];
    switch (code) {
      case u'&': text += u'&'; break;
      case u'P': case u'p': text += Digits(facts.page); break;
      case u'N': case u'n': text += Digits(facts.pages); break;
      case u'A': case u'a': text += facts.sheet; break;
      case u'F': case u'f': text += facts.workbook; break;
      case u'D': case u'd': text += facts.date; break;
      case u'T': case u't': text += facts.time; break;
      case u'"':  // &"Arial,Bold": a font, up to the closing quote
        while (i + 1 < codes.size() && codes[i + 1] != u'"') ++i;
        ++i;
        break;
      default:
        // &12: a font size; &B, &I, &U, &S, &E, &X, &Y: font styles; all are taken out.
        while (IsDigit(code) && i + 1 < codes.size() && IsDigit(codes[i + 1])) ++i;
        break;
    }
  }
  return text;
}

}  // namespace preview
