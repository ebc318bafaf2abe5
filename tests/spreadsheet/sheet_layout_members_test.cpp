// The members that lay a sheet out, called by name as scripts call them: column widths and
// row heights, AutoFit, merged cells, PageSetup, the window's gridlines, zoom and panes, and
// the application's unit conversions. Refused values raise the application's error and
// change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "commands.h"
#include "page_probe.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Arrives in the scode of the exception details while the call itself returns DISP_E_EXCEPTION,
// which is why the refusal tests look at hr and scode separately.
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);

// Looks the name up on the object itself, so a test fails here when a member is not exposed by
// name. The failure is recorded without stopping the test, and the id handed back is then whatever
// the lookup left, DISPID_UNKNOWN at the start. The casts are there because GetIDsOfNames takes a
// non-const OLECHAR pointer.
DISPID IdOf(IDispatch* target, const char16_t* name) {
  DISPID id = DISPID_UNKNOWN;
  auto* text = const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(name));
  EXPECT_EQ(target->GetIDsOfNames(IID_NULL, &text, 1, 0, &id), S_OK) << "no member named so";
  return id;
}

// Passes both flags because a late-bound caller cannot tell a property read from a method call.
// The same helper therefore reads ColumnWidth and runs AutoFit or Merge.
Outcome Get(IDispatch* target, const char16_t* name, const std::vector<Value>& arguments = {}) {
  return Call(target, IdOf(target, name), DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
}
// The new value travels apart from the argument list, which stays empty: the properties set here
// take no index.
Outcome Put(IDispatch* target, const char16_t* name, const Value& value) {
  return Call(target, IdOf(target, name), DISPATCH_PROPERTYPUT, {}, &value);
}
// For members that yield another object, such as Range, Font or PageSetup; the result can be used
// as the target of the next Get or Put.
ComPtr<IDispatch> Object(IDispatch* target, const char16_t* name, const std::vector<Value>& arguments = {}) {
  return MemberObject(target, IdOf(target, name), arguments);
}

// A result as one comparable text: "12.75", "True", "Null", "$A$1:$B$2".
std::string Shown(const Outcome& got) {
  // A failed call becomes a text too, so comparing it with an expected value fails with the error
  // code in the message instead of reading an unset result.
  if (got.hr != S_OK) return "error " + std::to_string(got.scode);
  const VARIANT& v = got.result.Raw();
  char number[32];
  switch (v.vt) {
    // Ten significant digits without trailing zeros: 12.75 shows as "12.75" and 20.0 as "20", so a
    // whole number reads the same whether it came as VT_R8 or VT_I4.
    case VT_R8: std::snprintf(number, sizeof number, "%.10g", v.dblVal); return number;
    case VT_I4: return std::to_string(v.lVal);
    case VT_BOOL: return v.boolVal ? "True" : "False";
    case VT_NULL: return "Null";
    case VT_EMPTY: return "Empty";
    case VT_BSTR: {
      std::u16string text = got.result.TextValue();
      // Narrows each UTF-16 unit to one char, which keeps ASCII text intact; expected texts
      // compared through here have to be ASCII.
      return std::string(text.begin(), text.end());
    }
    // An unexpected variant type shows its number, so the mismatch explains itself in the test
    // output.
    default: return "type " + std::to_string(v.vt);
  }
}

class SheetLayoutMembersTest : public ServerSession {
 protected:
  // The base SetUp has to run first: the workbook is added through the application object it
  // creates.
  void SetUp() override {
    ServerSession::SetUp();
    objects = AddSheetWithCells();
  }
  // Resolves the address anew at each call, so a test reads back the state of the sheet and not
  // something held by an earlier Range object.
  ComPtr<IDispatch> Range(std::u16string_view address) {
    return Object(objects.sheet.Get(), u"Range", {Value::Text(address)});
  }
  std::string Property(std::u16string_view address, const char16_t* name) {
    return Shown(Get(Range(address).Get(), name));
  }
  // Returns void because ASSERT_EQ leaves the function with a plain return. A failure ends this
  // helper and is recorded, but the calling test goes on.
  void SetValue(std::u16string_view address, Value value) { ASSERT_EQ(Put(Range(address).Get(), u"Value", value).hr, S_OK); }

  SheetObjects objects;
};

// Widths are in characters and convert to pixels at 7 a character plus 5 of padding: 10.3 gives
// 77.1, kept as 77, and (77 - 5) / 7 reads back as 10.29. The default 8.43 is 64 pixels in the
// same way. Heights round to twentieths of a point: 20.01 is 400.2 twentieths, kept as 400, which
// is 20.
TEST_F(SheetLayoutMembersTest, ColumnWidthsAndRowHeights) {
  EXPECT_EQ(Property(u"A1", u"ColumnWidth"), "8.43");
  EXPECT_EQ(Property(u"A1", u"RowHeight"), "12.75");
  struct Case {
    std::u16string_view setOn;
    const char16_t* member;
    double value;
    std::u16string_view readOn;
    std::string shown;
  } cases[] = {
      // Widths take whole pixels: 10.3 characters are 77 pixels, which show 10.29.
      {u"B:D", u"ColumnWidth", 10.3, u"C7", "10.29"},
      {u"B:D", u"ColumnWidth", 10.3, u"A1:B1", "Null"},
      {u"F5", u"ColumnWidth", 0, u"F:F", "0"},
      {u"G1", u"ColumnWidth", 255, u"G1", "255"},
      // Heights keep twentieths of a point.
      {u"3:4", u"RowHeight", 20.01, u"C4", "20"},
      {u"3:4", u"RowHeight", 20.01, u"A2:A3", "Null"},
      {u"9:9", u"RowHeight", 409, u"B9", "409"},
  };
  // The cases share one sheet and build on its state. A1:B1 reads Null because A still has the
  // default width while B was changed, and A2:A3 because row 3 was set and row 2 was not. Setting
  // F5 alone changes column F as a whole, as reading F:F shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.readOn.begin(), c.readOn.end()));
    ASSERT_EQ(Put(Range(c.setOn).Get(), c.member, Value::Number(c.value)).hr, S_OK);
    EXPECT_EQ(Property(c.readOn, c.member), c.shown);
  }
  // Through the ways scripts reach columns and rows.
  ComPtr<IDispatch> columns = Object(objects.sheet.Get(), u"Columns", {Value::Text(u"H:I")});
  // Columns and EntireRow give objects that accept the same members as Range; the value is read
  // back through another cell of the same column or row, so the setting must have reached the
  // whole of it.
  ASSERT_EQ(Put(columns.Get(), u"ColumnWidth", Value::Number(3)).hr, S_OK);
  EXPECT_EQ(Property(u"I1", u"ColumnWidth"), "3");
  ComPtr<IDispatch> entireRow = Object(Range(u"B12").Get(), u"EntireRow");
  ASSERT_EQ(Put(entireRow.Get(), u"RowHeight", Value::Number(30)).hr, S_OK);
  EXPECT_EQ(Property(u"Z12", u"RowHeight"), "30");
}

