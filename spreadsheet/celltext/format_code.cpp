/*
 * Splits a format code at its semicolons and reads each piece, left to right, into codes plus the
 * colour, condition and currency its brackets name. ReadFormatCode finds the pieces and gives each
 * to a SectionReader of its own, whose methods share one position and move it past what they take.
 * Splitter and reader both follow quotes, escapes and brackets, so a change to those rules
 * concerns both. Nothing is rejected: an unclosed quote or bracket runs to the end of its section,
 * and unknown characters are literals.
 */
#include "format_code.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "xls/palette.h"

namespace celltext {
namespace {

// Folds A to Z only, which is enough for the ASCII words and letters it is compared with, and does
// not depend on the locale.
char16_t Lower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit; }

// A prefix test: the text may go on after the word, and one shorter than the word fails.
bool StartsWithFolded(std::u16string_view text, std::u16string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[i]) != Lower(word[i])) return false;
  }
  return true;
}

bool EqualsFolded(std::u16string_view text, std::u16string_view word) {
  return text.size() == word.size() && StartsWithFolded(text, word);
}

// The eight colours a section may name, as red + 256 × green + 65536 × blue.
std::optional<xls::Rgb> NamedColor(std::u16string_view name) {
  struct Named {
    std::u16string_view name;
    xls::Rgb rgb;
  };
  static constexpr Named kColors[] = {{u"Black", 0x000000},  {u"White", 0xFFFFFF}, {u"Red", 0x0000FF},
                                      {u"Green", 0x00FF00},  {u"Blue", 0xFF0000},  {u"Yellow", 0x00FFFF},
                                      {u"Magenta", 0xFF00FF}, {u"Cyan", 0xFFFF00}};
  for (const Named& color : kColors) {
    if (EqualsFolded(name, color.name)) return color.rgb;
  }
  // [Color1] to [Color56]: the workbook's palette.
  if (StartsWithFolded(name, u"Color")) {
    std::u16string_view number = name.substr(5);
    while (!number.empty() && number.front() == u' ') number.remove_prefix(1);
    // Stays 0 when no number follows, so a bare [Color] names no colour.
    int index = 0;
    for (char16_t unit : number) {
      // A further digit after the index has passed 100 ends the reading, so it never exceeds 1009
      // and cannot overflow.
      if (unit < u'0' || unit > u'9' || index > 100) return std::nullopt;
      index = index * 10 + (unit - u'0');
    }
    // The codes count from 1 and the palette from 0, so [Color1] is entry 0.
    if (index >= 1 && index <= static_cast<int>(xls::kPaletteSize)) return xls::kDefaultPalette[index - 1];
  }
  return std::nullopt;
}

std::optional<Condition> ConditionOf(std::u16string_view text) {
  using Compare = Condition::Compare;
  struct Operator {
    std::u16string_view spelling;
    Compare compare;
  };
  // The two-character operators first, so that "<=" is not read as "<".
  static constexpr Operator kOperators[] = {{u"<=", Compare::kLessOrEqual}, {u">=", Compare::kGreaterOrEqual},
                                            {u"<>", Compare::kNotEqual},    {u"<", Compare::kLess},
                                            {u">", Compare::kGreater},      {u"=", Compare::kEqual}};
  for (const Operator& op : kOperators) {
    if (!text.starts_with(op.spelling)) continue;
    std::string number(text.begin() + op.spelling.size(), text.end());
    char* end = nullptr;
    double operand = std::strtod(number.c_str(), &end);
    // The whole rest must be a number: "<100" gives 100, while "<" alone and "<1x" are no
    // condition.
    if (end == number.c_str() || *end != 0) return std::nullopt;
    return Condition{op.compare, operand};
  }
  return std::nullopt;
}

bool IsDateLetter(char16_t unit) {
  switch (Lower(unit)) {
    case u'y': case u'm': case u'd': case u'h': case u's': return true;
    default: return false;
  }
}

// Call it only for a letter IsDateLetter accepts; whatever is not y, m, d or h counts as a second.
CodeKind DateKind(char16_t letter) {
  switch (Lower(letter)) {
    case u'y': return CodeKind::kYear;
    case u'm': return CodeKind::kMonth;
    case u'd': return CodeKind::kDay;
    case u'h': return CodeKind::kHour;
    default: return CodeKind::kSecond;
  }
}

