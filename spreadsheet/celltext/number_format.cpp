#include "celltext/number_format.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "celltext/general_number_text.h"
#include "date_section.h"
#include "format_code.h"
#include "number_section.h"

namespace celltext {
namespace {

// The section that shows a text: the fourth, or a last one with @ in it.
const FormatSection* TextSection(const std::vector<FormatSection>& sections) {
  if (sections.size() >= 4) return &sections[3];
  if (sections.back().Has(CodeKind::kText)) return &sections.back();
  return nullptr;
}

// The section a number shows in, and whether it shows the number's minus sign.
struct Chosen {
  const FormatSection* section = nullptr;
  bool minus = true;
};

// A condition that takes negative numbers alone stands for the negative section, which shows
// no minus sign of its own.
bool TakesOnlyNegatives(const Condition& condition) {
  using Compare = Condition::Compare;
  return (condition.compare == Compare::kLess && condition.operand <= 0) ||
         (condition.compare == Compare::kLessOrEqual && condition.operand < 0);
}

Chosen ChooseSection(const std::vector<FormatSection>& sections, double value) {
  std::vector<const FormatSection*> numbers;
  const FormatSection* text = TextSection(sections);
  for (const FormatSection& section : sections) {
    if (&section != text && numbers.size() < 3) numbers.push_back(&section);
  }
  const bool conditional = std::ranges::any_of(numbers, [](const FormatSection* s) { return s->condition.has_value(); });
  if (!conditional) {
    if (value < 0 && numbers.size() >= 2) return {numbers[1], false};
    if (value == 0 && numbers.size() >= 3) return {numbers[2], true};
    return {numbers[0], true};
  }
  // The first section whose condition holds; one without a condition after the first takes
  // whatever those before it left, and a number none takes has no text.
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const std::optional<Condition>& condition = numbers[k]->condition;
    if (condition ? condition->Holds(value) : k > 0 || (numbers.size() == 2 ? value >= 0 : value > 0))
      return {numbers[k], !(condition && TakesOnlyNegatives(*condition))};
  }
  return {};
}

FormattedText GeneralText(double value) {
  FormattedText out;
  const std::string text = GeneralNumberText(value, kGeneralMaxCharacters);
  out.text.assign(text.begin(), text.end());
  out.general = value;
  out.number = true;
  return out;
}

}  // namespace

void FormattedText::MarkFill(char16_t unit) {
  if (fillAt) return;  // the first repeats, the others show nothing
  fillAt = text.size();
  fill = unit;
}

FormattedText FormatNumber(double value, std::u16string_view code) {
  // Most cells have the General format: no code to read for them.
  if (!std::isfinite(value) || code.empty() || code == u"General") return GeneralText(value);
  const std::vector<FormatSection> sections = ReadFormatCode(code);
  if (sections.size() == 1 && (sections[0].codes.empty() || sections[0].IsGeneral())) {
    FormattedText out = GeneralText(value);
    out.color = sections[0].color;
    return out;
  }
  // A text format ("@") shows numbers in General.
  if (sections.size() == 1 && sections[0].Has(CodeKind::kText)) return GeneralText(value);
  const Chosen chosen = ChooseSection(sections, value);
  FormattedText out;
  out.number = true;
  if (chosen.section == nullptr) {
    out.showable = false;
    return out;
  }
  const FormatSection& section = *chosen.section;
  out.color = section.color;
  if (section.IsDate()) {
    out.showable = AppendDateSection(section, value, out);
    return out;
  }
  if (value < 0 && chosen.minus) out.Append(u"-");
  AppendNumberSection(section, std::fabs(value), out);
  return out;
}

FormattedText FormatText(std::u16string_view text, std::u16string_view code) {
  FormattedText out;
  if (code == u"General") {
    out.text = text;
    return out;
  }
  const std::vector<FormatSection> sections = ReadFormatCode(code);
  const FormatSection* section = TextSection(sections);
  if (section == nullptr) {
    out.text = text;
    return out;
  }
  out.color = section->color;
  for (const Code& part : section->codes) {
    switch (part.kind) {
      case CodeKind::kText: out.Append(text); break;
      case CodeKind::kSpace: out.Append(u" "); break;
      case CodeKind::kFill: out.MarkFill(part.text[0]); break;
      case CodeKind::kLiteral: out.Append(part.text); break;
      default: break;
    }
  }
  return out;
}

}  // namespace celltext