// Where a range lies and how far it reaches, in points: a standard column is 64 pixels (48
// points), a standard row 12.75 points; hidden ones take nothing.
TEST_F(SheetLayoutMembersTest, PositionAndExtentInPoints) {
  ASSERT_EQ(Put(Range(u"B:B").Get(), u"ColumnWidth", Value::Number(10.3)).hr, S_OK);  // 77 pixels
  ASSERT_EQ(Put(Range(u"C:C").Get(), u"ColumnWidth", Value::Number(0)).hr, S_OK);
  ASSERT_EQ(Put(Range(u"2:2").Get(), u"RowHeight", Value::Number(30)).hr, S_OK);
  ASSERT_EQ(Put(Range(u"3:3").Get(), u"RowHeight", Value::Number(0)).hr, S_OK);
  // Column A takes 48 points and B 77 pixels, or 57.75 points, so C starts at 105.75; C is hidden,
  // so D starts there too and E follows at 153.75. D5 lies below 12.75 + 30 + 0 + 12.75 = 55.5
  // points. A65536 has 65535 rows above it: 65533 standard ones make 835545.75, and row 2 adds 30.
  struct Case {
    std::u16string_view address;
    const char16_t* member;
    std::string shown;
  } cases[] = {
      {u"A1", u"Left", "0"},        {u"A1", u"Top", "0"},
      {u"C5", u"Left", "105.75"},   {u"D5", u"Left", "105.75"},  {u"E9", u"Left", "153.75"},
      {u"D5", u"Top", "55.5"},      {u"D3", u"Top", "42.75"},    {u"A1:B2", u"Width", "105.75"},
      {u"A1:B3", u"Height", "42.75"}, {u"IV65536", u"Width", "48"}, {u"A65536", u"Top", "835575.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address.begin(), c.address.end()));
    EXPECT_EQ(Property(c.address, c.member), c.shown);
  }
  // Read only, as in the application.
  EXPECT_EQ(Put(Range(u"B2").Get(), u"Left", Value::Number(5)).hr, DISP_E_MEMBERNOTFOUND);
}

// The values lie just beyond both ends of the ranges, whose ends 0 and 255 for widths and 409 for
// heights are accepted in the test of widths and heights.
TEST_F(SheetLayoutMembersTest, WidthsAndHeightsOutsideTheirLimitsAreRefused) {
  struct Case {
    const char16_t* member;
    double value;
  } cases[] = {{u"ColumnWidth", -1}, {u"ColumnWidth", 255.5}, {u"RowHeight", -0.5}, {u"RowHeight", 410}};
  for (const Case& c : cases) {
    Outcome put = Put(Range(u"B2").Get(), c.member, Value::Number(c.value));
    EXPECT_EQ(put.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(put.scode, kApplicationError);
  }
  // A text that is no number fails while the argument is converted, so the error is a type
  // mismatch in hr and not the application's exception.
  EXPECT_EQ(Put(Range(u"B2").Get(), u"ColumnWidth", Value::Text(u"wide")).hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Property(u"B2", u"ColumnWidth"), "8.43");
  EXPECT_EQ(Property(u"B2", u"RowHeight"), "12.75");
}

// A column fits its widest shown text within the range; rows fit their font; a range that is
// neither whole columns nor rows cannot be fitted.
TEST_F(SheetLayoutMembersTest, AutoFitMeasuresTheShownTexts) {
  SetValue(u"A1", Value::Text(u"A rather long heading"));
  SetValue(u"A2", Value::Number(1.5));
  SetValue(u"B2", Value::Text(u"x"));
  // Gives row 3 a custom height for the row fit further down to remove; the column fit in between
  // does not depend on it.
  ASSERT_EQ(Put(Range(u"3:3").Get(), u"RowHeight", Value::Number(40)).hr, S_OK);
  // Columns of A1:B3 stands for whole columns, which may be fitted, yet still remembers the rows
  // to measure. Calling AutoFit on the plain range is what the end of this test expects to be
  // refused.
  ASSERT_EQ(Get(Object(Range(u"A1:B3").Get(), u"Columns").Get(), u"AutoFit").hr, S_OK);
  // Reads dblVal directly, so the width must come back as VT_R8.
  double wide = Get(Range(u"A1").Get(), u"ColumnWidth").result.Raw().dblVal;
  double narrow = Get(Range(u"B1").Get(), u"ColumnWidth").result.Raw().dblVal;
  // 21 characters of Arial 10 are about 100 points; "x" needs far less than the default.
  EXPECT_GT(wide, 18);
  // 100 points are about 133 pixels, and (133 - 5) / 7 is about 18.3 characters; the bounds of 18
  // and 21 leave room for the column's padding and for the exact glyph widths.
  EXPECT_LT(wide, 21);
  EXPECT_LT(narrow, 2);
  // Only the cells inside the range count.
  ASSERT_EQ(Get(Object(Range(u"A2:A3").Get(), u"Columns").Get(), u"AutoFit").hr, S_OK);
  // A2:A3 holds just the 1.5, so column A shrinks although the long heading still stands in A1.
  EXPECT_LT(Get(Range(u"A1").Get(), u"ColumnWidth").result.Raw().dblVal, 4);
  // A row fitted drops its custom height for the font's.
  ASSERT_EQ(Get(Object(Range(u"C3").Get(), u"EntireRow").Get(), u"AutoFit").hr, S_OK);
  EXPECT_EQ(Property(u"C3", u"RowHeight"), "12.75");
  Outcome cells = Get(Range(u"A1:B2").Get(), u"AutoFit");
  EXPECT_EQ(cells.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(cells.scode, kApplicationError);
}

// AutoFit measures with the widths of the face the preview draws each font with: fitted, a
// long text's drawn glyphs end inside its column, a few points from its right edge, in any
// font, size and style (a face of other widths misses by ten points or more).
class AutoFitPreviewTest : public SheetLayoutMembersTest {
 protected:
  // Extends the inherited settings instead of replacing them, so the working folder stays set. The
  // base SetUp calls this virtual method when it registers the server, early enough for the
  // preview to write its pictures into the same temporary folder.
  model::ServerSettings Settings() const override {
    model::ServerSettings settings = SheetLayoutMembersTest::Settings();
    settings.previewFolder = folder.Path();
    return settings;
  }
};

TEST_F(AutoFitPreviewTest, AFittedColumnHoldsTheDrawnText) {
  struct Case {
    std::u16string_view font;
    double size;
    bool bold, italic;
  } cases[] = {
      {u"Arial", 10, false, false},           {u"Arial", 10, true, false},
      {u"Arial", 16, false, true},            {u"Times New Roman", 12, false, false},
      {u"Times New Roman", 12, true, true},   {u"Courier New", 10, false, false},
      {u"Calibri", 11, false, false},         {u"Calibri", 11, true, false},
      {u"Cambria", 14, false, true},          {u"Verdana", 9, false, false},
      {u"Tahoma", 20, true, false},
  };
  // One text serves all the cases; only its font changes, so a difference between cases comes from
  // the widths of the face.
  SetValue(u"A1", Value::Text(u"Quarterly revenue by region, in thousands"));
  ComPtr<IDispatch> font = Object(Range(u"A1").Get(), u"Font");
  // The preview names a picture after the workbook, the sheet and the page, so this path relies on
  // the first workbook and sheet keeping their default names.
  const std::filesystem::path page = folder.Path() / "Book1-Sheet1-page1.png";
  // The picture's pixels are 1/150 inch: half a point of slack for where an edge falls.
  constexpr double kPixel = 72.0 / 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font.begin(), c.font.end()) + " " + std::to_string(static_cast<int>(c.size)) + (c.bold ? " bold" : "") +
                 (c.italic ? " italic" : ""));
    ASSERT_EQ(Put(font.Get(), u"Name", Value::Text(c.font)).hr, S_OK);
    ASSERT_EQ(Put(font.Get(), u"Size", Value::Number(c.size)).hr, S_OK);
    ASSERT_EQ(Put(font.Get(), u"Bold", Value::Boolean(c.bold)).hr, S_OK);
    ASSERT_EQ(Put(font.Get(), u"Italic", Value::Boolean(c.italic)).hr, S_OK);
    // Column and row are fitted after the font is complete and before the preview is drawn. In
    // another order the picture would show the geometry of the previous case.
    ASSERT_EQ(Get(Object(Range(u"A1").Get(), u"EntireColumn").Get(), u"AutoFit").hr, S_OK);
    ASSERT_EQ(Get(Object(Range(u"A1").Get(), u"EntireRow").Get(), u"AutoFit").hr, S_OK);
    ASSERT_EQ(Get(objects.sheet.Get(), u"PrintPreview").hr, S_OK);
    // Width and Height are in points, the unit InkIn is given here, unlike ColumnWidth, which
    // counts characters.
    const double width = Get(Range(u"A1").Get(), u"Width").result.Raw().dblVal;
    const double height = Get(Range(u"A1").Get(), u"Height").result.Raw().dblVal;
    preview::testing_support::PagePicture drawn(page);
    ASSERT_TRUE(drawn.valid());
    // A1 starts where the margins end, 54 points from the left and 72 from the top, so the cell's
    // rectangle on the page follows from its width and height alone.
    const double left = 54, top = 72, right = left + width, bottom = top + height;  // the default margins
    // Ink in the first quarter of the cell shows that something was drawn; without this check a
    // blank page would pass the next one.
    EXPECT_GT(drawn.InkIn(left, top, left + width / 4, bottom), 0) << "the text is drawn";
    // Starts one picture pixel, 0.48 points, beyond the edge, so a glyph that touches the border
    // is not counted as overflow. No other cell has a value and gridlines are not printed by
    // default, so ink here can come from the text alone.
    EXPECT_EQ(drawn.InkIn(right + kPixel, top, right + 100, bottom), 0) << "the text runs past its column";
    // The other side of the check: the last 4 points of the column must hold ink, or the fitted
    // width was too generous.
    EXPECT_GT(drawn.InkIn(right - 4, top, right + kPixel, bottom), 0) << "the column is wider than its text";
    // The next case writes to the same path. With the old picture gone, a preview that draws
    // nothing fails at valid() instead of passing on stale pixels.
    std::filesystem::remove(page);
  }
}

