// The workbook sequence. Its only decision is whether the application object
// could be obtained; every later step runs whatever the earlier ones gave, and
// failures are recorded in the error state and never read.
#include "app/win_main.h"

#include <cstring>

#include "automation/ansi_text.h"
#include "automation/dispatch_ref.h"
#include "automation/error_state.h"
#include "automation/member_invocation.h"
#include "automation/object_acquisition.h"
#include "automation/text_constant.h"
#include "automation/variant_slot.h"
#include "numtext/format_number.h"
#include "numtext/random_generator.h"

// WinMain keeps the name and linkage Windows gives it; the sequence is written
// in the names of the two components it drives.
using namespace automation;
using namespace numtext;

namespace {

constexpr StoredText kProgId{"Excel.Application.8"};
constexpr StoredText kLabelPrefix{"Cell "};
constexpr StoredText kAmountMask{"$#,.00"};
constexpr StoredText kFileName{"Test.xls"};

// Members of the spreadsheet application's object model, by DISPID.
constexpr DISPID kVisible = 0x22E;
constexpr DISPID kWorkbooks = 0x23C;
constexpr DISPID kAdd = 0xB5;
constexpr DISPID kWorksheets = 0x1EE;
constexpr DISPID kCells = 0xEE;
constexpr DISPID kItem = 0xAA;
constexpr DISPID kPrintPreview = 0x119;
constexpr DISPID kSaveAs = 0x11C;
constexpr DISPID kActiveWindow = 0x2F7;
constexpr DISPID kClose = 0x115;
constexpr DISPID kQuit = 0x12E;

constexpr int kRowCount = 50;
constexpr int kLabelColumns = 5;
constexpr int kNumberColumn = 6;
constexpr int kAmountColumn = 7;
constexpr int kLetterBase = 64;
constexpr int kDivisor = 10;
constexpr int32_t kLowestAmount = -1000;
constexpr int32_t kHighestAmount = 1000;

// The routine's values, all VT_EMPTY at entry.
struct SequenceValues {
  VARIANT visible;
  VARIANT resultHolder;
  VARIANT rowIndex;
  VARIANT columnIndex;
  VARIANT label;
  VARIANT number;
  VARIANT amountText;
  VARIANT fileName;
};

// Member `member` of the object that member `intermediate` of target gives;
// that object lives for this one call.
void CallMemberOf(IDispatch* target, DISPID intermediate, DISPID member, WORD kind, const MemberArgument* arguments,
                  uint32_t argumentCount, VARIANT* valueOrResult, ErrorState& errors) {
  IDispatch* object = GetMemberObject(target, intermediate, DISPATCH_PROPERTYGET, nullptr, 0, errors);
  InvokeMember(object, member, kind, arguments, argumentCount, valueOrResult, errors);
  ReleaseMemberObject(object);
}

// Item(row index, column index) = value on the worksheet's Cells.
void PutCell(IDispatch* worksheet, SequenceValues& values, VARIANT& value, ErrorState& errors) {
  MemberArgument position[] = {{0, values.rowIndex}, {0, values.columnIndex}};
  CallMemberOf(worksheet, kCells, kItem, DISPATCH_PROPERTYPUT, position, 2, &value, errors);
}

// "Cell ", the column's letter, the row number as plain text.
AnsiText LabelText(int row, int column, ErrorState& errors) {
  AnsiText prefix = TextFromConstant(kLabelPrefix, errors);
  AnsiText letter = TextFromCharacter(static_cast<unsigned char>(kLetterBase + column), errors);
  AnsiText rowText = FormatNumber(row, AnsiText{}, errors);
  return ConcatText(ConcatText(prefix, letter, errors), rowText, errors);
}

void FillRow(IDispatch* worksheet, int row, SequenceValues& values, ErrorState& errors) {
  for (int column = 1; column <= kLabelColumns; ++column) {
    StoreNumber(values.columnIndex, column);
    StoreNumber(values.rowIndex, row);
    StoreText(values.label, LabelText(row, column, errors));
    PutCell(worksheet, values, values.label, errors);
  }

  StoreNumber(values.columnIndex, kNumberColumn);
  long double rowNumber = row;
  StoreNumber(values.number, rowNumber / kDivisor + rowNumber);
  PutCell(worksheet, values, values.number, errors);

  StoreNumber(values.columnIndex, kAmountColumn);
  int32_t amount = RandomInRange(kLowestAmount, kHighestAmount);
  StoreText(values.amountText, FormatNumber(amount, TextFromConstant(kAmountMask, errors), errors));
  PutCell(worksheet, values, values.amountText, errors);
}

}  // namespace

extern "C" int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ErrorState errors;
  // Kept to the end: neither this routine nor shutdown releases them, and
  // CoUninitialize closes what they still hold.
  DispatchRef application;
  DispatchRef workbook;
  DispatchRef worksheet;
  SequenceValues values;
  std::memset(&values, 0, sizeof values);

  GetRunningObject(application, TextFromConstant(kProgId, errors), IID_IDispatch);
  if (HoldsObject(application) == 0) {
    CreateServerObject(application, TextFromConstant(kProgId, errors), IID_IDispatch);
    if (HoldsObject(application) == 0) return 0;
  }

  StoreNumber(values.visible, 1);
  InvokeMember(application.Get(), kVisible, DISPATCH_PROPERTYPUT, nullptr, 0, &values.visible, errors);

  // Nothing empties the result holder between the two Add calls: when the
  // second fails, the worksheet is the workbook.
  CallMemberOf(application.Get(), kWorkbooks, kAdd, DISPATCH_METHOD, nullptr, 0, &values.resultHolder, errors);
  AssignObjectFromValue(workbook, values.resultHolder, IID_IDispatch);
  CallMemberOf(workbook.Get(), kWorksheets, kAdd, DISPATCH_METHOD, nullptr, 0, &values.resultHolder, errors);
  AssignObjectFromValue(worksheet, values.resultHolder, IID_IDispatch);

  for (int row = 1; row <= kRowCount; ++row) FillRow(worksheet.Get(), row, values, errors);

  InvokeMember(worksheet.Get(), kPrintPreview, DISPATCH_METHOD, nullptr, 0, nullptr, errors);
  StoreText(values.fileName, TextFromConstant(kFileName, errors));
  MemberArgument saveAsArguments[] = {{0, values.fileName}};
  InvokeMember(worksheet.Get(), kSaveAs, DISPATCH_METHOD, saveAsArguments, 1, nullptr, errors);

  CallMemberOf(application.Get(), kActiveWindow, kClose, DISPATCH_METHOD, nullptr, 0, nullptr, errors);
  InvokeMember(application.Get(), kQuit, DISPATCH_METHOD, nullptr, 0, nullptr, errors);
  return 0;
}
