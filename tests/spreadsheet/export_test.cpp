// ExportAsFixedFormat on a workbook and a worksheet, driven through IDispatch:
// PDF files of the print pages, read back by poppler's pdfinfo and pdftotext;
// every other type and every bad argument raises the application's error and
// writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Checks exported PDF files from the outside: SetUp fills two sheets, Export calls the member
// through IDispatch, and PageCount and Text run command line tools on the files it leaves in the
// session's folder. Each test builds up or guards one folder, and compares the complete list of
// its names, so a stray file fails as surely as an absent one. The page counts expected depend on
// the cells that SetUp places.
constexpr DISPID kExportAsFixedFormat = 0x9BD;
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);
constexpr int kTypePdf = 0, kTypeXps = 1;

class ExportTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    workbook = AddWorkbook();
    sheet = FirstSheet(workbook.Get());
    // Sheet1 prints on two pages (rows 1 to 50 and 51 to 60), Sheet2 on one.
    Put(sheet.Get(), 1, 1, Value::Text(u"first row"));
    // Row 60 puts Sheet1 on a second page. With its last used row at 50 or above, the workbook
    // would have 2 pages, not 3, and page 2 alone could not be asked for.
    Put(sheet.Get(), 60, 1, Value::Text(u"last row"));
    ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
    second = MemberObject(sheets.Get(), kItem, {Value::Integer(2)});
    Put(second.Get(), 1, 1, Value::Number(2.5));
  }

  // A failed ASSERT returns from Put alone; SetUp is marked as failed but runs on to its next
  // line.
  void Put(IDispatch* target, int row, int column, const Value& value) {
    ComPtr<IDispatch> cells = MemberObject(target, kCells);
    ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(row), Value::Integer(column)}, &value).hr,
              S_OK);
  }

  Outcome Export(IDispatch* target, const std::vector<Value>& arguments) {
    return Call(target, kExportAsFixedFormat, DISPATCH_METHOD, arguments);
  }

  // The offset 6 steps over "Pages:"; std::stoi then skips the padding blanks and stops at the
  // line's end. Output without that label gives -1, which equals no expected count.
  int PageCount(const std::filesystem::path& file) {
    CommandResult info = RunCommand("pdfinfo " + Quoted(file));
    EXPECT_EQ(info.exitCode, 0) << info.output;
    const std::size_t at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.output.substr(at + 6));
  }

  // The final "-" sends the text to standard output. Without it pdftotext writes a .txt beside the
  // PDF, and the exact folder listing would fail.
  std::string Text(const std::filesystem::path& file) {
    CommandResult text = RunCommand("pdftotext " + Quoted(file) + " -");
    EXPECT_EQ(text.exitCode, 0) << text.output;
    return text.output;
  }

  ComPtr<IDispatch> workbook, sheet, second;
};

TEST_F(ExportTest, AWorkbookExportsEverySheetsPagesAndASheetItsOwn) {
  ASSERT_EQ(Export(workbook.Get(), {Value::Integer(kTypePdf), Value::Text(u"Book.pdf")}).hr, S_OK);
  EXPECT_EQ(PageCount(folder.Path() / "Book.pdf"), 3);
  const std::string book = Text(folder.Path() / "Book.pdf");
  // No cell holds "Sheet1", "Sheet2" or "Page 2", so these show what the export itself adds to the
  // pages.
  for (const char* shown : {"Sheet1", "first row", "last row", "Sheet2", "2.5", "Page 2"})
    EXPECT_NE(book.find(shown), std::string::npos) << shown << " in:\n" << book;

  ASSERT_EQ(Export(second.Get(), {Value::Integer(kTypePdf), Value::Text(u"Second.pdf")}).hr, S_OK);
  EXPECT_EQ(PageCount(folder.Path() / "Second.pdf"), 1);
  EXPECT_EQ(Text(folder.Path() / "Second.pdf").find("first row"), std::string::npos);

  // Without a name the workbook's own goes to the working folder, with .pdf.
  ASSERT_EQ(Export(workbook.Get(), {Value::Integer(kTypePdf)}).hr, S_OK);
  // Quality, IncludeDocProperties, IgnorePrintAreas, From, To and OpenAfterPublish as scripts pass them.
  Outcome chosen = Export(sheet.Get(), {Value::Integer(kTypePdf), Value::Text(u"Part"), Value::Integer(0),
                                        Value::Boolean(true), Value::Boolean(false), Value::Integer(2),
                                        Value::Integer(2), Value::Boolean(false)});
  ASSERT_EQ(chosen.hr, S_OK) << std::string(chosen.description.begin(), chosen.description.end());
  // From and To are both 2, which leaves one of Sheet1's two pages, the one with row 60. The name
  // "Part" was given without an extension.
  EXPECT_EQ(PageCount(folder.Path() / "Part.pdf"), 1);
  EXPECT_NE(Text(folder.Path() / "Part.pdf").find("last row"), std::string::npos);
  // The names stand in sorted order, not in order of export: "Book.pdf" comes before "Book1.pdf"
  // because '.' sorts before '1'.
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Book.pdf", "Book1.pdf", "Part.pdf", "Second.pdf"}));
  // Exporting is no save: the workbook keeps its name.
  EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Book1");
}

TEST_F(ExportTest, WhatTheServerDoesNotWriteRaisesTheApplicationsErrorAndWritesNothing) {
  // The temporary stream closes at the end of this statement, so "old" is on disk before the first
  // export.
  std::ofstream(folder.Path() / "Old.pdf") << "old";
  struct Case {
    const char* what;
    std::vector<Value> arguments;
    std::optional<UINT> blamed;  // puArgErr, counted from the last argument
  };
  const Value name = Value::Text(u"Old.pdf"), missing = Value::Missing();
  // In the XPS case the name is argument 0 from the end and the type is 1. From is the sixth
  // parameter, so three missing values fill the places before it and it is blamed as 0. The
  // workbook has 3 pages, which makes 4 the first page past the end.
  const Case cases[] = {
      {"XPS", {Value::Integer(kTypeXps), name}, 1},
      {"an unknown type", {Value::Integer(7), name}, 1},
      {"an unknown quality", {Value::Integer(kTypePdf), name, Value::Integer(5)}, 0},
      {"page 0", {Value::Integer(kTypePdf), name, missing, missing, missing, Value::Integer(0)}, 0},
      {"a range past the last page", {Value::Integer(kTypePdf), name, missing, missing, missing, Value::Integer(4)}, {}},
      {"a name the application refuses", {Value::Integer(kTypePdf), Value::Text(u"Old?.pdf")}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome failed = Export(workbook.Get(), c.arguments);
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.scode, kApplicationError);
    EXPECT_FALSE(failed.description.empty());
    // An empty `blamed` leaves the index unchecked; it does not demand that there is none.
    if (c.blamed) {
      EXPECT_EQ(failed.argumentError, c.blamed);
    }
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Old.pdf"});
  }
  std::ifstream old(folder.Path() / "Old.pdf");
  // The listing cannot tell an overwritten Old.pdf from an untouched one, so its content is
  // compared too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
}

}  // namespace
}  // namespace spreadsheet_test
