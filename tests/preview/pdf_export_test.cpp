// The PDF export: the preview's pages, one PDF page each, as poppler's pdfinfo
// and pdftotext read them; a failure writes nothing and keeps an old file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "page_probe.h"
#include "preview/pdf_export.h"
#include "sheet_builder.h"

namespace preview {
namespace {

using testing_support::LabelSheet;
using testing_support::TemporaryFolder;

// Runs a shell command and returns what it prints. The exit status is dropped, so callers judge by
// the text alone; their 2>&1 brings error messages into it.
std::string Output(const std::string& command) {
  // pclose as the deleter ends the pipe and waits for the command on the way out.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), read);
  return output;
}

std::string Info(const std::filesystem::path& file) { return Output("pdfinfo '" + file.string() + "' 2>&1"); }

// Gives -1 when pdfinfo prints no page count, as for a file that is no PDF, so that a comparison
// fails instead of std::stoi throwing. The 6 skips the word and its colon, and stoi passes over
// the blanks that follow.
int PageCount(const std::filesystem::path& file) {
  const std::string info = Info(file);
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PageText(const std::filesystem::path& file, int page) {
  const std::string number = std::to_string(page);
  // The same number as first and last page limits the text to one page, and the lone dash sends it
  // to standard output.
  return Output("pdftotext -f " + number + " -l " + number + " '" + file.string() + "' - 2>&1");
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Alpha prints on two pages (rows 1 to 50, 51 to 60), Empty on none, Beta on one.
struct Book {
  std::vector<xls::SheetData> sheets{LabelSheet(u"Alpha", 60, 3), xls::SheetData{u"Empty", {}},
                                     LabelSheet(u"Beta", 1, 1)};
  // The view points into this book's sheets, so the book must outlive it. In a call such as
  // ExportPdf(file, u"Book1", Book().View(), ...) the temporary book lives until the whole
  // expression ends, which is after the export.
  xls::WorkbookView View() const {
    xls::WorkbookView view;
    for (const xls::SheetData& sheet : sheets) view.sheets.push_back(&sheet);
    view.properties.author = u"Ada Lovelace";
    view.properties.application = u"Microsoft Excel";
    return view;
  }
};

TEST(PdfExport, EveryPrintedPageInTabOrderWithItsHeaderAndFooter) {
  TemporaryFolder folder;
  const std::filesystem::path file = folder.path() / "book.pdf";
  ASSERT_EQ(ExportPdf(file, u"Book1", Book().View(), 1, 0, true), "");
  ASSERT_EQ(PageCount(file), 3);
  struct Expected {
    int page;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  // The third PDF page is the first one of Beta and reads "Page 1": the printed numbers start
  // again with each sheet. The absent texts are the neighbours across a page break, such as A51 on
  // page 1 and A50 on page 2.
  for (const Expected& expected : {
           Expected{1, {"Alpha", "Cell A1", "Cell C50", "Page 1"}, {"Cell A51", "Beta"}},
           Expected{2, {"Alpha", "Cell A51", "Cell C60", "Page 2"}, {"Cell A50"}},
           Expected{3, {"Beta", "Cell A1", "Page 1"}, {"Alpha", "Cell A2"}},
       }) {
    const std::string text = PageText(file, expected.page);
    for (const std::string& shown : expected.shown)
      EXPECT_NE(text.find(shown), std::string::npos) << "page " << expected.page << " lacks " << shown << ":\n" << text;
    for (const std::string& absent : expected.notShown)
      EXPECT_EQ(text.find(absent), std::string::npos) << "page " << expected.page << " has " << absent;
  }
  const std::string info = Info(file);
  // 8.5 x 11 inches at 72 points each.
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Ada Lovelace"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Microsoft Excel"), std::string::npos) << info;
  // Nothing but the finished file may remain, so a leftover temporary file would fail here.
  EXPECT_EQ(folder.Names(), std::set<std::string>{"book.pdf"});

  // The last argument decides whether the document properties are written. This export also
  // replaces the file from the first one, so the old author must be gone.
  ASSERT_EQ(ExportPdf(file, u"Book1", Book().View(), 1, 0, false), "");
  EXPECT_EQ(Info(file).find("Ada Lovelace"), std::string::npos);
}

TEST(PdfExport, FromAndToChooseThePages) {
  // The range counts pages of the whole export, not the numbers printed on them, and a "to" of 0
  // means up to the last. From 2 to 0 therefore gives two pages, and the first keeps its printed
  // "Page 2".
  struct Case {
    int from, to;
    std::vector<std::string> firstPageShows;
    int pages;
  };
  for (const Case& c : {
           Case{1, 1, {"Alpha", "Cell A1", "Page 1"}, 1},
           Case{2, 0, {"Cell A51", "Page 2"}, 2},
           Case{2, 2, {"Cell A51"}, 1},
           Case{3, 9, {"Beta", "Page 1"}, 1},  // past the last page: up to the last
       }) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "part.pdf";
    ASSERT_EQ(ExportPdf(file, u"Book1", Book().View(), c.from, c.to, true), "") << c.from << "-" << c.to;
    EXPECT_EQ(PageCount(file), c.pages) << c.from << "-" << c.to;
    const std::string text = PageText(file, 1);
    for (const std::string& shown : c.firstPageShows) EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
}

TEST(PdfExport, AFailureWritesNothingAndKeepsTheOldFile) {
  xls::SheetData corner{u"Corner", {}};
  // One value in the last cell stretches the used range over the full sheet: 1311 pages down times
  // 26 across.
  corner.cells[{65535, 255}] = 1.0;  // 34,086 pages
  // The book and the corner sheet are declared before the cases because the views in them hold
  // pointers to these sheets.
  const Book book;
  xls::WorkbookView onlyEmpty;
  onlyEmpty.sheets.push_back(&book.sheets[1]);
  xls::WorkbookView tooMany;
  tooMany.sheets.push_back(&corner);
  // The message is a part of the expected text. An open end is filled in before it is reported, so
  // from 4 to 0 reads "pages 4 to 3" for a book of three pages.
  struct Case {
    const char* what;
    xls::WorkbookView contents;
    int from, to;
    std::string message;
  };
  for (const Case& c : {
           Case{"nothing to print", onlyEmpty, 1, 0, "there is nothing to print"},
           Case{"from past the end", book.View(), 4, 0, "pages 4 to 3 hold none of the 3 printed pages"},
           Case{"to before from", book.View(), 3, 2, "pages 3 to 2 hold none of the 3 printed pages"},
           Case{"from 0", book.View(), 0, 2, "pages 0 to 2 hold none"},
           Case{"too many pages", tooMany, 1, 0, "it would print 34086 pages; an export holds at most 2000"},
       }) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "old.pdf";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the export starts.
    std::ofstream(file) << "old";
    const std::string message = ExportPdf(file, u"Book1", c.contents, c.from, c.to, true);
    EXPECT_NE(message.find("cannot export '" + file.string() + "'"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(Contents(file), "old") << c.what;
    // A failed export may leave no temporary file beside the old one.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"old.pdf"}) << c.what;
  }
  TemporaryFolder folder;
  // The parent folder does not exist; the export has to fail without creating it, which the empty
  // folder below confirms.
  const std::string missing = ExportPdf(folder.path() / "missing" / "book.pdf", u"Book1", book.View(), 1, 0, true);
  EXPECT_NE(missing.find("book.pdf"), std::string::npos) << missing;
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace preview
