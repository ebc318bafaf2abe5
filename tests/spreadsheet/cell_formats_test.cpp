// The format members of a range (Font, Interior, Borders, alignment, wrapping, orientation,
// number format) as clients set and read them, with the application's constants, its default
// palette, its errors, and Null over cells that differ.
#include <gtest/gtest.h>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Sets and reads a range's format properties through IDispatch and checks what comes back. An
// address and a Part are resolved to the range itself, its font, its interior, its borders or one
// single border, and the property is then called on that object. Shown turns an Outcome into text
// that carries both the VARIANT type and the value, so a right number of the wrong type still
// fails. The fixture adds a sheet before each test; cases inside one test share that sheet, so
// what one case leaves behind can reach the next.
constexpr DISPID kRange = 0xC5, kFont = 0x92, kInterior = 0x81, kBorders = 0x1B3, kBold = 0x60, kItalic = 0x65,
                 kUnderline = 0x6A, kSize = 0x68, kColor = 0x63, kColorIndex = 0x61, kPattern = 0x5F,
                 kLineStyle = 0x77, kWeight = 0x78, kHorizontalAlignment = 0x88, kVerticalAlignment = 0x89,
                 kWrapText = 0x114, kOrientation = 0x86, kNumberFormat = 0xC1, kClear = 0x6F,
                 kClearContents = 0x71, kClearFormats = 0x70;
// This is the code carried in the exception details; the call itself returns DISP_E_EXCEPTION. The
// cast turns the unsigned literal into the negative number an SCODE holds, -2146827284, which is
// also how Shown would print it.
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);

// Which object of a range a property belongs to.
enum class Part { kItself, kItsFont, kItsInterior, kItsBorders, kEdgeLeft = 7, kEdgeTop, kEdgeBottom, kEdgeRight, kInsideVertical,
                  // Counting on from kEdgeLeft = 7 gives top 8, bottom 9, right 10, inside
                  // vertical 11 and inside horizontal 12. Object sends these numbers to the server
                  // as they are, so the order of the names matters. The first four values, 0 to 3,
                  // just pick a case in its switch.
                  kInsideHorizontal };

// Get and Put both go through Object, which asks the sheet for the range again on every call. A
// read after a put therefore does not depend on the client still holding the object it wrote to.
class CellFormatsTest : public ServerSession {
 protected:
  void SetUp() override {
    // The base set-up comes first because the sheet is added within the session it prepares.
    ServerSession::SetUp();
    objects = AddSheetWithCells();
  }

  // Walks from the sheet to the range and on to the part, one property get per step. The caller
  // owns the returned reference; the objects passed through on the way are released here.
  ComPtr<IDispatch> Object(std::u16string_view address, Part part) {
    ComPtr<IDispatch> range = MemberObject(objects.sheet.Get(), kRange, {Value::Text(address)});
    switch (part) {
      case Part::kItself: return range;
      case Part::kItsFont: return MemberObject(range.Get(), kFont);
      case Part::kItsInterior: return MemberObject(range.Get(), kInterior);
      case Part::kItsBorders: return MemberObject(range.Get(), kBorders);
      // The edges and inside lines land here and become Borders.Item(n), for example kEdgeBottom
      // as Item(9). A new Part without a case of its own would also be sent as a border index.
      default: return MemberObject(MemberObject(range.Get(), kBorders).Get(), kItem, {Value::Integer(static_cast<int>(part))});
    }
  }
  Outcome Get(std::u16string_view address, Part part, DISPID member) {
    return Call(Object(address, part).Get(), member, DISPATCH_PROPERTYGET);
  }
  Outcome Put(std::u16string_view address, Part part, DISPID member, const Value& value) {
    // The value travels separately from the argument list, which stays empty because these
    // properties take no parameters. The temporary object lives until the call has returned.
    return Call(Object(address, part).Get(), member, DISPATCH_PROPERTYPUT, {}, &value);
  }

  SheetObjects objects;
};