// Each cell is measured in its own font, rotation and wrapping: a column fitted to a text of
// 20 points is about twice as wide as one fitted to the same text of 10; a row takes the line
// of its largest font, the lines its wrapped texts need, or a rotated text's length.
TEST_F(SheetLayoutMembersTest, AutoFitMeasuresEachCellInItsOwnFormat) {
  const std::u16string heading = u"Quarterly revenue";
  // Five cells share one text so that the widths can be compared: A1 stays plain as the yardstick,
  // while the others get a larger size, bold, a rotation or wrapping. The text in E1 is replaced
  // below by one with a line break.
  for (const char16_t* cell : {u"A1", u"B1", u"C1", u"D2", u"E1"}) SetValue(cell, Value::Text(heading));
  ASSERT_EQ(Put(Object(Range(u"B1").Get(), u"Font").Get(), u"Size", Value::Number(20)).hr, S_OK);
  ASSERT_EQ(Put(Object(Range(u"C1").Get(), u"Font").Get(), u"Bold", Value::Boolean(true)).hr, S_OK);
  // The rotated text stands in row 2, so its length cannot raise row 1, whose height is checked
  // further down.
  ASSERT_EQ(Put(Range(u"D2").Get(), u"Orientation", Value::Number(90)).hr, S_OK);
  SetValue(u"E1", Value::Text(u"Quarterly\nrevenue"));
  ASSERT_EQ(Put(Range(u"E1").Get(), u"WrapText", Value::Boolean(true)).hr, S_OK);
  ASSERT_EQ(Get(Object(Range(u"A1:E2").Get(), u"Columns").Get(), u"AutoFit").hr, S_OK);
  auto width = [&](const char16_t* cell) { return Get(Range(cell).Get(), u"ColumnWidth").result.Raw().dblVal; };
  double plain = width(u"A1");
  // Doubling the font size doubles the glyphs but not the padding, and columns take whole pixels,
  // so the ratio is near 2 and not exactly 2.
  EXPECT_NEAR(width(u"B1") / plain, 2, 0.15);
  EXPECT_GT(width(u"C1"), plain * 1.05);
  // D1 itself is empty, so the width of column D comes from the rotated text in D2 alone.
  EXPECT_LT(width(u"D1"), 3) << "upward text takes the width of its line only";
  // The longest line, "Quarterly", has 9 of the heading's 17 characters, a little over half, which
  // is why the ratio is held between 0.4 and 0.7.
  EXPECT_GT(width(u"E1"), plain * 0.4) << "a wrapped text fits its longest line";
  EXPECT_LT(width(u"E1"), plain * 0.7) << "a wrapped text fits its longest line";

  struct Case {
    std::u16string_view cell;
    std::string shown;  // the fitted height
  } rows[] = {
      {u"B1", "25.5"},  // a font of 20 points in a row of 10-point cells
      {u"E1", "25.5"},  // two lines of 10 points, beside it
      {u"A3", "18"},    // a cell formatted for 14 points that holds no value
      {u"A5", "12.75"}, // an empty row
  };
  // A3 gets a font but no value, and row 5 a height but no content: one shows that formats count
  // in a fit, the other that fitting removes a height set by hand.
  ASSERT_EQ(Put(Object(Range(u"A3").Get(), u"Font").Get(), u"Size", Value::Number(14)).hr, S_OK);
  ASSERT_EQ(Put(Range(u"5:5").Get(), u"RowHeight", Value::Number(40)).hr, S_OK);
  ASSERT_EQ(Get(Range(u"1:1").Get(), u"AutoFit").hr, S_OK);
  ASSERT_EQ(Get(Range(u"3:5").Get(), u"AutoFit").hr, S_OK);
  // B1 and E1 both read the height of row 1. A line of 20 points takes 25.5, and two lines of 10
  // points take 2 * 12.75 = 25.5, so the row comes out the same by either cell.
  for (const Case& c : rows) {
    SCOPED_TRACE(std::string(c.cell.begin(), c.cell.end()));
    EXPECT_EQ(Property(c.cell, u"RowHeight"), c.shown);
  }
  // Three lines in a narrow column; an upward text as tall as it is long.
  SetValue(u"F7", Value::Text(u"one two three"));
  ASSERT_EQ(Put(Range(u"F7").Get(), u"WrapText", Value::Boolean(true)).hr, S_OK);
  // At 5 characters no two of the words fit on one line, so the text wraps to three lines and the
  // row needs 3 * 12.75 = 38.25 points.
  ASSERT_EQ(Put(Range(u"F7").Get(), u"ColumnWidth", Value::Number(5)).hr, S_OK);
  // Starts at row 2 to fit the upward text in D2 in the same call.
  ASSERT_EQ(Get(Range(u"2:7").Get(), u"AutoFit").hr, S_OK);
  EXPECT_EQ(Property(u"F7", u"RowHeight"), "38.25");
  double upward = Get(Range(u"D2").Get(), u"RowHeight").result.Raw().dblVal;
  // A1 holds the same text in the same font lying flat, so its column width gives the length D2
  // needs upright. A width of 16 characters, for example, is 117 pixels or 87.75 points, and 84.75
  // once 3 points of padding are taken off.
  double text_points = (plain * 7 + 5) * 0.75 - 3;  // the column's pixels without its padding
  EXPECT_NEAR(upward, text_points, 1);
}

