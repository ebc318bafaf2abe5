// Formulas in the saved files: the .xls holds each as a FORMULA record with its parsed form and
// last result, which Apache POI's own formula evaluator calculates again to the same result,
// cell for cell; the .xlsx holds each formula's text and result; LibreOffice shows both files
// as the server shows the sheet.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "commands.h"
#include "server_session.h"
#include "xls/utf8_text.h"

namespace spreadsheet_test {
namespace {

constexpr DISPID kRange = 0xC5, kFormula = 0x105, kCalculate = 0x117;

// A sheet "My data" that other formulas read, and formulas of every kind of result over the
// language's operators and functions on Sheet1.
struct Placed {
  const char16_t* address;
  const char16_t* formula;
};
struct Number {
  const char16_t* address;
  double value;
};
const Number kDataNumbers[] = {{u"A1", 3}, {u"A2", 1}, {u"A3", 4}, {u"A4", 1}};
const Placed kData[] = {{u"B1", u"pear"}, {u"B2", u"apple"}, {u"B3", u"fig"}, {u"B4", u"kiwi"}};
const Number kNumbers[] = {{u"D2", 1}, {u"E2", 2}};
const Placed kFormulas[] = {
    {u"D1", u"a"}, {u"E1", u"b"},
    {u"A1", u"=SUM('My data'!A1:A4)*2"},
    {u"A2", u"=AVERAGE('My data'!A1:A4)"},
    {u"A3", u"=IF(A1>10,\"big\",\"small\")"},
    {u"A4", u"=A1>A2"},
    {u"A5", u"=1/0"},
    {u"A6", u"=IFERROR(1/0,-1)"},
    {u"A7", u"=ROUND(PI()*100,2)"},
    {u"A8", u"=VLOOKUP(4,'My data'!A1:B4,2,FALSE)"},
    {u"A9", u"=INDEX('My data'!B1:B4,MATCH(1,'My data'!A1:A4,0))"},
    {u"A10", u"=COUNTIF('My data'!A1:A4,\">1\")"},
    {u"A11", u"=SUMIF('My data'!A1:A4,1,'My data'!A1:A4)"},
    {u"A12", u"=CONCATENATE(UPPER(LEFT(\"hello\",1)),MID(\"hello\",2,4))"},
    {u"A13", u"=LEN(REPT(\"ab\",3))&\"\""},
    {u"A14", u"=MAX(A1:A2)-MIN(A1:A2)"},
    {u"A15", u"=DATE(2024,2,29)-DATE(2024,1,1)"},
    {u"A16", u"=MOD(-7,3)+ABS(-2)+INT(-1.5)+SQRT(16)+POWER(2,3)"},
    {u"A17", u"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")"},
    {u"A18", u"=AND(TRUE,NOT(FALSE),OR(FALSE,1))"},
    {u"A19", u"=A1%+2^3^2"},
    {u"A20", u"=ISBLANK(C1)"},
    {u"A21", u"=ROWS(A1:B3)*COLUMNS(A1:C1)+ROW()+COLUMN(B1)"},
    {u"A22", u"=TEXT(1234.5,\"#,##0.00\")"},
    {u"A23", u"=VALUE(\"12\")+YEAR(DATE(2020,5,17))+MONTH(DATE(2020,5,17))+DAY(DATE(2020,5,17))"},
    {u"A24", u"=FIND(\"b\",\"abc\")+SEARCH(\"C\",\"abc\")"},
    {u"A25", u"=TRIM(\"  ab \")&LOWER(\"X\")&RIGHT(\"xyz\",2)"},  // POI keeps inner runs of spaces
    {u"A26", u"=COUNT('My data'!A1:B4)+COUNTA('My data'!A1:B4)+COUNTBLANK(C1:C3)"},
    {u"A27", u"=PRODUCT(2,3)+ROUNDUP(1.21,1)+ROUNDDOWN(1.29,1)"},
    {u"A28", u"=HLOOKUP(\"b\",D1:E2,2,FALSE)"},
    {u"A29", u"=ISNUMBER(A1)+ISTEXT(A3)+ISERROR(A5)"},
    {u"A30", u"=SUM(D2:E2 E1:E2)"},
    {u"A31", u"=\"\""},
    {u"A32", u"=-A2"},
    {u"A33", u"=#N/A"},
    {u"A34", u"=$A$1+A$2+$A3"},
    // Texts longer than one record holds, 8-bit and 16-bit.
    {u"A35", u"=REPT(\"ab\",4500)"},
    {u"A36", u"=REPT(\"\u4E2Db\",3000)"},
};
constexpr std::size_t kFormulaCount = std::size(kFormulas) - 2;

class FormulaFilesTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    objects = AddSheetWithCells();
    ComPtr<IDispatch> sheets = MemberObject(objects.workbook.Get(), kWorksheets);
    ComPtr<IDispatch> data = MemberObject(sheets.Get(), kItem, {Value::Integer(2)});
    Value name = Value::Text(u"My data");
    ASSERT_EQ(Call(data.Get(), kName, DISPATCH_PROPERTYPUT, {}, &name).hr, S_OK);
    for (const Number& cell : kDataNumbers) PutNumber(data.Get(), cell);
    for (const Placed& cell : kData) Put(data.Get(), cell);
    for (const Number& cell : kNumbers) PutNumber(objects.sheet.Get(), cell);
    for (const Placed& cell : kFormulas) Put(objects.sheet.Get(), cell);
  }