// What a get gave, as "VT_I4 3", "VT_BOOL -1", "VT_R8 10.5", "VT_BSTR Arial" or "VT_NULL".
std::string Shown(const Outcome& got) {
  // A failure becomes text as well, so a comparison with an expected value fails with the code in
  // its message.
  if (FAILED(got.hr)) return "error " + std::to_string(got.scode);
  const VARIANT& v = got.result.Raw();
  switch (v.vt) {
    case VT_I4: return "VT_I4 " + std::to_string(v.lVal);
    case VT_BOOL: return std::string("VT_BOOL ") + (v.boolVal ? "True" : "False");
    case VT_R8: {
      char number[32];
      // %g drops trailing zeros and keeps six significant digits: 10 prints as "10" and 10.5 as
      // "10.5", but 1234.5678 would print as "1234.57". Expected texts must stay within that
      // precision.
      std::snprintf(number, sizeof number, "%g", v.dblVal);
      return std::string("VT_R8 ") + number;
    }
    case VT_BSTR: {
      std::u16string text = got.result.TextValue();
      // Each UTF-16 unit is cut to one char, which keeps the text intact just for ASCII, so fonts
      // and formats in the expectations should stay within it.
      return "VT_BSTR " + std::string(text.begin(), text.end());
    }
    case VT_NULL: return "VT_NULL";
    // An empty cell's value arrives here as VT_EMPTY and reads "vt 0", which the clearing test
    // relies on.
    default: return "vt " + std::to_string(v.vt);
  }
}

// One get and the text Shown should make of it. The part is named for each read because a put on
// one object is often checked on another, such as an edge put read back through the whole Borders
// object.
struct Read {
  Part part;
  DISPID member;
  const char* shown;
};

TEST_F(CellFormatsTest, AnUntouchedCellHasTheDefaultFormat) {
  // Types count here as much as values: the size is a Double, while colours, indexes and line
  // styles are Longs. The white fill, 16777215, is 255 + 255 * 256 + 255 * 65536.
  const Read defaults[] = {
      {Part::kItsFont, kName, "VT_BSTR Arial"},  {Part::kItsFont, kSize, "VT_R8 10"},
      {Part::kItsFont, kBold, "VT_BOOL False"},      {Part::kItsFont, kItalic, "VT_BOOL False"},
      {Part::kItsFont, kUnderline, "VT_I4 -4142"},   {Part::kItsFont, kColor, "VT_I4 0"},
      {Part::kItsFont, kColorIndex, "VT_I4 -4105"},  {Part::kItsInterior, kColor, "VT_I4 16777215"},
      {Part::kItsInterior, kColorIndex, "VT_I4 -4142"}, {Part::kItsInterior, kPattern, "VT_I4 -4142"},
      {Part::kEdgeTop, kLineStyle, "VT_I4 -4142"}, {Part::kEdgeTop, kWeight, "VT_I4 2"},
      {Part::kEdgeTop, kColorIndex, "VT_I4 -4142"}, {Part::kItsBorders, kLineStyle, "VT_I4 -4142"},
      {Part::kItself, kHorizontalAlignment, "VT_I4 1"}, {Part::kItself, kVerticalAlignment, "VT_I4 -4107"},
      {Part::kItself, kWrapText, "VT_BOOL False"}, {Part::kItself, kOrientation, "VT_I4 -4128"},
      {Part::kItself, kNumberFormat, "VT_BSTR General"},
  };
  for (const Read& read : defaults) {
    SCOPED_TRACE(read.shown);
    EXPECT_EQ(Shown(Get(u"C3", read.part, read.member)), read.shown);
    // Whole columns must answer with the one shared value; Null here would mean that some
    // untouched cell was taken to differ.
    EXPECT_EQ(Shown(Get(u"A:B", read.part, read.member)), read.shown) << "every cell of whole columns";
  }
}