// AutoFilter without arguments puts the arrows over the block around a cell, or the range
// given, and takes them away again; the saved file counts one arrow a column of the block.
TEST_F(SheetLayoutMembersTest, AutoFilterPutsArrowsOverTheBlock) {
  // B4 stays blank while C4 is filled, so the block reaches row 4 through its second column.
  for (const char16_t* cell : {u"B2", u"C2", u"B3", u"C3", u"C4"}) SetValue(cell, Value::Text(u"x"));
  const std::filesystem::path file = folder.Path() / "filtered.xls";
  // Saves the workbook and searches the raw bytes for a four-byte marker; the byte right after it
  // is the count of arrows, and -1 means that the marker is absent. The same file is written again
  // at each call, so the answer reflects the sheet as it is now.
  auto arrowsSaved = [&]() {
    EXPECT_EQ(Call(objects.workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(U16(file.string()))}).hr, S_OK);
    const std::string bytes = ReadFile(file);
    // The explicit length is needed because the marker contains zero bytes, at the first of which
    // a plain C string would end.
    const std::string info("\x9d\x00\x02\x00", 4);
    const std::size_t at = bytes.find(info);
    // The cast to unsigned char keeps a byte above 127 from turning negative and being confused
    // with the -1 for no arrows.
    return at == std::string::npos ? -1 : static_cast<unsigned char>(bytes[at + 4]);
  };
  ASSERT_EQ(Get(Range(u"B2").Get(), u"AutoFilter").hr, S_OK);
  EXPECT_EQ(arrowsSaved(), 2) << "B2:C4 has two columns";
  ASSERT_EQ(Get(Range(u"B2").Get(), u"AutoFilter").hr, S_OK);
  EXPECT_EQ(arrowsSaved(), -1) << "a second call takes the arrows away";
  ASSERT_EQ(Get(Range(u"A1:A1").Get(), u"AutoFilter").hr, DISP_E_EXCEPTION) << "nothing to filter";
  // Field counts from the left edge of the filtered range, starting at 1, so two columns allow 1
  // and 2.
  Outcome criteria = Get(Range(u"B2:C4").Get(), u"AutoFilter", {Value::Integer(3), Value::Text(u"x")});
  EXPECT_EQ(criteria.hr, DISP_E_EXCEPTION) << "B2:C4 has no third field";
  EXPECT_EQ(criteria.scode, kApplicationError);
  EXPECT_EQ(arrowsSaved(), -1) << "a refused filter changes nothing";
}

