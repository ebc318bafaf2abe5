// The text a header or footer part prints, its codes replaced: &P the page number, &N the
// number of pages, &D the date, &T the time, &A the sheet's name, &F the workbook's, && one
// ampersand. Font codes (&B, &I, &U, &S, &"name", a size) are taken out; the preview prints
// every part in the sheet font.
#pragma once

#include <string>
#include <string_view>

namespace preview {

struct PrintedPageFacts {
  int page = 1;
  int pages = 1;
  std::u16string_view sheet;
  std::u16string_view workbook;
  std::u16string_view date;  // as the application prints it: 12/20/2026
  std::u16string_view time;  // 1:05 PM
};

std::u16string HeaderFooterText(std::u16string_view codes, const PrintedPageFacts& facts);

}  // namespace preview
