// The page the application prints a sheet on when nothing has been set up:
// US Letter portrait, its default margins, column widths and row heights.
// Everything is in points (1/72 inch), the unit cairo draws in here.
#pragma once

namespace preview {

inline constexpr double kPointsPerInch = 72;

inline constexpr double kPaperWidth = 8.5 * kPointsPerInch;
inline constexpr double kPaperHeight = 11 * kPointsPerInch;
inline constexpr double kLeftMargin = 0.75 * kPointsPerInch;
inline constexpr double kRightMargin = 0.75 * kPointsPerInch;
inline constexpr double kTopMargin = 1 * kPointsPerInch;
inline constexpr double kBottomMargin = 1 * kPointsPerInch;
// Header and footer sit this far from the top and bottom edges.
inline constexpr double kHeaderMargin = 0.5 * kPointsPerInch;
inline constexpr double kFooterMargin = 0.5 * kPointsPerInch;

// 8.43 characters of the default font: 64 pixels at 96 dots per inch.
inline constexpr double kColumnWidth = 64 * kPointsPerInch / 96;
inline constexpr double kRowHeight = 12.75;

inline constexpr double kPrintableWidth = kPaperWidth - kLeftMargin - kRightMargin;
inline constexpr double kPrintableHeight = kPaperHeight - kTopMargin - kBottomMargin;
// Only whole columns and rows go on a page.
inline constexpr int kColumnsPerPage = static_cast<int>(kPrintableWidth / kColumnWidth);
inline constexpr int kRowsPerPage = static_cast<int>(kPrintableHeight / kRowHeight);

// The default font's size: Arial 10 regular, which fontconfig maps to a font of the same
// metrics (Liberation Sans) where Arial itself is not installed.
inline constexpr double kFontSize = 10;

// The resolution of the page pictures.
inline constexpr double kDotsPerInch = 150;

}  // namespace preview