// XlAutoFilterOperator.
constexpr int32_t kAnd = 1, kOr = 2, kTop10Items = 3, kBottom10Items = 4, kTop10Percent = 5, kFilterValues = 7;

// A1:B8 under a header row: fruits (one blank) and amounts (a text and a boolean among them).
class AutoFilterTest : public SheetLayoutMembersTest {
 protected:
  void SetUp() override {
    SheetLayoutMembersTest::SetUp();
    // The null entry leaves A5 without a value, the blank that the blanks and non-blanks cases
    // need. B5 is filled, so the block around A1 still runs on to row 8.
    const char16_t* fruits[] = {u"Fruit", u"apple", u"banana", u"cherry", nullptr, u"avocado", u"Apricot", u"pear"};
    for (int row = 1; row <= 8; ++row) {
      std::u16string at = u"A" + U16(std::to_string(row));
      if (fruits[row - 1] != nullptr) SetValue(at, Value::Text(fruits[row - 1]));
    }
    SetValue(u"B1", Value::Text(u"Amount"));
    // Amounts for rows 2 to 5; rows 6 to 8 follow with a text, a number and a boolean, so numeric
    // criteria meet cells they cannot compare with.
    const double amounts[] = {5, 12, 10, 20};
    for (int row = 2; row <= 5; ++row) SetValue(u"B" + U16(std::to_string(row)), Value::Number(amounts[row - 2]));
    SetValue(u"B6", Value::Text(u"n/a"));
    SetValue(u"B7", Value::Number(7));
    SetValue(u"B8", Value::Boolean(true));
  }
  // The data rows (2 to 8) that show: a hidden row's height reads 0.
  std::string ShownRows() {
    std::string rows;
    for (int row = 2; row <= 8; ++row) {
      // Hiding applies to whole rows, so column A stands for the row, even in row 5 where its cell
      // is blank.
      if (Property(u"A" + U16(std::to_string(row)), u"RowHeight") == "0") continue;
      rows += (rows.empty() ? "" : " ") + std::to_string(row);
    }
    return rows;
  }
  // Names only A1 and leaves it to the server to extend the filter to the block A1:B8, which makes
  // Field 1 the fruits and Field 2 the amounts.
  Outcome Filter(std::vector<Value> arguments) { return Get(Range(u"A1").Get(), u"AutoFilter", arguments); }
  Outcome OnSheet(const char16_t* member) { return Get(objects.sheet.Get(), member); }
};

// Packs the texts into one block of a single row, the form in which Criteria1 carries several
// values for kFilterValues.
Value List(const std::vector<std::u16string>& values) {
  std::vector<Value> elements;
  for (const auto& value : values) elements.push_back(Value::Text(value));
  return Block(1, static_cast<int>(values.size()), elements);
}

