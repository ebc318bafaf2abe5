#include "filter_records.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "biff_records.h"

namespace xls {
namespace {

// AFDOper's types of value.
constexpr std::uint8_t kNoValue = 0x00, kRkValue = 0x02, kNumberValue = 0x04, kTextValue = 0x06, kBooleanValue = 0x08,
                       kBlanksValue = 0x0C, kNonBlanksValue = 0x0E;

// The number as an RK number, as the application writes the numbers of its criteria: a 30-bit
// integer, perhaps of hundredths, or a double whose low 34 bits are zero; none for others.
std::optional<std::uint32_t> RkOf(double number) {
  constexpr double kLeast = -(1 << 29), kMost = (1 << 29) - 1;
  for (bool hundredths : {false, true}) {
    double scaled = hundredths ? number * 100 : number;
    if (scaled == std::floor(scaled) && scaled >= kLeast && scaled <= kMost && (!hundredths || scaled / 100 == number))
      return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled) << 2) | 2u | (hundredths ? 1u : 0u);
  }
  std::uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  if ((bits & 0x3FFFFFFFFull) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(bits >> 32);
}

bool HasWildcards(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

// AFDOper: type, comparison, and 8 bytes of value: an RK number or a double, a text's length (the text follows
// the record's two opers) and whether it is free of wildcards, or a boolean as a Bes.
void WriteOper(ByteBuffer& out, const FilterCondition* condition) {
  if (condition == nullptr) {
    out.Zeros(10);
    return;
  }
  using Kind = FilterCondition::Kind;
  switch (condition->kind) {
    case Kind::kNumber:
      if (std::optional<std::uint32_t> rk = RkOf(condition->number)) {
        out.U8(kRkValue);
        out.U8(static_cast<std::uint8_t>(condition->comparison));
        out.U32(*rk);
        out.U32(0);
        return;
      }
      out.U8(kNumberValue);
      out.U8(static_cast<std::uint8_t>(condition->comparison));
      out.F64(condition->number);
      return;
    case Kind::kText:
      out.U8(kTextValue);
      out.U8(static_cast<std::uint8_t>(condition->comparison));
      out.U32(0);
      out.U8(static_cast<std::uint8_t>(condition->text.size()));
      out.U8(HasWildcards(condition->text) ? 0 : 1);
      out.U16(0);
      return;
    case Kind::kBoolean:
      out.U8(kBooleanValue);
      out.U8(static_cast<std::uint8_t>(condition->comparison));
      out.U8(condition->boolean ? 1 : 0);
      out.U8(0);  // a boolean, not an error
      out.Zeros(6);
      return;
    case Kind::kBlanks:
    case Kind::kNonBlanks:
      out.U8(condition->kind == Kind::kBlanks ? kBlanksValue : kNonBlanksValue);
      out.U8(static_cast<std::uint8_t>(FilterComparison::kEqual));
      out.Zeros(8);
      return;
  }
  out.U8(kNoValue);
  out.Zeros(9);
}

// The optimisation flag the format wants for an equality with a plain text, and for blanks.
bool IsSimple(const FilterCondition* condition) {
  if (condition == nullptr) return false;
  if (condition->kind == FilterCondition::Kind::kBlanks || condition->kind == FilterCondition::Kind::kNonBlanks)
    return true;
  return condition->kind == FilterCondition::Kind::kText && condition->comparison == FilterComparison::kEqual &&
         !HasWildcards(condition->text);
}

// AUTOFILTER: the field, flags (wJoin 1 for OR; fSimple1, fSimple2; fTopN, fTop, fPercent and
// the count for a top or bottom filter), two opers and the texts of those that compare texts.
void WriteAutoFilter(ByteBuffer& out, const FilterColumn& column) {
  const FilterCondition* first = column.conditions.size() > 0 ? &column.conditions[0] : nullptr;
  const FilterCondition* second = column.conditions.size() > 1 ? &column.conditions[1] : nullptr;
  std::uint16_t flags = 0;
  if (column.extremes) {
    flags = static_cast<std::uint16_t>(0x0010 | (column.extremes->top ? 0x0020 : 0) |
                                       (column.extremes->percent ? 0x0040 : 0) | column.extremes->count << 7);
  } else {
    flags = static_cast<std::uint16_t>((column.matchAny ? 1 : 0) | (IsSimple(first) ? 0x0004 : 0) |
                                       (IsSimple(second) ? 0x0008 : 0));
  }
  std::size_t start = BeginRecord(out, RecordType::kAutoFilter);
  out.U16(column.field);
  out.U16(flags);
  WriteOper(out, first);
  WriteOper(out, second);
  for (const FilterCondition* condition : {first, second}) {
    if (condition == nullptr || condition->kind != FilterCondition::Kind::kText) continue;
    bool wide = NeedsWideUnits(condition->text);
    out.U8(wide ? 1 : 0);
    WriteUnits(out, condition->text, wide);
  }
  EndRecord(out, start);
}

}  // namespace

void WriteFilterRecords(ByteBuffer& out, const SheetLayout& layout) {
  if (!layout.autoFilter) return;
  if (!layout.filterColumns.empty()) EndRecord(out, BeginRecord(out, RecordType::kFilterMode));  // no data
  WriteShortRecord(out, RecordType::kAutoFilterInfo,
                   static_cast<std::uint16_t>(layout.autoFilter->lastColumn - layout.autoFilter->firstColumn + 1));
  for (const FilterColumn& column : layout.filterColumns) {
    if (column.conditions.size() <= 2) WriteAutoFilter(out, column);
  }
}

}  // namespace xls
