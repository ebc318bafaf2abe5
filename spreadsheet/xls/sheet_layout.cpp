#include "xls/sheet_layout.h"

#include <cmath>

namespace xls {
namespace {

constexpr int kDigitPixels = 7;    // the widest digit of Arial 10 at 96 dots per inch
constexpr int kPaddingPixels = 5;  // room beside the text in a column of a character or more
constexpr int kOneCharacterPixels = kDigitPixels + kPaddingPixels;

constexpr double kPointsPerInch = 72;
constexpr double kPointsPerMillimetre = kPointsPerInch / 25.4;

struct Paper {
  std::uint16_t number;
  double width, height;  // in inches when `metric` is false, else in millimetres
  bool metric;
};

// The papers of the application's paper numbers that printers commonly take.
constexpr Paper kPapers[] = {
    {1, 8.5, 11, false},       // Letter
    {3, 11, 17, false},        // Tabloid
    {4, 17, 11, false},        // Ledger
    {5, 8.5, 14, false},       // Legal
    {6, 5.5, 8.5, false},      // Statement
    {7, 7.25, 10.5, false},    // Executive
    {8, 297, 420, true},       // A3
    {9, 210, 297, true},       // A4
    {11, 148, 210, true},      // A5
    {12, 250, 354, true},      // B4
    {13, 182, 257, true},      // B5
    {14, 8.5, 13, false},      // Folio
    {20, 4.125, 9.5, false},   // Envelope #10
    {27, 110, 220, true},      // Envelope DL
    {28, 162, 229, true},      // Envelope C5
};

}  // namespace

std::u16string HeaderFooterCodes(const HeaderFooter& parts) {
  if (parts.left.empty() && parts.right.empty()) return parts.center;
  std::u16string codes;
  if (!parts.left.empty()) codes += u"&L" + parts.left;
  if (!parts.center.empty()) codes += u"&C" + parts.center;
  if (!parts.right.empty()) codes += u"&R" + parts.right;
  return codes;
}

HeaderFooter HeaderFooterOfCodes(std::u16string_view codes) {
  HeaderFooter parts;
  std::u16string* part = &parts.center;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    char16_t next = i + 1 < codes.size() ? codes[i + 1] : u'\0';
    if (codes[i] == u'&' && (next == u'L' || next == u'C' || next == u'R')) {
      part = next == u'L' ? &parts.left : next == u'C' ? &parts.center : &parts.right;
      ++i;
    } else if (codes[i] == u'&' && next == u'&') {
      *part += u"&&";  // an ampersand itself
      ++i;
    } else {
      *part += codes[i];
    }
  }
  return parts;
}

std::optional<PaperSize> PaperOf(std::uint16_t number) {
  for (const Paper& paper : kPapers) {
    if (paper.number != number) continue;
    double unit = paper.metric ? kPointsPerMillimetre : kPointsPerInch;
    return PaperSize{paper.width * unit, paper.height * unit};
  }
  return std::nullopt;
}

// Below one character the padding shrinks with the width.
int ColumnPixels(double characters) {
  if (characters < 1) return static_cast<int>(std::floor(characters * kOneCharacterPixels + 0.5));
  return static_cast<int>(std::floor(characters * kDigitPixels + 0.5)) + kPaddingPixels;
}

double ColumnCharacters(int pixels) {
  double characters = pixels < kOneCharacterPixels ? static_cast<double>(pixels) / kOneCharacterPixels
                                                   : static_cast<double>(pixels - kPaddingPixels) / kDigitPixels;
  return std::round(characters * 100) / 100;
}

}  // namespace xls