TEST_F(AutoFilterTest, CriteriaHideTheRowsThatFailThem) {
  // Texts match without regard to case, so a* takes apple, avocado and Apricot, and its opposite
  // keeps the blank row 5. Column B has five numbers, 5, 12, 10, 20 and 7: the top 2 are 20 and 12
  // in rows 5 and 3, and 40 percent of five is also 2, giving the same rows. In a list, "=" stands
  // for blanks.
  struct Case {
    const char* name;
    std::vector<Value> arguments;  // Field, Criteria1, Operator, Criteria2
    std::string shown;
  } cases[] = {
      {"equal, ignoring case", {Value::Integer(1), Value::Text(u"APPLE")}, "2"},
      {"wildcards", {Value::Integer(1), Value::Text(u"a*")}, "2 6 7"},
      {"one character", {Value::Integer(1), Value::Text(u"?ear")}, "8"},
      {"not matching", {Value::Integer(1), Value::Text(u"<>a*")}, "3 4 5 8"},
      {"blanks", {Value::Integer(1), Value::Text(u"=")}, "5"},
      {"non-blanks", {Value::Integer(1), Value::Text(u"<>")}, "2 3 4 6 7 8"},
      {"texts in order", {Value::Integer(1), Value::Text(u">c")}, "4 8"},
      {"numbers only compare with numbers", {Value::Integer(2), Value::Text(u">=10")}, "3 4 5"},
      {"and", {Value::Integer(2), Value::Text(u">=10"), Value::Integer(kAnd), Value::Text(u"<15")}, "3 4"},
      {"or", {Value::Integer(2), Value::Text(u"<6"), Value::Integer(kOr), Value::Text(u">15")}, "2 5"},
      {"a number", {Value::Integer(2), Value::Number(10)}, "4"},
      {"a boolean", {Value::Integer(2), Value::Text(u"TRUE")}, "8"},
      {"values", {Value::Integer(1), List({u"apple", u"pear", u"="}), Value::Integer(kFilterValues)}, "2 5 8"},
      {"values as shown", {Value::Integer(2), List({u"12", u"n/a"}), Value::Integer(kFilterValues)}, "3 6"},
      {"top items", {Value::Integer(2), Value::Integer(2), Value::Integer(kTop10Items)}, "3 5"},
      {"bottom items", {Value::Integer(2), Value::Integer(1), Value::Integer(kBottom10Items)}, "2"},
      {"top percent", {Value::Integer(2), Value::Integer(40), Value::Integer(kTop10Percent)}, "3 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome filtered = Filter(c.arguments);
    ASSERT_EQ(filtered.hr, S_OK) << std::string(filtered.description.begin(), filtered.description.end());
    EXPECT_EQ(ShownRows(), c.shown);
    EXPECT_EQ(Shown(OnSheet(u"FilterMode")), "True");
    // Clears the criteria so that the next case starts with all seven data rows showing; otherwise
    // fields 1 and 2 would filter together.
    ASSERT_EQ(OnSheet(u"ShowAllData").hr, S_OK);
    EXPECT_EQ(ShownRows(), "2 3 4 5 6 7 8");
  }
  // Each field keeps its criteria: a row shows when it meets those of every field.
  ASSERT_EQ(Filter({Value::Integer(1), Value::Text(u"a*")}).hr, S_OK);
  // a* alone leaves rows 2, 6 and 7, and >6 alone leaves 3, 4, 5 and 7. Row 7 is the one in both;
  // when field 1 is released, the rows of the second criterion remain.
  ASSERT_EQ(Filter({Value::Integer(2), Value::Text(u">6")}).hr, S_OK);
  EXPECT_EQ(ShownRows(), "7");
  ASSERT_EQ(Filter({Value::Integer(1)}).hr, S_OK) << "a Field alone shows all of it again";
  EXPECT_EQ(ShownRows(), "3 4 5 7");
}

TEST_F(AutoFilterTest, ModesShowAllDataAndRefusedCriteria) {
  EXPECT_EQ(Shown(OnSheet(u"AutoFilterMode")), "False");
  EXPECT_EQ(OnSheet(u"ShowAllData").scode, kApplicationError) << "nothing is filtered";
  // 12 in row 3 and 20 in row 5 pass, and with the header that makes the three rows whose heights
  // add up to 38.25. The refused calls below are measured against this state.
  ASSERT_EQ(Filter({Value::Integer(2), Value::Text(u">10")}).hr, S_OK);
  EXPECT_EQ(Shown(OnSheet(u"AutoFilterMode")), "True");
  EXPECT_EQ(Property(u"A1:A8", u"Height"), "38.25") << "three rows of 12.75 points show";
  Value missing = Value::Missing();
  // In order: a field below and above the block's two columns, criteria without a field, an
  // operator of 8, a second criterion without a first, a top count of 0, a share over 100 percent,
  // a comparison with nothing to compare to, a value filter given a single text, and a false fifth
  // argument.
  const std::vector<Value> refused[] = {
      {Value::Integer(0), Value::Text(u"x")},
      {Value::Integer(3), Value::Text(u"x")},
      {missing, Value::Text(u"x")},
      {Value::Integer(1), Value::Text(u"x"), Value::Integer(8)},
      {Value::Integer(1), missing, Value::Integer(kAnd), Value::Text(u"x")},
      {Value::Integer(2), Value::Integer(0), Value::Integer(kTop10Items)},
      {Value::Integer(2), Value::Integer(101), Value::Integer(kTop10Percent)},
      {Value::Integer(1), Value::Text(u">")},
      {Value::Integer(1), Value::Text(u"x"), Value::Integer(kFilterValues)},
      {Value::Integer(1), Value::Text(u"x"), missing, missing, Value::Boolean(false)},
  };
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    SCOPED_TRACE(k);
    Outcome outcome = Filter(refused[k]);
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(outcome.scode, kApplicationError);
    EXPECT_EQ(ShownRows(), "3 5") << "a refused filter changes nothing";
  }
  // The property can switch the filter off but not on: setting True is refused, while False
  // removes the arrows and brings the hidden rows back.
  EXPECT_EQ(Put(objects.sheet.Get(), u"AutoFilterMode", Value::Boolean(true)).scode, kApplicationError);
  ASSERT_EQ(Put(objects.sheet.Get(), u"AutoFilterMode", Value::Boolean(false)).hr, S_OK);
  EXPECT_EQ(Shown(OnSheet(u"AutoFilterMode")), "False");
  EXPECT_EQ(Shown(OnSheet(u"FilterMode")), "False");
  EXPECT_EQ(ShownRows(), "2 3 4 5 6 7 8");
}

