// The dispatch identifiers of the object model, as the application's type
// library numbers them: the one place a member's DISPID is written. A name
// has the same DISPID on every object that has a member of that name
// (Name is 0x6E on the Application, a Workbook and a Worksheet alike), so
// each name is here once and every member table takes its ids from here.
#pragma once

#include "platform.h"

namespace model {

// What every object that has such a member answers.
inline constexpr DISPID kDefaultMember = DISPID_VALUE;
// A negative id that COM reserves: a client's For Each asks for the enumerator by this number, not
// by a name.
inline constexpr DISPID kNewEnum = DISPID_NEWENUM;

namespace dispid {

// Clients built against a type library send these numbers straight to Invoke without asking
// GetIDsOfNames, so a changed value breaks them even though the name still resolves. The
// conversation trace writes ids in decimal: this one shows as 304.
inline constexpr DISPID kActivate = 0x130;
inline constexpr DISPID kActiveCell = 0x131;
inline constexpr DISPID kActiveSheet = 0x133;
inline constexpr DISPID kActiveWindow = 0x2F7;
inline constexpr DISPID kActiveWorkbook = 0x134;
inline constexpr DISPID kAdd = 0xB5;
inline constexpr DISPID kAddress = 0xEC;
inline constexpr DISPID kApplication = 0x94;
inline constexpr DISPID kAutoFilter = 0x319;
// An id cannot be worked out from its neighbours: AutoFilterMode, AutoFilter and ShowAllData run
// 0x318, 0x319, 0x31A, but FilterMode is 0x320.
inline constexpr DISPID kAutoFilterMode = 0x318;
inline constexpr DISPID kAutoFit = 0xED;
inline constexpr DISPID kBold = 0x60;
inline constexpr DISPID kBorders = 0x1B3;
// The page margins are numbered left, right, top, bottom, from 0x3E7 to 0x3EA; the header and
// footer margins lie apart, at 0x3F8 and 0x3F7.
inline constexpr DISPID kBottomMargin = 0x3EA;
inline constexpr DISPID kCalculate = 0x117;
inline constexpr DISPID kCalculation = 0x13C;
inline constexpr DISPID kCaption = 0x8B;
inline constexpr DISPID kCells = 0xEE;
inline constexpr DISPID kCentimetersToPoints = 0x43E;
// In each footer and header pair the footer has the lower number: 0x3F2 and 0x3F3 here, 0x3F9 and
// 0x3FA on the left, 0x401 and 0x402 on the right.
inline constexpr DISPID kCenterFooter = 0x3F2;
inline constexpr DISPID kCenterHeader = 0x3F3;
inline constexpr DISPID kCenterHorizontally = 0x3ED;
inline constexpr DISPID kCenterVertically = 0x3EE;
inline constexpr DISPID kCircularReference = 0x42D;
inline constexpr DISPID kClear = 0x6F;
// The numbers run against the order of the names here: ClearFormats is 0x70 and ClearContents
// 0x71. Swapped, a call to clear formats would reach the member that clears contents.
inline constexpr DISPID kClearContents = 0x71;
inline constexpr DISPID kClearFormats = 0x70;
inline constexpr DISPID kClose = 0x115;
// The id does not say whose colour is meant; the object that receives the call decides that.
inline constexpr DISPID kColor = 0x63;
inline constexpr DISPID kColorIndex = 0x61;
// Singular and plural are different members one number apart, as with Row (0x101) and Rows
// (0x102), so a slip of one still gives a valid id.
inline constexpr DISPID kColumn = 0xF0;
inline constexpr DISPID kColumns = 0xF1;
inline constexpr DISPID kColumnWidth = 0xF2;
inline constexpr DISPID kCount = 0x76;
inline constexpr DISPID kCreator = 0x95;
inline constexpr DISPID kCurrentRegion = 0x18C;
inline constexpr DISPID kDefaultFilePath = 0x40E;
inline constexpr DISPID kDelete = 0x75;
inline constexpr DISPID kDisplayAlerts = 0x157;
inline constexpr DISPID kDisplayGridlines = 0x285;
inline constexpr DISPID kEnableEvents = 0x4BC;
inline constexpr DISPID kEnd = 0x1F4;
inline constexpr DISPID kEntireColumn = 0xF6;
inline constexpr DISPID kEntireRow = 0xF7;
inline constexpr DISPID kExportAsFixedFormat = 0x9BD;
inline constexpr DISPID kFilterMode = 0x320;
inline constexpr DISPID kFitToPagesTall = 0x3F5;
inline constexpr DISPID kFitToPagesWide = 0x3F6;
inline constexpr DISPID kFont = 0x92;
inline constexpr DISPID kFooterMargin = 0x3F7;
inline constexpr DISPID kFormula = 0x105;
inline constexpr DISPID kFormulaR1C1 = 0x108;
inline constexpr DISPID kFreezePanes = 0x28A;
inline constexpr DISPID kFullName = 0x121;
inline constexpr DISPID kGetOpenFilename = 0x433;
inline constexpr DISPID kGetSaveAsFilename = 0x434;
inline constexpr DISPID kHasFormula = 0x10A;
inline constexpr DISPID kHeaderMargin = 0x3F8;
inline constexpr DISPID kHeight = 0x7B;
inline constexpr DISPID kHorizontalAlignment = 0x88;
inline constexpr DISPID kInchesToPoints = 0x43F;
inline constexpr DISPID kIndex = 0x1E6;
inline constexpr DISPID kInteractive = 0x169;
inline constexpr DISPID kInterior = 0x81;
inline constexpr DISPID kItalic = 0x65;
// Separate from kDefaultMember: a call that names no member arrives with id 0, not with 0xAA.
inline constexpr DISPID kItem = 0xAA;
inline constexpr DISPID kLeft = 0x7F;
inline constexpr DISPID kLeftFooter = 0x3F9;
inline constexpr DISPID kLeftHeader = 0x3FA;
inline constexpr DISPID kLeftMargin = 0x3E7;
inline constexpr DISPID kLineStyle = 0x77;
// UnMerge is the next number, 0x235, though the order by name puts it far below.
inline constexpr DISPID kMerge = 0x234;
inline constexpr DISPID kMergeArea = 0x569;
inline constexpr DISPID kMergeCells = 0xD0;
inline constexpr DISPID kName = 0x6E;
inline constexpr DISPID kNumberFormat = 0xC1;
inline constexpr DISPID kOffset = 0xFE;
inline constexpr DISPID kOpen = 0x2AA;
inline constexpr DISPID kOrientation = 0x86;
inline constexpr DISPID kPageSetup = 0x3E6;
inline constexpr DISPID kPaperSize = 0x3EF;
inline constexpr DISPID kParent = 0x96;
inline constexpr DISPID kPath = 0x123;
inline constexpr DISPID kPattern = 0x5F;
inline constexpr DISPID kPrintGridlines = 0x3EC;
inline constexpr DISPID kPrintOut = 0x389;
inline constexpr DISPID kPrintPreview = 0x119;
// Consecutive with PrintTitleRows despite the different look: 0x3FF plus one is 0x400.
inline constexpr DISPID kPrintTitleColumns = 0x3FF;
inline constexpr DISPID kPrintTitleRows = 0x400;
inline constexpr DISPID kQuit = 0x12E;
inline constexpr DISPID kRange = 0xC5;
inline constexpr DISPID kResize = 0x100;
inline constexpr DISPID kRightFooter = 0x401;
inline constexpr DISPID kRightHeader = 0x402;
inline constexpr DISPID kRightMargin = 0x3E8;
inline constexpr DISPID kRow = 0x101;
inline constexpr DISPID kRowHeight = 0x110;
inline constexpr DISPID kRows = 0x102;
inline constexpr DISPID kRun = 0x103;
inline constexpr DISPID kSave = 0x11B;
inline constexpr DISPID kSaveAs = 0x11C;
// Not next to Save and SaveAs, which are 0x11B and 0x11C.
inline constexpr DISPID kSaved = 0x12A;
inline constexpr DISPID kShowAllData = 0x31A;
inline constexpr DISPID kScreenUpdating = 0x17E;
inline constexpr DISPID kSelect = 0xEB;
inline constexpr DISPID kSelection = 0x93;
inline constexpr DISPID kSheets = 0x1E5;
inline constexpr DISPID kSheetsInNewWorkbook = 0x3E1;
inline constexpr DISPID kSize = 0x68;
inline constexpr DISPID kSplitColumn = 0x28E;
inline constexpr DISPID kSplitRow = 0x290;
inline constexpr DISPID kStatusBar = 0x182;
inline constexpr DISPID kText = 0x8A;
inline constexpr DISPID kTop = 0x7E;
inline constexpr DISPID kTopMargin = 0x3E9;
inline constexpr DISPID kUnderline = 0x6A;
inline constexpr DISPID kUnMerge = 0x235;
inline constexpr DISPID kUsedRange = 0x19C;
inline constexpr DISPID kUserControl = 0x4BA;
// Despite the name this is not DISPID_VALUE, which is 0 and stands above as kDefaultMember. Value2
// has an id of its own too, so a client's choice between the two reaches the server as different
// numbers.
inline constexpr DISPID kValue = 0x6;
inline constexpr DISPID kValue2 = 0x56C;
inline constexpr DISPID kVersion = 0x188;
inline constexpr DISPID kVerticalAlignment = 0x89;
inline constexpr DISPID kVisible = 0x22E;
inline constexpr DISPID kWeight = 0x78;
inline constexpr DISPID kWidth = 0x7A;
inline constexpr DISPID kWindows = 0x1AE;
inline constexpr DISPID kWorkbooks = 0x23C;
inline constexpr DISPID kWorksheetFunction = 0x5A0;
inline constexpr DISPID kWorksheets = 0x1EE;
inline constexpr DISPID kWrapText = 0x114;
// A new name needs a number not used above; as the list goes by name, a duplicate would not stand
// out, and the compiler accepts two constants of equal value.
inline constexpr DISPID kZoom = 0x297;

}  // namespace dispid
}  // namespace model
