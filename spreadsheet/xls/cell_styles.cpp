/*
 * Numbers a workbook's distinct fonts, number formats and cell formats on first request, then
 * writes their records in that same order. Each kind pairs a map from value to number with a
 * vector of pointers to the map's keys, which keeps the order. A font's or XF's number follows
 * from its place among the records, so the XfOf calls must come before the writers.
 */
#include "cell_styles.h"

#include "biff_records.h"

namespace xls {
namespace {

constexpr int kStyleXfCount = 15;
constexpr std::uint16_t kFirstOwnXf = kCellXf + 1;
constexpr std::size_t kMaxXfs = 4050;            // style and cell XFs together
constexpr std::uint16_t kFirstOwnFont = 5;       // fonts 0 to 3 are the default's, 4 is never used
constexpr std::size_t kMaxFonts = 512;
constexpr std::uint16_t kLastCustomFormat = 382;

// Numbers `key` on first sight, from `first` on, keeping the order of first sight.
template <class Key>
std::optional<std::uint16_t> Number(std::map<Key, std::uint16_t>& numbers, std::vector<const Key*>& order,
                                    const Key& key, std::uint16_t first, std::size_t limit) {
  auto found = numbers.find(key);
  if (found != numbers.end()) return found->second;
  // `limit` is the last number allowed: from 164 to 382, 219 keys fit. Known keys are still found
  // when full.
  if (first + order.size() > limit) return std::nullopt;
  auto number = static_cast<std::uint16_t>(first + order.size());
  auto added = numbers.emplace(key, number).first;
  // Map nodes stay put as others are added, so this pointer keeps holding.
  order.push_back(&added->first);
  return number;
}

}  // namespace

std::optional<std::uint16_t> CellStyles::XfOf(const CellFormat& format) {
  if (format == kDefaultCellFormat) return kCellXf;
  if (auto known = xfs_.find(format); known != xfs_.end()) return known->second;
  std::optional<std::uint16_t> font = format.font == kDefaultCellFormat.font
                                          ? std::optional<std::uint16_t>(0)
                                          : Number(fonts_, font_order_, format.font, kFirstOwnFont, kMaxFonts);
  if (!font) {
    refusal_ = "the workbook has more than " + std::to_string(kMaxFonts - kFirstOwnFont) +
               " distinct fonts, the most an Excel 97 file holds";
    return std::nullopt;
  }
  // Built-in codes use up none of the numbers from 164 on.
  std::optional<std::uint16_t> number_format = BuiltInFormatNumber(format.number_format);
  if (!number_format) {
    number_format = Number(number_formats_, number_format_order_, format.number_format, kFirstCustomFormat,
                           kLastCustomFormat);
  }
  if (!number_format) {
    refusal_ = "the workbook has more than " + std::to_string(kLastCustomFormat - kFirstCustomFormat + 1) +
               " number formats of its own, the most an Excel 97 file holds";
    return std::nullopt;
  }
  // Numbered last, so each listed format already has the font and number format that WriteXfs
  // looks up. XFs count from 0, which makes 4049 the last of 4050.
  std::optional<std::uint16_t> xf = Number(xfs_, xf_order_, format, kFirstOwnXf, kMaxXfs - 1);
  if (!xf) {
    refusal_ = "the workbook has more than " + std::to_string(kMaxXfs - kFirstOwnXf) +
               " distinct cell formats, the most an Excel 97 file holds";
  }
  return xf;
}

void CellStyles::WriteFonts(ByteBuffer& out) const {
  // Four copies fill 0 to 3; with 4 skipped, the next record is font 5.
  for (int i = 0; i < kFirstOwnFont - 1; ++i) WriteFont(out, kDefaultCellFormat.font);
  for (const FontFormat* font : font_order_) WriteFont(out, *font);
}

void CellStyles::WriteFormats(ByteBuffer& out) const {
  WriteBuiltInFormats(out);
  for (const std::u16string* code : number_format_order_) WriteFormat(out, number_formats_.at(*code), *code);
}

void CellStyles::WriteXfs(ByteBuffer& out) const {
  for (int i = 0; i < kStyleXfCount; ++i) WriteStyleXf(out);
  // After style XFs 0 to 14 this one is 15, kCellXf.
  WriteCellXf(out, 0, 0, kDefaultCellFormat);
  for (const CellFormat* format : xf_order_) {
    std::uint16_t font = format->font == kDefaultCellFormat.font ? 0 : fonts_.at(format->font);
    std::optional<std::uint16_t> built_in = BuiltInFormatNumber(format->number_format);
    std::uint16_t number_format = built_in ? *built_in : number_formats_.at(format->number_format);
    WriteCellXf(out, font, number_format, *format);
  }
}

}  // namespace xls