// A put, then what reads back; each on a fresh cell of its own.
TEST_F(CellFormatsTest, WhatIsPutReadsBack) {
  // Several reads may follow one put, because setting one property can change others: a fill
  // colour also sets the pattern, and a weight also gives the border a line.
  struct Case {
    const char* what;
    Part part;
    DISPID member;
    Value value;
    std::vector<Read> reads;
  };
  // Colours hold red in the low byte, then green, then blue. Red 255, green 255 and blue 204 make
  // 13434879, and pure red is simply 255.
  const int32_t kRgbRed = 255, kLightYellow = 204 * 65536 + 255 * 256 + 255;
  std::vector<Case> cases;
  cases.push_back({"bold", Part::kItsFont, kBold, Value::Boolean(true), {{Part::kItsFont, kBold, "VT_BOOL True"}}});
  cases.push_back({"italic", Part::kItsFont, kItalic, Value::Boolean(true), {{Part::kItsFont, kItalic, "VT_BOOL True"}}});
  cases.push_back({"double underline", Part::kItsFont, kUnderline, Value::Integer(-4119), {{Part::kItsFont, kUnderline, "VT_I4 -4119"}}});
  // True is a Boolean on the way in but reads back as the Long for a single underline, so the put
  // and the get differ in type.
  cases.push_back({"underline True is single", Part::kItsFont, kUnderline, Value::Boolean(true), {{Part::kItsFont, kUnderline, "VT_I4 2"}}});
  cases.push_back({"half points", Part::kItsFont, kSize, Value::Number(10.5), {{Part::kItsFont, kSize, "VT_R8 10.5"}}});
  cases.push_back({"size as text", Part::kItsFont, kSize, Value::Text(u"14"), {{Part::kItsFont, kSize, "VT_R8 14"}}});
  cases.push_back({"font name", Part::kItsFont, kName, Value::Text(u"Courier New"), {{Part::kItsFont, kName, "VT_BSTR Courier New"}}});
  cases.push_back({"font colour index", Part::kItsFont, kColorIndex, Value::Integer(3),
                   {{Part::kItsFont, kColorIndex, "VT_I4 3"}, {Part::kItsFont, kColor, "VT_I4 255"}}});
  // 250 + 5 * 256 is 1530: red 250, green 5, no blue. The exact colour must survive, while the
  // index is worked out from the palette, where the closest entry is 3, the one the case above
  // reads as 255.
  cases.push_back({"a colour off the palette keeps its value and shows the nearest index", Part::kItsFont, kColor,
                   Value::Integer(250 + 5 * 256), {{Part::kItsFont, kColor, "VT_I4 1530"}, {Part::kItsFont, kColorIndex, "VT_I4 3"}}});
  // Choosing a colour for a cell without a fill must also make the pattern solid, 1; otherwise the
  // colour would be stored but the cell would still count as unfilled.
  cases.push_back({"fill by colour index", Part::kItsInterior, kColorIndex, Value::Integer(6),
                   {{Part::kItsInterior, kColorIndex, "VT_I4 6"}, {Part::kItsInterior, kColor, "VT_I4 65535"},
                    {Part::kItsInterior, kPattern, "VT_I4 1"}}});
  cases.push_back({"fill by colour", Part::kItsInterior, kColor, Value::Integer(kLightYellow),
                   {{Part::kItsInterior, kColorIndex, "VT_I4 19"}, {Part::kItsInterior, kPattern, "VT_I4 1"}}});
  cases.push_back({"no fill", Part::kItsInterior, kColorIndex, Value::Integer(-4142),
                   {{Part::kItsInterior, kColorIndex, "VT_I4 -4142"}, {Part::kItsInterior, kPattern, "VT_I4 -4142"}}});
  cases.push_back({"pattern", Part::kItsInterior, kPattern, Value::Integer(-4125), {{Part::kItsInterior, kPattern, "VT_I4 -4125"}}});
  cases.push_back({"xlPatternAutomatic is solid", Part::kItsInterior, kPattern, Value::Integer(-4105), {{Part::kItsInterior, kPattern, "VT_I4 1"}}});
  // One side now has a line and the others have none, so the line style of the whole Borders
  // object reads as Null, just as a property does over cells that differ.
  cases.push_back({"bottom edge", Part::kEdgeBottom, kLineStyle, Value::Integer(1),
                   {{Part::kEdgeBottom, kLineStyle, "VT_I4 1"}, {Part::kEdgeBottom, kWeight, "VT_I4 2"},
                    {Part::kEdgeTop, kLineStyle, "VT_I4 -4142"}, {Part::kItsBorders, kLineStyle, "VT_NULL"}}});
  // The border has no line beforehand, so a weight put alone has to bring a line style with it;
  // the weight that was asked for is kept.
  cases.push_back({"a weight alone draws a continuous line", Part::kEdgeLeft, kWeight, Value::Integer(4),
                   {{Part::kEdgeLeft, kLineStyle, "VT_I4 1"}, {Part::kEdgeLeft, kWeight, "VT_I4 4"}}});
  cases.push_back({"a colour alone draws a thin line", Part::kEdgeRight, kColor, Value::Integer(kRgbRed),
                   {{Part::kEdgeRight, kLineStyle, "VT_I4 1"}, {Part::kEdgeRight, kColorIndex, "VT_I4 3"}}});
  cases.push_back({"dashes", Part::kEdgeTop, kLineStyle, Value::Integer(-4115),
                   {{Part::kEdgeTop, kLineStyle, "VT_I4 -4115"}, {Part::kEdgeTop, kWeight, "VT_I4 2"}}});
  // The weight is not put here: it follows from the line style and reads 4, where a continuous or
  // dashed line reads 2.
  cases.push_back({"double lines are thick", Part::kEdgeTop, kLineStyle, Value::Integer(-4119),
                   {{Part::kEdgeTop, kWeight, "VT_I4 4"}}});
  // A put on the Borders object reaches all four outer edges, and since they then agree, the
  // object reads as one value again.
  cases.push_back({"every side", Part::kItsBorders, kLineStyle, Value::Integer(1),
                   {{Part::kItsBorders, kLineStyle, "VT_I4 1"}, {Part::kEdgeLeft, kLineStyle, "VT_I4 1"},
                    {Part::kEdgeTop, kLineStyle, "VT_I4 1"}, {Part::kEdgeBottom, kLineStyle, "VT_I4 1"},
                    {Part::kEdgeRight, kLineStyle, "VT_I4 1"}}});
  cases.push_back({"centred", Part::kItself, kHorizontalAlignment, Value::Integer(-4108),
                   {{Part::kItself, kHorizontalAlignment, "VT_I4 -4108"}}});
  cases.push_back({"top", Part::kItself, kVerticalAlignment, Value::Integer(-4160), {{Part::kItself, kVerticalAlignment, "VT_I4 -4160"}}});
  cases.push_back({"wrapped", Part::kItself, kWrapText, Value::Boolean(true), {{Part::kItself, kWrapText, "VT_BOOL True"}}});
  cases.push_back({"45 degrees", Part::kItself, kOrientation, Value::Integer(45), {{Part::kItself, kOrientation, "VT_I4 45"}}});
  cases.push_back({"30 degrees down", Part::kItself, kOrientation, Value::Integer(-30), {{Part::kItself, kOrientation, "VT_I4 -30"}}});
  // A right angle reads back as the named constant, not as 90, unlike 45 and -30, which come back
  // as the degrees that were put.
  cases.push_back({"90 degrees is xlUpward", Part::kItself, kOrientation, Value::Integer(90), {{Part::kItself, kOrientation, "VT_I4 -4171"}}});
  cases.push_back({"stacked letters", Part::kItself, kOrientation, Value::Integer(-4166), {{Part::kItself, kOrientation, "VT_I4 -4166"}}});
  cases.push_back({"number format", Part::kItself, kNumberFormat, Value::Text(u"#,##0.00"), {{Part::kItself, kNumberFormat, "VT_BSTR #,##0.00"}}});
  cases.push_back({"an empty number format is General", Part::kItself, kNumberFormat, Value::Text(u""),
                   {{Part::kItself, kNumberFormat, "VT_BSTR General"}}});
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases take B2, B4, B6 and so on. The empty row between them matters for the borders: with
    // neighbouring rows, the bottom edge of one case's cell would be the top edge of the next.
    std::string digits = std::to_string(row++ * 2);
    std::u16string cell = u"B" + std::u16string(digits.begin(), digits.end());
    // A refused put ends the test here, since the reads after it would just show the default
    // format and hide the cause.
    ASSERT_EQ(Put(cell, c.part, c.member, c.value).hr, S_OK);
    for (const Read& read : c.reads) EXPECT_EQ(Shown(Get(cell, read.part, read.member)), read.shown) << read.shown;
  }
  // A1 lies outside column B, so no case above has touched it; a put that spread over the sheet
  // would show here.
  EXPECT_EQ(Shown(Get(u"A1", Part::kItsFont, kBold)), "VT_BOOL False") << "other cells keep the default";
}