  void Put(IDispatch* sheet, const Placed& cell) {
    ComPtr<IDispatch> range = MemberObject(sheet, kRange, {Value::Text(cell.address)});
    Value given = Value::Text(cell.formula);
    ASSERT_EQ(Call(range.Get(), kFormula, DISPATCH_PROPERTYPUT, {}, &given).hr, S_OK)
        << std::string(cell.formula, cell.formula + std::u16string_view(cell.formula).size());
  }

  void PutNumber(IDispatch* sheet, const Number& cell) {
    ComPtr<IDispatch> range = MemberObject(sheet, kRange, {Value::Text(cell.address)});
    Value given = Value::Number(cell.value);
    ASSERT_EQ(Call(range.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &given).hr, S_OK);
  }

  std::filesystem::path SaveAs(const std::string& name) {
    std::filesystem::path file = folder.Path() / name;
    const std::string text = file.string();
    std::u16string path(text.begin(), text.end());
    Outcome saved = Call(objects.workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(path)});
    EXPECT_EQ(saved.hr, S_OK) << std::string(saved.description.begin(), saved.description.end());
    return file;
  }

  // Workbooks.Open of a file, and its first sheet.
  ComPtr<IDispatch> OpenFirstSheet(const std::filesystem::path& file) {
    const std::string text = file.string();
    Outcome opened = Call(MemberObject(application.Get(), kWorkbooks).Get(), kOpen, DISPATCH_METHOD,
                          {Value::Text(std::u16string(text.begin(), text.end()))});
    EXPECT_EQ(opened.hr, S_OK) << xls::Utf8FromUtf16(opened.description);
    if (opened.hr != S_OK) return {};
    openedBook = ComPtr<IDispatch>::Share(opened.result.Raw().pdispVal);
    return MemberObject(MemberObject(openedBook.Get(), kWorksheets).Get(), kItem, {Value::Integer(1)});
  }

  std::u16string FormulaOf(IDispatch* sheet, const char16_t* address) {
    ComPtr<IDispatch> range = MemberObject(sheet, kRange, {Value::Text(address)});
    return Call(range.Get(), kFormula, DISPATCH_PROPERTYGET).result.TextValue();
  }

  // A cell's value as its kind and text: "5:3.5", "8:text", "11:-1", "10:-2146826281".
  std::string ValueOf(IDispatch* sheet, const char16_t* address) {
    ComPtr<IDispatch> range = MemberObject(sheet, kRange, {Value::Text(address)});
    Value value = Call(range.Get(), kValue, DISPATCH_PROPERTYGET).result;
    const VARIANT& raw = value.Raw();
    std::string text = std::to_string(raw.vt) + ":";
    if (raw.vt == VT_R8) return text + std::to_string(raw.dblVal);
    if (raw.vt == VT_BOOL) return text + std::to_string(raw.boolVal);
    if (raw.vt == VT_ERROR) return text + std::to_string(raw.scode);
    return text + xls::Utf8FromUtf16(value.TextValue());
  }

  SheetObjects objects;
  ComPtr<IDispatch> openedBook;
};

TEST_F(FormulaFilesTest, ApachePoiCalculatesEveryFormulaOfTheXlsToItsSavedResult) {
  std::filesystem::path file = SaveAs("formulas.xls");
  CommandResult read = RunCommand("java -cp /usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:"
                                  "/usr/share/java/commons-math3.jar " +
                                  Quoted(std::string(SPREADSHEET_SOURCE_FOLDER) + "/EvaluateFormulas.java") + " " +
                                  Quoted(file));
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::istringstream lines(read.output);
  std::size_t formulas = 0;
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    ++formulas;
    std::size_t first = line.find(" | "), second = line.find(" | ", first + 3);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(line.substr(first + 3, second - first - 3), line.substr(second + 3));
    EXPECT_EQ(line.find("unexpected"), std::string::npos);
  }
  EXPECT_EQ(formulas, kFormulaCount) << read.output;
}

