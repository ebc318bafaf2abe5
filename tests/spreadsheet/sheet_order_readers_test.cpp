// Sheets added before and after others, deleted and renamed through the
// object model are saved in the order and under the names the client sees,
// as Apache POI's strict reader and LibreOffice read them back.
#include <gtest/gtest.h>

#include <string>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

using SheetOrderReadersTest = ServerSession;

// The names as the readers' dump gives them: UTF-16LE in hexadecimal.
std::string Utf16Hex(std::u16string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (char16_t unit : text)
    for (int b : {unit & 0xFF, unit >> 8}) hex += {digits[b >> 4], digits[b & 0xF]};
  return hex;
}

Value ObjectValue(ComPtr<IDispatch> object) {
  Value value;
  value.Raw().vt = VT_DISPATCH;
  value.Raw().pdispVal = object.Detach();
  return value;
}

TEST_F(SheetOrderReadersTest, PoiAndLibreOfficeReadTheSheetsAsTheClientLeftThem) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  auto item = [&](const char16_t* name) { return MemberObject(sheets.Get(), kItem, {Value::Text(name)}); };
  // Sheet1 Sheet2 Sheet3 -> Sheet1 Sheet2 Sheet3 Sheet4 Sheet5, then Sheet2 goes
  // and Sheet4 is renamed: Sheet1 Sheet3 Totals Sheet5, with Totals active.
  ASSERT_EQ(Call(sheets.Get(), kAdd, DISPATCH_METHOD, {Value::Missing(), ObjectValue(item(u"Sheet3")), Value::Integer(2)}).hr,
            S_OK);
  ASSERT_EQ(Call(item(u"Sheet2").Get(), kDelete, DISPATCH_METHOD).hr, S_OK);
  ComPtr<IDispatch> totals = item(u"Sheet4");
  Value name = Value::Text(u"Totals");
  ASSERT_EQ(Call(totals.Get(), kName, DISPATCH_PROPERTYPUT, {}, &name).hr, S_OK);
  ComPtr<IDispatch> cell = MemberObject(totals.Get(), kRange, {Value::Text(u"B2")});
  Value sum = Value::Number(42.5);
  ASSERT_EQ(Call(cell.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &sum).hr, S_OK);
  ASSERT_EQ(Call(totals.Get(), kActivate, DISPATCH_METHOD).hr, S_OK);
  ASSERT_EQ(Call(workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(u"Order.xls")}).hr, S_OK);
  std::filesystem::path file = folder.Path() / "Order.xls";

  CommandResult poi = RunCommand("java -cp " + std::string(SPREADSHEET_POI_CLASSPATH) + " " +
                                 Quoted(std::string(SPREADSHEET_XLS_READERS) + "/ReadXls.java") + " " + Quoted(file) +
                                 " 2>&1");
  ASSERT_EQ(poi.exitCode, 0) << poi.output;
  std::string expected;
  const char16_t* names[] = {u"Sheet1", u"Sheet3", u"Totals", u"Sheet5"};
  for (std::size_t i = 0; i < 4; ++i) expected += "sheet " + std::to_string(i) + " " + Utf16Hex(names[i]) + "\n";
  std::string sheetLines;
  for (std::size_t at = 0; (at = poi.output.find("sheet ", at)) != std::string::npos; at = poi.output.find('\n', at) + 1)
    sheetLines += poi.output.substr(at, poi.output.find('\n', at) - at + 1);
  EXPECT_EQ(sheetLines, expected);
  EXPECT_NE(poi.output.find("cell 2 1 1 number"), std::string::npos) << poi.output;

  // LibreOffice writes each sheet as a CSV file of its own, named after it.
  std::filesystem::path out = folder.Path() / "out";
  CommandResult office = RunCommand("soffice -env:UserInstallation=file://" + (folder.Path() / "profile").string() +
                                    " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,"
                                    "true,false,false,false,-1' --outdir " +
                                    Quoted(out) + " " + Quoted(file) + " 2>&1");
  ASSERT_EQ(office.exitCode, 0) << office.output;
  for (const char* sheet : {"Sheet1", "Sheet3", "Totals", "Sheet5"})
    EXPECT_TRUE(std::filesystem::exists(out / ("Order-" + std::string(sheet) + ".csv"))) << sheet << office.output;
  EXPECT_FALSE(std::filesystem::exists(out / "Order-Sheet2.csv"));
  EXPECT_EQ(ReadFile(out / "Order-Totals.csv"), ",\n,42.5\n");
}

}  // namespace
}  // namespace spreadsheet_test