// A value the property does not take gives the application's error and changes nothing.
TEST_F(CellFormatsTest, RefusedValuesChangeNothing) {
  // The description doubles as the trace label. It names the property and the class of the object
  // it was put on, so a single edge says Border and the whole collection says Borders.
  struct Case {
    Part part;
    DISPID member;
    Value value;
    const char* description;
  };
  std::vector<Case> cases;
  cases.push_back({Part::kItsFont, kSize, Value::Number(0.5), "Unable to set the Size property of the Font class"});
  // Several of these values lie just past an accepted one: 91 degrees after 90, and colour
  // 16777216 after 16777215, the largest that fits three bytes.
  cases.push_back({Part::kItsFont, kSize, Value::Integer(410), "Unable to set the Size property of the Font class"});
  cases.push_back({Part::kItsFont, kName, Value::Text(u""), "Unable to set the Name property of the Font class"});
  cases.push_back({Part::kItsFont, kColorIndex, Value::Integer(57), "Unable to set the ColorIndex property of the Font class"});
  cases.push_back({Part::kItsFont, kColor, Value::Integer(-1), "Unable to set the Color property of the Font class"});
  cases.push_back({Part::kItsFont, kUnderline, Value::Integer(3), "Unable to set the Underline property of the Font class"});
  cases.push_back({Part::kItsInterior, kPattern, Value::Integer(19), "Unable to set the Pattern property of the Interior class"});
  cases.push_back({Part::kItsInterior, kColor, Value::Integer(16777216), "Unable to set the Color property of the Interior class"});
  cases.push_back({Part::kEdgeTop, kWeight, Value::Integer(3), "Unable to set the Weight property of the Border class"});
  cases.push_back({Part::kEdgeTop, kLineStyle, Value::Integer(2), "Unable to set the LineStyle property of the Border class"});
  cases.push_back({Part::kItsBorders, kLineStyle, Value::Integer(7), "Unable to set the LineStyle property of the Borders class"});
  cases.push_back({Part::kItself, kHorizontalAlignment, Value::Integer(2), "Unable to set the HorizontalAlignment property of the Range class"});
  cases.push_back({Part::kItself, kVerticalAlignment, Value::Integer(1), "Unable to set the VerticalAlignment property of the Range class"});
  cases.push_back({Part::kItself, kOrientation, Value::Integer(91), "Unable to set the Orientation property of the Range class"});
  cases.push_back({Part::kItself, kNumberFormat, Value::Text(std::u16string(256, u'0')), "Unable to set the NumberFormat property of the Range class"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // All cases share D4, which works because a refused put must leave the cell as it was. Reading
    // the same property before and after shows whether part of the value was stored.
    std::string before = Shown(Get(u"D4", c.part, c.member));
    Outcome refused = Put(u"D4", c.part, c.member, c.value);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, kApplicationError);
    EXPECT_EQ(std::string(refused.description.begin(), refused.description.end()), c.description);
    EXPECT_EQ(Shown(Get(u"D4", c.part, c.member)), before);
  }
  // Text that cannot become a Boolean fails as a type mismatch from the call itself, not as the
  // application's error. Text that does convert is accepted, as the size "14" is in the test
  // above.
  Outcome wrongType = Put(u"D4", Part::kItsFont, kBold, Value::Text(u"bold"));
  EXPECT_EQ(wrongType.hr, DISP_E_TYPEMISMATCH);
  // 13 is one past the last border index, 12. Part has no name for it, so the call goes to
  // Borders.Item directly.
  Outcome noSuchEdge = Call(Object(u"D4", Part::kItsBorders).Get(), kItem, DISPATCH_PROPERTYGET, {Value::Integer(13)});
  EXPECT_EQ(noSuchEdge.scode, kApplicationError);
}