// The CSV's cells in lines ended by LF, with TRUE and FALSE as 1 and 0: LibreOffice's results
// have no boolean kind.
std::string AsLibreOfficeShowsIt(std::string csv) {
  std::erase(csv, '\r');
  for (auto [boolean, number] : {std::pair{"TRUE", "1"}, std::pair{"FALSE", "0"}}) {
    for (std::size_t at = csv.find(boolean); at != std::string::npos; at = csv.find(boolean, at))
      csv.replace(at, std::string_view(boolean).size(), number);
  }
  return csv;
}

// LibreOffice calculates the formulas of an .xls it opens; what it shows of either file is what
// the server shows, as its own CSV gives it.
TEST_F(FormulaFilesTest, LibreOfficeShowsWhatTheServerShows) {
  std::filesystem::path shown = SaveAs("shown.csv");
  for (const char* name : {"formulas.xls", "formulas.xlsx"}) {
    SCOPED_TRACE(name);
    std::filesystem::path file = SaveAs(name);
    std::filesystem::path out = folder.Path() / "out";
    CommandResult converted =
        RunCommand("soffice -env:UserInstallation=file://" + (folder.Path() / "profile").string() +
                   " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " + Quoted(out) + " " +
                   Quoted(file));
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    EXPECT_EQ(ReadFile((out / name).replace_extension(".csv")), AsLibreOfficeShowsIt(ReadFile(shown)));
  }
}

// openpyxl finds each formula in the .xlsx as the server gives it.
TEST_F(FormulaFilesTest, TheXlsxHoldsEachFormulaAsTheServerGivesIt) {
  std::filesystem::path file = SaveAs("formulas.xlsx");
  CommandResult read = RunCommand(Quoted(std::string(SPREADSHEET_PYTHON)) + " " +
                                  Quoted(std::string(SPREADSHEET_SOURCE_FOLDER) + "/read_xlsx_formulas.py") + " " +
                                  Quoted(file));
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::string expected;
  for (const Placed& cell : kFormulas) {
    if (cell.formula[0] != u'=') continue;
    ComPtr<IDispatch> range = MemberObject(objects.sheet.Get(), kRange, {Value::Text(cell.address)});
    std::u16string line = std::u16string(cell.address) + u" " + Call(range.Get(), kFormula, DISPATCH_PROPERTYGET).result.TextValue();
    expected += xls::Utf8FromUtf16(line) + "\n";
  }
  std::string formulas;
  std::istringstream lines(read.output);
  for (std::string line; std::getline(lines, line);) formulas += line.substr(0, line.find(" | ")) + "\n";
  EXPECT_EQ(formulas, expected);
}

// Workbooks.Open reads every formula of either file back, as the application shows it, with the
// result the file holds; saved again, the file holds them as before: Apache POI calculates each
// to its result and openpyxl finds each as the server gives it. Excel 97 has no IFERROR, which
// the .xls holds as IF(ISERROR(…)); the .xlsx holds a boolean result as its number, as
// libxlsxwriter writes it, and an error value as a formula of the error alone, which opens as
// that error and is written as before.
TEST_F(FormulaFilesTest, OpenReadsEachFormulaBackWithItsResultAndSavingAgainKeepsThem) {
  for (std::string extension : {".xls", ".xlsx"}) {
    SCOPED_TRACE(extension);
    std::filesystem::path saved = SaveAs("formulas" + extension), copy = folder.Path() / ("opened" + extension);
    std::filesystem::copy_file(saved, copy);
    ComPtr<IDispatch> opened = OpenFirstSheet(copy);
    ASSERT_TRUE(opened);
    for (const Placed& cell : kFormulas) {
      SCOPED_TRACE(xls::Utf8FromUtf16(cell.address));
      std::u16string expected = FormulaOf(objects.sheet.Get(), cell.address);
      if (extension == ".xls" && expected == u"=IFERROR(1/0,-1)") expected = u"=IF(ISERROR(1/0),-1,1/0)";
      if (extension == ".xlsx" && expected == u"=#N/A") expected = u"#N/A";
      EXPECT_EQ(xls::Utf8FromUtf16(FormulaOf(opened.Get(), cell.address)), xls::Utf8FromUtf16(expected));
      std::string value = ValueOf(objects.sheet.Get(), cell.address);
      if (extension == ".xlsx" && value.starts_with("11:")) value = value == "11:0" ? "5:0.000000" : "5:1.000000";
      EXPECT_EQ(ValueOf(opened.Get(), cell.address), value);
    }
    const std::string again = (folder.Path() / ("again" + extension)).string();
    Outcome resaved = Call(openedBook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(std::u16string(again.begin(), again.end()))});
    ASSERT_EQ(resaved.hr, S_OK) << xls::Utf8FromUtf16(resaved.description);
    std::string reader = extension == ".xls" ? "java -cp /usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:"
                                               "/usr/share/java/commons-math3.jar " +
                                                   Quoted(std::string(SPREADSHEET_SOURCE_FOLDER) + "/EvaluateFormulas.java")
                                             : Quoted(std::string(SPREADSHEET_PYTHON)) + " " +
                                                   Quoted(std::string(SPREADSHEET_SOURCE_FOLDER) + "/read_xlsx_formulas.py");
    CommandResult before = RunCommand(reader + " " + Quoted(saved));
    CommandResult after = RunCommand(reader + " " + Quoted(again));
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(after.output, before.output);
    ASSERT_EQ(Call(openedBook.Get(), kClose, DISPATCH_METHOD, {Value::Boolean(false)}).hr, S_OK);
  }
}