// Reads one section, once: Read moves the result out. The text is only viewed and must outlive the
// reader, but the codes hold their own copies.
class SectionReader {
 public:
  explicit SectionReader(std::u16string_view text) : text_(text) {}

  FormatSection Read() {
    while (i_ < text_.size()) ReadOne();
    return std::move(section_);
  }

 private:
  // \a"b"c comes in as three literals and leaves as one, "abc". Other kinds stay separate even
  // when alike, so "00" is two digit codes.
  void Add(CodeKind kind, std::u16string text = {}, int count = 1) {
    // Neighbouring literals make one, so a section reads as what it shows.
    if (kind == CodeKind::kLiteral && !section_.codes.empty() && section_.codes.back().kind == CodeKind::kLiteral) {
      section_.codes.back().text += text;
      return;
    }
    section_.codes.push_back({kind, std::move(text), count});
  }

  // The order of the tests matters. Quotes and escapes come first, so that what they protect is
  // not read as a code, and AM/PM comes before the date letters, or its M would be a month. Each
  // branch moves the position on by at least one, which ends Read's loop.
  void ReadOne() {
    const char16_t unit = text_[i_];
    const std::u16string_view rest = text_.substr(i_);
    if (unit == u'"') {
      std::size_t end = text_.find(u'"', i_ + 1);
      // An unclosed quote takes the rest of the section. The position then lands one past the end,
      // which Read's loop allows for.
      if (end == std::u16string_view::npos) end = text_.size();
      Add(CodeKind::kLiteral, std::u16string(text_.substr(i_ + 1, end - i_ - 1)));
      i_ = end + 1;
    } else if ((unit == u'\\' || unit == u'_' || unit == u'*') && i_ + 1 < text_.size()) {
      // With no character after it, a \, _ or * does not get here and ends up as a plain literal.
      const CodeKind kind = unit == u'\\' ? CodeKind::kLiteral : unit == u'_' ? CodeKind::kSpace : CodeKind::kFill;
      Add(kind, std::u16string(1, text_[i_ + 1]));
      i_ += 2;
    } else if (unit == u'[') {
      ReadBracket();
    } else if (StartsWithFolded(rest, u"General")) {
      Add(CodeKind::kGeneral);
      i_ += 7;
    } else if (StartsWithFolded(rest, u"AM/PM") || StartsWithFolded(rest, u"A/P")) {
      // The second character tells the spellings apart: the m of AM/PM means five characters, the
      // slash of A/P three.
      const std::size_t size = Lower(rest[1]) == u'm' ? 5 : 3;
      Add(CodeKind::kAmPm, std::u16string(rest.substr(0, size)));
      i_ += size;
    } else if ((unit == u'E' || unit == u'e') && rest.size() > 1 && (rest[1] == u'+' || rest[1] == u'-')) {
      // An E without a sign after it is no exponent and falls through to a literal.
      Add(CodeKind::kExponent, std::u16string(1, rest[1]));
      i_ += 2;
    } else if (IsDateLetter(unit)) {
      std::size_t run = 1;
      while (run < rest.size() && Lower(rest[run]) == Lower(unit)) ++run;
      // A run is one code with its length, whatever the case: "yyyyMm" gives a year of 4 and a
      // month of 2.
      Add(DateKind(unit), {}, static_cast<int>(run));
      i_ += run;
    } else {
      Add(KindOf(unit), std::u16string(1, unit));
      ++i_;
    }
  }

  static CodeKind KindOf(char16_t unit) {
    switch (unit) {
      case u'0': case u'#': case u'?': return CodeKind::kDigit;
      case u'.': return CodeKind::kPoint;
      case u',': return CodeKind::kComma;
      case u'%': return CodeKind::kPercent;
      case u'/': return CodeKind::kSlash;
      case u'@': return CodeKind::kText;
      default: return CodeKind::kLiteral;
    }
  }