// Over cells that differ a property reads as Null; set over them all, it reads as one value.
TEST_F(CellFormatsTest, CellsThatDifferReadAsNull) {
  // Just A1 becomes bold, so both A1:B1 and the whole of column A now hold bold and plain cells.
  ASSERT_EQ(Put(u"A1", Part::kItsFont, kBold, Value::Boolean(true)).hr, S_OK);
  EXPECT_EQ(Shown(Get(u"A1:B1", Part::kItsFont, kBold)), "VT_NULL");
  EXPECT_EQ(Shown(Get(u"A:A", Part::kItsFont, kBold)), "VT_NULL");
  EXPECT_EQ(Shown(Get(u"A1:B1", Part::kItsFont, kItalic)), "VT_BOOL False") << "other properties agree";
  // Putting one value over a mixed range is allowed and settles the difference, so the next read
  // gives True in place of Null.
  ASSERT_EQ(Put(u"A1:B1", Part::kItsFont, kBold, Value::Boolean(true)).hr, S_OK);
  EXPECT_EQ(Shown(Get(u"A1:B1", Part::kItsFont, kBold)), "VT_BOOL True");

  // The inside lines of a block, and its outer edges apart from them.
  ASSERT_EQ(Put(u"C3:E5", Part::kInsideVertical, kLineStyle, Value::Integer(1)).hr, S_OK);
  // The inside vertical lines of C3:E5 run between C and D and between D and E. Each is also the
  // right edge of the cell to its left, so C3 shows one, while E3's right edge belongs to the
  // outline and stays without a line.
  EXPECT_EQ(Shown(Get(u"C3:E5", Part::kInsideVertical, kLineStyle)), "VT_I4 1");
  EXPECT_EQ(Shown(Get(u"C3", Part::kEdgeRight, kLineStyle)), "VT_I4 1");
  EXPECT_EQ(Shown(Get(u"E3", Part::kEdgeRight, kLineStyle)), "VT_I4 -4142") << "the last column's right edge is outside";
  EXPECT_EQ(Shown(Get(u"C3:E5", Part::kInsideHorizontal, kLineStyle)), "VT_I4 -4142");
}