// Formulas of other writers: LibreOffice's .xls and .xlsx of the server's file, whose results
// LibreOffice calculated, STDEV and SIN among them, which this server does not calculate. Each
// opens with LibreOffice's result and its text (LibreOffice's .xlsx calls FALSE as a function);
// calculating again gives #NAME? for STDEV, as the engine lacks it, and keeps the others.
TEST_F(FormulaFilesTest, FormulasOfOtherWritersKeepTheirResultsUntilCalculated) {
  constexpr SCODE kNameError = static_cast<SCODE>(0x800A07ED);  // CVErr(2029)
  ComPtr<IDispatch> sheet = objects.sheet;
  for (const Placed& cell : {Placed{u"G1", u"=STDEV('My data'!A1:A4)"}, Placed{u"G2", u"=SUM(D2:E2)+SIN(0)"}}) Put(sheet.Get(), cell);
  std::filesystem::path server = SaveAs("server.xls");
  struct Writer {
    const char* filter;
    const char* lookup;
  };
  for (const Writer& writer : {Writer{"xls:MS Excel 97", "=HLOOKUP(\"b\",D1:E2,2,FALSE)"},
                               Writer{"xlsx:Calc MS Excel 2007 XML", "=HLOOKUP(\"b\",D1:E2,2,FALSE())"}}) {
    SCOPED_TRACE(writer.filter);
    std::filesystem::path out = folder.Path() / "out";
    std::filesystem::remove_all(out);
    CommandResult converted = RunCommand("soffice -env:UserInstallation=file://" + (folder.Path() / "profile").string() +
                                         " --headless --convert-to '" + writer.filter + "' --outdir " + Quoted(out) + " " +
                                         Quoted(server));
    ASSERT_EQ(converted.exitCode, 0) << converted.output;
    std::string extension = std::string(writer.filter).substr(0, std::string(writer.filter).find(':'));
    std::filesystem::path file = folder.Path() / ("libreoffice." + extension);
    std::filesystem::rename(out / ("server." + extension), file);
    ComPtr<IDispatch> opened = OpenFirstSheet(file);
    ASSERT_TRUE(opened);
    EXPECT_EQ(xls::Utf8FromUtf16(FormulaOf(opened.Get(), u"G1")), "=STDEV('My data'!A1:A4)");
    EXPECT_EQ(ValueOf(opened.Get(), u"G1"), "5:1.500000");
    EXPECT_EQ(xls::Utf8FromUtf16(FormulaOf(opened.Get(), u"G2")), "=SUM(D2:E2)+SIN(0)");
    EXPECT_EQ(ValueOf(opened.Get(), u"G2"), "5:3.000000");
    EXPECT_EQ(xls::Utf8FromUtf16(FormulaOf(opened.Get(), u"A28")), writer.lookup);
    EXPECT_EQ(ValueOf(opened.Get(), u"A28"), "5:2.000000");
    ASSERT_EQ(Call(opened.Get(), kCalculate, DISPATCH_METHOD).hr, S_OK);
    EXPECT_EQ(ValueOf(opened.Get(), u"G1"), "10:" + std::to_string(kNameError));
    EXPECT_EQ(ValueOf(opened.Get(), u"A28"), "5:2.000000");
    ASSERT_EQ(Call(openedBook.Get(), kClose, DISPATCH_METHOD, {Value::Boolean(false)}).hr, S_OK);
  }
}

}  // namespace
}  // namespace spreadsheet_test