  // A colour, a condition, a currency with its locale ([$€-407]), or elapsed time ([h]);
  // anything else in brackets shows nothing.
  void ReadBracket() {
    std::size_t end = text_.find(u']', i_);
    if (end == std::u16string_view::npos) end = text_.size();
    const std::u16string_view inside = text_.substr(i_ + 1, end - i_ - 1);
    // Moved on before anything is decided, so brackets that show nothing are still passed.
    i_ = end + 1;
    if (inside.empty()) return;
    if (inside[0] == u'$') {
      // In "$€-407" the dash is at 2, so one character is taken; in "$-409" it is at 1, so none.
      // Without a dash the length is huge and substr cuts it to what is there.
      const std::u16string_view symbol = inside.substr(1, inside.find(u'-') - 1);
      if (!symbol.empty()) Add(CodeKind::kLiteral, std::u16string(symbol));
      // A later locale alone, as [$-409], does not undo a currency already named.
      section_.namedCurrency = section_.namedCurrency || !symbol.empty();
    } else if (std::optional<xls::Rgb> color = NamedColor(inside)) {
      section_.color = color;
    } else if (std::optional<Condition> condition = ConditionOf(inside)) {
      section_.condition = condition;
    } else if (IsDateLetter(inside[0]) && Lower(inside[0]) != u'y' && Lower(inside[0]) != u'd' &&
               std::ranges::all_of(inside, [&](char16_t u) { return Lower(u) == Lower(inside[0]); })) {
      // The letters are all the same here, so [mm] is elapsed minutes with a count of 2, never a
      // month, and a mix such as [hm] shows nothing.
      const char16_t letter = Lower(inside[0]);
      const CodeKind kind = letter == u'h'   ? CodeKind::kElapsedHours
                            : letter == u'm' ? CodeKind::kElapsedMinutes
                                             : CodeKind::kElapsedSeconds;
      Add(kind, {}, static_cast<int>(inside.size()));
    }
  }

  std::u16string_view text_;
  std::size_t i_ = 0;
  FormatSection section_;
};

}  // namespace

bool Condition::Holds(double value) const {
  switch (compare) {
    case Compare::kLess: return value < operand;
    case Compare::kLessOrEqual: return value <= operand;
    case Compare::kGreater: return value > operand;
    case Compare::kGreaterOrEqual: return value >= operand;
    case Compare::kEqual: return value == operand;
    // The one comparison that holds for a NaN.
    case Compare::kNotEqual: return value != operand;
  }
  return false;
}

bool FormatSection::Has(CodeKind kind) const {
  return std::ranges::any_of(codes, [kind](const Code& code) { return code.kind == kind; });
}

bool FormatSection::IsDate() const {
  return std::ranges::any_of(codes, [](const Code& code) {
    // Rests on the order of CodeKind: a kind added between these two would count as a date.
    return code.kind >= CodeKind::kYear && code.kind <= CodeKind::kAmPm;
  });
}

bool FormatSection::IsGeneral() const {
  // Stays false for an empty section, which is therefore not General. A colour is no code and does
  // not matter here, but General" kg" fails on its literal.
  bool general = false;
  for (const Code& code : codes) {
    if (code.kind == CodeKind::kGeneral) {
      general = true;
    } else if (code.kind != CodeKind::kLiteral || code.text.find_first_not_of(u' ') != std::u16string::npos) {
      return false;
    }
  }
  return general;
}

std::vector<FormatSection> ReadFormatCode(std::u16string_view code) {
  std::vector<FormatSection> sections;
  std::size_t start = 0;
  bool quoted = false, bracketed = false;
  for (std::size_t i = 0; i <= code.size(); ++i) {
    // The loop takes one step past the end to close the last section, so an empty code gives one
    // empty section and "0;" gives two. A semicolon in quotes or brackets does not split.
    if (i == code.size() || (code[i] == u';' && !quoted && !bracketed)) {
      sections.push_back(SectionReader(code.substr(start, i - start)).Read());
      start = i + 1;
    } else if (code[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && code[i] == u'[') {
      bracketed = true;
    } else if (!quoted && code[i] == u']') {
      bracketed = false;
    } else if (!quoted && (code[i] == u'\\' || code[i] == u'_' || code[i] == u'*') && i + 1 < code.size()) {
      ++i;  // the next character is this one's, even a semicolon
    }
  }
  return sections;
}

}  // namespace celltext