// Each method is called on A1:C3 but checked on B2 in its middle, so clearing has to reach the
// cells of a block and not just its first one.
TEST_F(CellFormatsTest, ClearingValuesFormatsOrBoth) {
  struct Case {
    DISPID method;
    bool valueKept, formatKept;
  } cases[] = {{kClear, false, false}, {kClearContents, false, true}, {kClearFormats, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Value number = Value::Number(7);
    // The value and the bold are put again for every case, since the case before may have removed
    // either of them.
    ASSERT_EQ(Call(Object(u"B2", Part::kItself).Get(), kValue, DISPATCH_PROPERTYPUT, {}, &number).hr, S_OK);
    ASSERT_EQ(Put(u"B2", Part::kItsFont, kBold, Value::Boolean(true)).hr, S_OK);
    ASSERT_EQ(Call(Object(u"A1:C3", Part::kItself).Get(), c.method, DISPATCH_METHOD).hr, S_OK);
    EXPECT_EQ(Shown(Get(u"B2", Part::kItself, kValue)), c.valueKept ? "VT_R8 7" : "vt 0");
    EXPECT_EQ(Shown(Get(u"B2", Part::kItsFont, kBold)), c.formatKept ? "VT_BOOL True" : "VT_BOOL False");
  }
}

}  // namespace
}  // namespace spreadsheet_test