// A row nobody gave a height follows its tallest font; one set by hand keeps its height.
TEST_F(SheetLayoutMembersTest, RowsFollowTheirTallestFont) {
  SetValue(u"A1", Value::Text(u"big"));
  // Formats two rows although only A1 holds a value, so that row 2 shows the effect of the format
  // by itself.
  ASSERT_EQ(Put(Object(Range(u"A1:B2").Get(), u"Font").Get(), u"Size", Value::Number(20)).hr, S_OK);
  EXPECT_EQ(Property(u"A1", u"RowHeight"), "25.5") << "a 20-point line";
  EXPECT_EQ(Property(u"A2", u"RowHeight"), "25.5") << "a formatted cell without a value counts";
  EXPECT_EQ(Property(u"A3", u"RowHeight"), "12.75");
  ASSERT_EQ(Put(Range(u"A2").Get(), u"RowHeight", Value::Number(30)).hr, S_OK);
  // Row 1 shrinks back with its font, but row 2 was given 30 by hand just before and no longer
  // follows.
  ASSERT_EQ(Put(Object(Range(u"A1:B2").Get(), u"Font").Get(), u"Size", Value::Number(10)).hr, S_OK);
  EXPECT_EQ(Property(u"A1", u"RowHeight"), "12.75");
  EXPECT_EQ(Property(u"A2", u"RowHeight"), "30") << "a height set by hand stays";
  ASSERT_EQ(Put(Object(Range(u"C1").Get(), u"Font").Get(), u"Size", Value::Number(14)).hr, S_OK);
  // The height is read after both changes: C1 at 14 points outgrows the 10-point cells beside it,
  // and the change of face leaves the row at 18.
  ASSERT_EQ(Put(Object(Range(u"C1").Get(), u"Font").Get(), u"Name", Value::Text(u"Courier New")).hr, S_OK);
  EXPECT_EQ(Property(u"C1", u"RowHeight"), "18") << "the tallest of the row's fonts";
}

TEST_F(SheetLayoutMembersTest, MergedCellsKeepTheTopLeftValue) {
  SetValue(u"A1", Value::Text(u"kept"));
  // B2 is inside the merge and loses its value; C3 lies outside and keeps its value until the
  // larger merge further down.
  SetValue(u"B2", Value::Number(2));
  SetValue(u"C3", Value::Number(3));
  ASSERT_EQ(Get(Range(u"A1:B2").Get(), u"Merge").hr, S_OK);
  EXPECT_EQ(Property(u"A1", u"Value"), "kept");
  EXPECT_EQ(Property(u"B2", u"Value"), "Empty");
  // MergeCells reads Null when the range holds both merged and single cells. MergeArea answers for
  // the top-left cell of the range: A1:C3 gives the area around A1, and C3:D4 gives C3 alone.
  struct Case {
    std::u16string_view range;
    std::string mergeCells, mergeArea;
  } cases[] = {
      {u"B2", "True", "$A$1:$B$2"},   {u"A1:B2", "True", "$A$1:$B$2"}, {u"A1:C3", "Null", "$A$1:$B$2"},
      {u"C3", "False", "$C$3"},       {u"C3:D4", "False", "$C$3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range.begin(), c.range.end()));
    EXPECT_EQ(Property(c.range, u"MergeCells"), c.mergeCells);
    EXPECT_EQ(Shown(Get(Object(Range(c.range).Get(), u"MergeArea").Get(), u"Address")), c.mergeArea);
  }
  // A merge that touches a merged area takes it in whole.
  ASSERT_EQ(Put(Range(u"B2:C3").Get(), u"MergeCells", Value::Boolean(true)).hr, S_OK);
  EXPECT_EQ(Shown(Get(Object(Range(u"C3").Get(), u"MergeArea").Get(), u"Address")), "$A$1:$C$3");
  EXPECT_EQ(Property(u"C3", u"Value"), "Empty");
  // One cell inside the area is enough to undo the merge as a whole.
  ASSERT_EQ(Get(Range(u"B1").Get(), u"UnMerge").hr, S_OK);
  EXPECT_EQ(Property(u"A1:C3", u"MergeCells"), "False");
  // Across: one merged area a row.
  ASSERT_EQ(Get(Range(u"E1:F2").Get(), u"Merge", {Value::Boolean(true)}).hr, S_OK);
  EXPECT_EQ(Shown(Get(Object(Range(u"F2").Get(), u"MergeArea").Get(), u"Address")), "$E$2:$F$2");
}

TEST_F(SheetLayoutMembersTest, PageSetupKeepsWhatIsSet) {
  ComPtr<IDispatch> setup = Object(objects.sheet.Get(), u"PageSetup");
  ASSERT_TRUE(setup);
  struct Default {
    const char16_t* member;
    std::string shown;
  } defaults[] = {
      {u"Orientation", "1"},    {u"PaperSize", "1"},         {u"Zoom", "100"},          {u"FitToPagesWide", "1"},
      {u"LeftMargin", "54"},    {u"TopMargin", "72"},        {u"HeaderMargin", "36"},   {u"CenterHeader", "&A"},
      {u"CenterFooter", "Page &P"}, {u"LeftHeader", ""},     {u"PrintGridlines", "False"},
      {u"PrintTitleRows", ""},  {u"CenterHorizontally", "False"},
  };
  // Read before anything is set. The margins are in points: 54 is three quarters of an inch, 72
  // one inch and 36 half an inch.
  for (const Default& d : defaults) EXPECT_EQ(Shown(Get(setup.Get(), d.member)), d.shown) << "default";
  struct Case {
    const char16_t* member;
    Value value;
    std::string shown;
  } cases[] = {
      {u"Orientation", Value::Integer(2), "2"},
      {u"PaperSize", Value::Integer(9), "9"},
      {u"Zoom", Value::Integer(75), "75"},
      {u"Zoom", Value::Boolean(false), "False"},
      {u"FitToPagesTall", Value::Boolean(false), "False"},
      {u"FitToPagesWide", Value::Integer(2), "2"},
      {u"LeftMargin", Value::Number(36.5), "36.5"},
      {u"BottomMargin", Value::Integer(0), "0"},
      {u"FooterMargin", Value::Number(18), "18"},
      {u"RightHeader", Value::Text(u"&D &T"), "&D &T"},
      {u"CenterFooter", Value::Text(u"Page &P of &N"), "Page &P of &N"},
      {u"LeftFooter", Value::Text(u"&F"), "&F"},
      {u"CenterVertically", Value::Boolean(true), "True"},
      {u"PrintGridlines", Value::Boolean(true), "True"},
      {u"PrintTitleRows", Value::Text(u"1:2"), "$1:$2"},
      {u"PrintTitleRows", Value::Text(u"Sheet1!$3:$3"), "$3:$3"},
      {u"PrintTitleColumns", Value::Text(u"$A:$B"), "$A:$B"},
      {u"PrintTitleColumns", Value::Text(u""), ""},
  };
  // The cases run in order on one PageSetup. Zoom False hands scaling over to the page counts, and
  // False for FitToPagesTall leaves the height open. Title rows and columns come back as absolute
  // addresses without the sheet name, so 1:2 reads $1:$2, and an empty text clears them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(Put(setup.Get(), c.member, c.value).hr, S_OK);
    EXPECT_EQ(Shown(Get(setup.Get(), c.member)), c.shown);
  }
  // A zoom put back stops fitting to pages.
  ASSERT_EQ(Put(setup.Get(), u"Zoom", Value::Integer(120)).hr, S_OK);
  EXPECT_EQ(Shown(Get(setup.Get(), u"Zoom")), "120");
}

