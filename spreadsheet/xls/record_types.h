// The type numbers of the BIFF8 records, one name per record, spelt as the format's own record
// list spells them. Every record the writer makes, and the ones a reader meets in files of other
// writers, is named here and nowhere else.
#pragma once

#include <cstdint>

namespace xls {

enum class RecordType : std::uint16_t {
  // Cells
  kBlank = 0x0201,
  kBoolErr = 0x0205,
  kFormula = 0x0006,
  kLabel = 0x0204,
  kLabelSst = 0x00FD,
  kMulBlank = 0x00BE,
  kMulRk = 0x00BD,
  kNumber = 0x0203,
  kRK = 0x027E,
  kRString = 0x00D6,
  kString = 0x0207,
  // Cell table
  kDBCell = 0x00D7,
  kDimensions = 0x0200,
  kIndex = 0x020B,
  kRow = 0x0208,
  // Substreams and continuation
  kBOF = 0x0809,
  kContinue = 0x003C,
  kEOF = 0x000A,
  // Workbook globals
  kBackup = 0x0040,
  kBookBool = 0x00DA,
  kBoundSheet8 = 0x0085,
  kCalcPrecision = 0x000E,
  kCodePage = 0x0042,
  kCountry = 0x008C,
  kDate1904 = 0x0022,
  kDSF = 0x0161,
  kExternSheet = 0x0017,
  kExtSST = 0x00FF,
  kFilePass = 0x002F,
  kFont = 0x0031,
  kFormat = 0x041E,
  kHideObj = 0x008D,
  kInterfaceEnd = 0x00E2,
  kInterfaceHdr = 0x00E1,
  kLbl = 0x0018,
  kMms = 0x00C1,
  kPalette = 0x0092,
  kPassword = 0x0013,
  kProt4Rev = 0x01AF,
  kProt4RevPass = 0x01BC,
  kProtect = 0x0012,
  kRefreshAll = 0x01B7,
  kRRTabId = 0x013D,
  kSST = 0x00FC,
  kStyle = 0x0293,
  kSupBook = 0x01AE,
  kUsesELFs = 0x0160,
  kWindow1 = 0x003D,
  kWinProtect = 0x0019,
  kWriteAccess = 0x005C,
  kXF = 0x00E0,
  // Sheet settings
  kCalcCount = 0x000C,
  kCalcDelta = 0x0010,
  kCalcIter = 0x0011,
  kCalcMode = 0x000D,
  kCalcRefMode = 0x000F,
  kCalcSaveRecalc = 0x005F,
  kAutoFilterInfo = 0x009D,
  kAutoFilter = 0x009E,
  kFilterMode = 0x009B,
  kColInfo = 0x007D,
  kDefaultRowHeight = 0x0225,
  kDefColWidth = 0x0055,
  kGridSet = 0x0082,
  kGuts = 0x0080,
  kMergeCells = 0x00E5,
  kPrintGrid = 0x002B,
  kPrintRowCol = 0x002A,
  kWsBool = 0x0081,
  // Page setup
  kBottomMargin = 0x0029,
  kFooter = 0x0015,
  kHCenter = 0x0083,
  kHeader = 0x0014,
  kHorizontalPageBreaks = 0x001B,
  kLeftMargin = 0x0026,
  kRightMargin = 0x0027,
  kSetup = 0x00A1,
  kTopMargin = 0x0028,
  kVCenter = 0x0084,
  kVerticalPageBreaks = 0x001A,
  // Sheet view
  kPane = 0x0041,
  kScl = 0x00A0,
  kSelection = 0x001D,
  kWindow2 = 0x023E,
};

}  // namespace xls