namespace spreadsheet_test {
namespace {

// Value gives a number under a date format as a Date and under a currency format as a
// Currency; Value2 gives Doubles, and a block reads each cell as its own format says.
TEST_F(CellFormatsTest, ValueFollowsTheNumberFormatAndValue2DoesNot) {
  struct Case {
    const char* format;
    double number;
    // The types expected from Value and from Value2 for the same stored number.
    VARTYPE value, value2;
  } cases[] = {
      {"General", 45000, VT_R8, VT_R8},
      {"m/d/yyyy", 45000.5, VT_DATE, VT_R8},
      {"h:mm", 0.25, VT_DATE, VT_R8},
      {"$#,##0.00", 1234.5678, VT_CY, VT_R8},
      {"0.00%", 0.5, VT_R8, VT_R8},
      {"m/d/yyyy", 1e7, VT_R8, VT_R8},  // past the last date a Date holds
  };
  constexpr DISPID kValue2Id = 0x56C;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string format = c.format;
    ComPtr<IDispatch> cell = Object(u"E5", Part::kItself);
    Value number = Value::Number(c.number);
    // The cell still has the previous case's format when the number is put. That does no harm,
    // because the type is decided when the cell is read, after the new format is set.
    ASSERT_EQ(Call(cell.Get(), kValue, DISPATCH_PROPERTYPUT, {}, &number).hr, S_OK);
    ASSERT_EQ(Put(u"E5", Part::kItself, kNumberFormat, Value::Text(std::u16string(format.begin(), format.end()))).hr, S_OK);
    Outcome value = Call(cell.Get(), kValue, DISPATCH_PROPERTYGET);
    EXPECT_EQ(value.result.Raw().vt, c.value);
    if (c.value == VT_DATE) {
      // A Date is a Double counting days, with the time as the fraction, so 45000.5 must come back
      // exactly, noon included.
      EXPECT_EQ(value.result.Raw().date, c.number);
    }
    if (c.value == VT_CY) {
      // A Currency is an integer scaled by 10,000, so 1234.5678 is held as 12345678 with no
      // rounding.
      EXPECT_EQ(value.result.Raw().cyVal.int64, 12345678);
    }
    EXPECT_EQ(Call(cell.Get(), kValue2Id, DISPATCH_PROPERTYGET).result.Raw().vt, c.value2);
  }
  // A block: a date beside a plain number.
  Value number = Value::Number(2);
  // One number put on two cells fills both. E5 then gets a date format while F5 keeps General, so
  // equal numbers must come back as different types.
  ASSERT_EQ(Call(Object(u"E5:F5", Part::kItself).Get(), kValue, DISPATCH_PROPERTYPUT, {}, &number).hr, S_OK);
  ASSERT_EQ(Put(u"E5", Part::kItself, kNumberFormat, Value::Text(u"d-mmm-yy")).hr, S_OK);
  Outcome block = Call(Object(u"E5:F5", Part::kItself).Get(), kValue, DISPATCH_PROPERTYGET);
  ASSERT_EQ(block.result.Raw().vt, VT_ARRAY | VT_VARIANT);
  VARIANT element;
  // The array counts from 1 and takes the row first: {1, 1} is E5 and {1, 2} is F5.
  LONG first[2] = {1, 1}, second[2] = {1, 2};
  // The element must be a valid empty VARIANT before a copy is written into it, and each copy is
  // cleared before the variable is used again, so nothing it owns leaks.
  VariantInit(&element);
  SafeArrayGetElement(block.result.Raw().parray, first, &element);
  EXPECT_EQ(element.vt, VT_DATE);
  VariantClear(&element);
  SafeArrayGetElement(block.result.Raw().parray, second, &element);
  EXPECT_EQ(element.vt, VT_R8);
  VariantClear(&element);
}

}  // namespace
}  // namespace spreadsheet_test