TEST_F(SheetLayoutMembersTest, PageSetupRefusesWhatCannotPrint) {
  ComPtr<IDispatch> setup = Object(objects.sheet.Get(), u"PageSetup");
  struct Case {
    const char16_t* member;
    Value value;
  } cases[] = {
      {u"Orientation", Value::Integer(3)},       {u"PaperSize", Value::Integer(999)},
      {u"Zoom", Value::Integer(9)},              {u"Zoom", Value::Integer(401)},
      {u"Zoom", Value::Boolean(true)},           {u"FitToPagesWide", Value::Integer(0)},
      {u"LeftMargin", Value::Number(-1)},        {u"LeftMargin", Value::Number(560)},  // with 54 on the right
      {u"TopMargin", Value::Number(720)},        {u"PrintTitleRows", Value::Text(u"rows")},
      {u"CenterHeader", Value::Text(std::u16string(256, u'x'))},
  };
  // Some values fail only in combination: a left margin of 560 and a right one of 54 make 614
  // points, more than the 612 of a page 8.5 inches wide. The header is refused for its 256
  // characters. Each refusal must also carry a description, since that is the text a script can
  // show.
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(Get(setup.Get(), c.member)));
    Outcome put = Put(setup.Get(), c.member, c.value);
    EXPECT_EQ(put.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(put.scode, kApplicationError);
    EXPECT_FALSE(put.description.empty());
  }
  // Members that were refused still read their defaults, so a failed put leaves no partial change
  // behind.
  EXPECT_EQ(Shown(Get(setup.Get(), u"Orientation")), "1");
  EXPECT_EQ(Shown(Get(setup.Get(), u"Zoom")), "100");
  EXPECT_EQ(Shown(Get(setup.Get(), u"LeftMargin")), "54");
  EXPECT_EQ(Shown(Get(setup.Get(), u"CenterHeader")), "&A");
}

TEST_F(SheetLayoutMembersTest, UnitConversionsOfTheApplication) {
  // An inch is 72 points, so 1.5 inches are 108; 2.54 centimetres are one inch and give 72.
  EXPECT_EQ(Shown(Get(application.Get(), u"InchesToPoints", {Value::Number(1.5)})), "108");
  EXPECT_EQ(Shown(Get(application.Get(), u"CentimetersToPoints", {Value::Number(2.54)})), "72");
  EXPECT_EQ(Get(application.Get(), u"InchesToPoints", {Value::Text(u"one")}).hr, DISP_E_TYPEMISMATCH);
}

// The active window shows the active sheet: its gridlines, zoom and panes.
TEST_F(SheetLayoutMembersTest, WindowSettingsOfTheActiveSheet) {
  ComPtr<IDispatch> window = Object(application.Get(), u"ActiveWindow");
  ASSERT_TRUE(window);
  EXPECT_EQ(Shown(Get(window.Get(), u"DisplayGridlines")), "True");
  EXPECT_EQ(Shown(Get(window.Get(), u"Zoom")), "100");
  EXPECT_EQ(Shown(Get(window.Get(), u"FreezePanes")), "False");
  EXPECT_EQ(Shown(Get(window.Get(), u"Caption")), "Book1");
  struct Case {
    const char16_t* member;
    Value value;
    std::string shown;
  } cases[] = {
      {u"DisplayGridlines", Value::Boolean(false), "False"},
      {u"Zoom", Value::Integer(150), "150"},
      {u"SplitRow", Value::Integer(1), "1"},
      {u"SplitColumn", Value::Integer(2), "2"},
      {u"FreezePanes", Value::Boolean(true), "True"},
      {u"Caption", Value::Text(u"Report"), "Report"},
  };
  // The order matters: the split at row 1 and column 2 is in place before FreezePanes is set, so
  // the panes freeze at that split and not at the active cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(Put(window.Get(), c.member, c.value).hr, S_OK);
    EXPECT_EQ(Shown(Get(window.Get(), c.member)), c.shown);
  }
  // Too small a zoom is refused, and the 150 set by the cases stays.
  Outcome zoom = Put(window.Get(), u"Zoom", Value::Integer(5));
  EXPECT_EQ(zoom.scode, kApplicationError);
  EXPECT_EQ(Shown(Get(window.Get(), u"Zoom")), "150");
  // Unfreezing takes the split away.
  ASSERT_EQ(Put(window.Get(), u"FreezePanes", Value::Boolean(false)).hr, S_OK);
  EXPECT_EQ(Shown(Get(window.Get(), u"SplitRow")), "0");
  // Without a split the panes freeze above and left of the active cell.
  ASSERT_EQ(Get(Range(u"C4").Get(), u"Select").hr, S_OK);
  ASSERT_EQ(Put(window.Get(), u"FreezePanes", Value::Boolean(true)).hr, S_OK);
  EXPECT_EQ(Shown(Get(window.Get(), u"SplitRow")), "3");
  EXPECT_EQ(Shown(Get(window.Get(), u"SplitColumn")), "2");
  EXPECT_EQ(Get(window.Get(), u"Activate").hr, S_OK);
}

}  // namespace
}  // namespace spreadsheet_test
