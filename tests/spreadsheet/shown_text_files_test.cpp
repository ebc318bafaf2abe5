// The shown texts in files: the CSV file the server writes holds each cell as Range.Text shows
// it in a wide column, and LibreOffice, which formats with the same codes, shows the saved .xls
// the same way.
#include <gtest/gtest.h>

#include <sstream>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

constexpr DISPID kText = 0x8A, kNumberFormat = 0xC1, kColumnWidth = 0xF2;

// Values, their formats and the texts the application's documentation gives for them, each
// where LibreOffice agrees with it (it has no 29 February 1900, so dates before March 1900
// are a day apart).
struct Shown {
  double value;
  std::u16string_view format;
  const char* text;
};
constexpr Shown kShown[] = {
    {1234.5, u"General", "1234.5"},
    {1234567.891, u"#,##0.00", "1,234,567.89"},
    {2.675, u"0.00", "2.68"},
    {8.9, u"#.000", "8.900"},
    {12200000, u"0.0,,", "12.2"},
    {0.285, u"0.0%", "28.5%"},
    {12200000, u"0.00E+00", "1.22E+07"},
    {1.5, u"# ?/?", "1 1/2"},
    {-1234.5, u"#,##0.00;(#,##0.00)", "(1,234.50)"},
    {-5, u"\"$\"#,##0.00", "-$5.00"},
    {0, u"0;-0;\"zero\"", "zero"},
    {125.74, u"0.00\" surplus\"", "125.74 surplus"},
    {2500, u"[>=1000]0.0,\"K\";0", "2.5K"},
    {45000, u"m/d/yyyy", "3/15/2023"},
    {45000, u"d-mmm-yy", "15-Mar-23"},
    {45000, u"dddd, mmmm d, yyyy", "Wednesday, March 15, 2023"},
    {45000.75, u"h:mm AM/PM", "6:00 PM"},
    {45000.75, u"yyyy-mm-dd hh:mm:ss", "2023-03-15 18:00:00"},
    {1.5, u"[h]:mm:ss", "36:00:00"},
};

class ShownTextFilesTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    objects = AddSheetWithCells();
    Put(u"A:A", kColumnWidth, Value::Number(40));
    for (std::size_t i = 0; i < std::size(kShown); ++i) {
      const std::u16string cell = u"A" + U16(std::to_string(i + 1));
      Put(cell, kValue, Value::Number(kShown[i].value));
      Put(cell, kNumberFormat, Value::Text(kShown[i].format));
    }
  }

  ComPtr<IDispatch> Range(std::u16string_view address) {
    return MemberObject(objects.sheet.Get(), kRange, {Value::Text(address)});
  }
  void Put(std::u16string_view address, DISPID member, const Value& value) {
    ASSERT_EQ(Call(Range(address).Get(), member, DISPATCH_PROPERTYPUT, {}, &value).hr, S_OK);
  }
  std::filesystem::path SaveAs(const std::string& name) {
    std::filesystem::path file = folder.Path() / name;
    Outcome saved = Call(objects.workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(U16(file.string()))});
    EXPECT_EQ(saved.hr, S_OK) << std::string(saved.description.begin(), saved.description.end());
    return file;
  }

  SheetObjects objects;
};

// The documented texts as CSV lines: one field a row, quoted where it holds a comma.
std::string ExpectedCsv(const char* lineEnd) {
  std::string csv;
  for (const Shown& shown : kShown) {
    const std::string text = shown.text;
    csv += (text.find(',') == std::string::npos ? text : '"' + text + '"') + lineEnd;
  }
  return csv;
}

TEST_F(ShownTextFilesTest, TextAndTheCsvFileShowTheDocumentedTexts) {
  for (std::size_t i = 0; i < std::size(kShown); ++i) {
    const std::u16string cell = u"A" + U16(std::to_string(i + 1));
    EXPECT_EQ(Call(Range(cell).Get(), kText, DISPATCH_PROPERTYGET).result.TextValue(), U16(kShown[i].text));
  }
  EXPECT_EQ(ReadFile(SaveAs("shown.csv")), ExpectedCsv("\r\n"));
}

TEST_F(ShownTextFilesTest, LibreOfficeShowsTheSavedWorkbookTheSameWay) {
  const std::filesystem::path file = SaveAs("shown.xls");
  const std::filesystem::path out = folder.Path() / "out";
  CommandResult converted =
      RunCommand("soffice -env:UserInstallation=file://" + (folder.Path() / "profile").string() +
                 " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " + Quoted(out) + " " +
                 Quoted(file));
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  EXPECT_EQ(ReadFile(out / "shown.csv"), ExpectedCsv("\n"));
}

}  // namespace
}  // namespace spreadsheet_test
