#include "workbook_stream_reader.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cell_name.h"
#include "file_styles.h"
#include "little_endian.h"
#include "read_failure.h"
#include "record_cursor.h"
#include "record_types.h"
#include "sheet_layout_reader.h"
#include "xls/numbered_formats.h"
#include "xls/sheet_names.h"
#include "xls/utf8_text.h"

namespace xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;
constexpr std::uint8_t kWorksheetSheetType = 0;  // BOUNDSHEET's dt; macro sheets, charts and modules differ
constexpr std::uint16_t kMaxColumn = 255;

// BOUNDSHEET: where the sheet's substream begins, visibility, sheet type, name.
struct SheetEntry {
  std::uint32_t position;
  std::uint8_t type;
  std::u16string name;
};

// EXTERNSHEET's XTI: a SUPBOOK and the first and last sheet of that book.
struct SheetReference {
  std::uint16_t book;
  std::uint16_t first, last;
};

struct Globals {
  std::vector<SheetEntry> sheets;
  std::vector<std::u16string> strings;  // the shared string table
  std::vector<CellFormat> formats;      // the format of each XF
  std::vector<bool> ownBooks;           // of each SUPBOOK, whether it is this workbook's own
  std::vector<SheetReference> references;
  PrintTitlesReader printTitles;
};

// BOF: version (BIFF8 only) and the kind of substream.
std::uint16_t ReadBof(RecordCursor& records) {
  if (!records.Next() || records.type() != RecordType::kBOF) ThrowDamaged("a substream does not begin with BOF");
  FieldReader fields(records.data(), RecordType::kBOF);
  if (fields.U16() != kBiff8) {
    throw ReadFailure{OpenError::kUnsupported, "it is a workbook of Excel 5.0/95 or older, which this server does not open"};
  }
  return fields.U16();
}

// BOUNDSHEET: stream position, hidden state, sheet type, name (8-bit count, option byte, characters).
SheetEntry ReadBoundSheet(Bytes data) {
  FieldReader fields(data, RecordType::kBoundSheet8);
  SheetEntry entry{fields.U32(), 0, {}};
  fields.U8();
  entry.type = fields.U8();
  entry.name = fields.ShortString();
  return entry;
}

// SST: total and distinct counts, then each distinct string: count, options (wide, rich text,
// phonetic data), run count, phonetic size, characters, runs, phonetic data.
std::vector<std::u16string> ReadSharedStrings(RecordCursor& records, std::size_t stream_size) {
  ContinuedReader reader(records);
  reader.U32();
  std::uint32_t distinct = reader.U32();
  std::vector<std::u16string> strings;
  strings.reserve(std::min<std::size_t>(distinct, stream_size / 3));  // a string takes 3 bytes at least
  while (strings.size() < distinct && !reader.AtEnd()) {
    std::size_t count = reader.U16();
    std::uint8_t options = reader.U8();
    std::size_t runs = options & 0x08 ? reader.U16() : 0;
    std::size_t phonetic = options & 0x04 ? reader.U32() : 0;
    std::u16string& text = strings.emplace_back();
    reader.Characters(count, options & 0x01, text);
    reader.Skip(4 * runs);
    reader.Skip(phonetic);
  }
  return strings;
}

// SUPBOOK: a count of sheets, then 0x0401 for the workbook's own, another mark for add-ins and
// references to other files by name.
bool IsOwnBook(Bytes data) {
  FieldReader fields(data, RecordType::kSupBook);
  fields.U16();
  return fields.U16() == 0x0401 && fields.left() == 0;
}

// EXTERNSHEET: a count of XTIs, each the SUPBOOK and the sheets it names.
std::vector<SheetReference> ReadExternSheet(RecordCursor& records) {
  ContinuedReader reader(records);
  std::size_t count = reader.U16();
  std::vector<SheetReference> references;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t book = reader.U16();
    std::uint16_t first = reader.U16();
    references.push_back({book, first, reader.U16()});
  }
  return references;
}

Globals ReadGlobals(RecordCursor& records, std::size_t stream_size) {
  if (ReadBof(records) != kGlobalsSubstream) ThrowDamaged("the workbook stream does not begin with the workbook globals");
  Globals globals;
  FileStyles styles;
  while (records.Next()) {
    switch (records.type()) {
      case RecordType::kEOF:
        globals.formats = styles.Formats();
        return globals;
      case RecordType::kFilePass:
        throw ReadFailure{OpenError::kUnsupported, "the workbook is encrypted with a password, which this server does not open"};
      case RecordType::kBoundSheet8:
        globals.sheets.push_back(ReadBoundSheet(records.data()));
        break;
      case RecordType::kSST:
        globals.strings = ReadSharedStrings(records, stream_size);
        break;
      case RecordType::kSupBook:
        globals.ownBooks.push_back(IsOwnBook(records.data()));
        break;
      case RecordType::kExternSheet:
        globals.references = ReadExternSheet(records);
        break;
      case RecordType::kLbl:
        globals.printTitles.Read(records.data());
        break;
      case RecordType::kFont:
        styles.ReadFont(records.data());
        break;
      case RecordType::kFormat:
        styles.ReadFormat(records);
        break;
      case RecordType::kXF:
        styles.ReadXf(records.data());
        break;
      case RecordType::kPalette:
        styles.ReadPalette(records.data());
        break;
      default:
        break;
    }
  }
  ThrowDamaged("the workbook globals have no EOF");
}

// An RK number: a 30-bit integer or the top 30 bits of a double, perhaps divided by 100.
double RkValue(std::uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    std::uint8_t bits[8] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) bits[4 + i] = static_cast<std::uint8_t>((rk & 0xFFFFFFFC) >> (8 * i));
    value = LoadF64(bits);
  }
  return rk & 0x01 ? value / 100 : value;
}

// One worksheet's cells, record by record.
class SheetReader {
 public:
  SheetReader(const Globals& globals, SheetData& sheet)
      : strings_(globals.strings), sheet_(sheet), formats_(globals.formats, sheet.formats), layout_(sheet.layout) {}

  void Read(RecordCursor& records) {
    if (ReadBof(records) != kWorksheetSubstream) Fail("its substream is not a worksheet's");
    int depth = 1;  // charts embedded in the sheet come as substreams of their own
    while (records.Next()) {
      if (records.type() == RecordType::kBOF) {
        ++depth;
      } else if (records.type() == RecordType::kEOF) {
        if (--depth == 0) return;
      } else if (depth == 1) {
        ReadRecord(records);
      }
    }
    Fail("its substream has no EOF");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { ThrowDamaged("sheet '" + Utf8FromUtf16(sheet_.name) + "': " + what); }

  // Every cell record begins with row, column and the number of the cell's XF.
  CellRef ReadCellRef(FieldReader& fields) {
    std::uint16_t row = fields.U16();
    std::uint16_t column = fields.U16();
    if (column > kMaxColumn) Fail("a cell lies beyond column IV");
    CellRef at{row, static_cast<std::uint8_t>(column)};
    Format(at, fields.U16());
    return at;
  }

  // A cell naming an XF the file lacks keeps the default format, so that files of writers that
  // list no XF at all still open.
  void Format(CellRef at, std::uint16_t xf) {
    if (!formats_.Assign(at, xf)) {
      throw ReadFailure{OpenError::kTooBig, "sheet '" + Utf8FromUtf16(sheet_.name) + "' has more than " +
                                                std::to_string(SheetFormats::kMaxFormats) + " distinct cell formats"};
    }
  }

  void Put(CellRef at, CellValue value) {
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
      Fail("cell " + CellName(at) + " holds a number that is not finite");
    }
    if (const auto* text = std::get_if<std::u16string>(&value); text && text->size() > kMaxTextUnits) {
      Fail("cell " + CellName(at) + " holds a text of more than 32767 characters");
    }
    sheet_.cells.insert_or_assign(sheet_.cells.end(), at, std::move(value));
  }

  void ReadRecord(RecordCursor& records) {
    FieldReader fields(records.data(), records.type());
    switch (records.type()) {
      case RecordType::kNumber: {  // cell, value
        CellRef at = ReadCellRef(fields);
        Put(at, fields.F64());
        break;
      }
      case RecordType::kRK: {  // cell, RK number
        CellRef at = ReadCellRef(fields);
        Put(at, RkValue(fields.U32()));
        break;
      }
      case RecordType::kMulRk:
        ReadRun(fields, 6, "MULRK", [&](CellRef at) { Put(at, RkValue(fields.U32())); });
        break;
      case RecordType::kBlank:  // cell: a format without a value
        ReadCellRef(fields);
        break;
      case RecordType::kMulBlank:
        ReadRun(fields, 2, "MULBLANK", [](CellRef) {});
        break;
      case RecordType::kLabel:    // cell, XLUnicodeString
      case RecordType::kRString:  // the same, then formatting runs
        ReadLabel(records, ReadCellRef(fields));
        break;
      case RecordType::kLabelSst: {  // cell, index into the shared string table
        CellRef at = ReadCellRef(fields);
        std::uint32_t index = fields.U32();
        if (index >= strings_.size()) Fail("cell " + CellName(at) + " refers to a shared string that does not exist");
        Put(at, strings_[index]);
        break;
      }
      case RecordType::kBoolErr: {  // cell, value, whether it is an error
        CellRef at = ReadCellRef(fields);
        std::uint8_t value = fields.U8();
        if (fields.U8() == 0) Put(at, value != 0);
        else Put(at, ErrorOfCode(at, value));
        break;
      }
      case RecordType::kRow:
        ReadRowHeight(fields);
        break;
      case RecordType::kFormula:
        ReadFormula(fields);
        break;
      case RecordType::kString:
        if (string_result_) {
          ContinuedReader reader(records);
          Put(*string_result_, reader.UnicodeString());
          string_result_.reset();
        }
        break;
      default:
        layout_.Read(records);
        break;
    }
  }

  // ROW: row, first and last column, height in twips (15 bits), reserved, unused, flags. A row
  // keeps a height set by hand (fUnsynced) or other than the standard one, a hidden row
  // (fDyZero) a height of 0.
  void ReadRowHeight(FieldReader& fields) {
    std::uint16_t row = fields.U16();
    fields.U16();
    fields.U16();
    double points = (fields.U16() & 0x7FFF) / 20.0;
    fields.U16();
    fields.U16();
    std::uint16_t flags = fields.U16();
    bool hidden = flags & 0x0020, custom = flags & 0x0040;
    if (hidden) sheet_.layout.rowHeights[row] = {0, true};
    else if (custom || points != kStandardRowHeight) sheet_.layout.rowHeights[row] = {points, custom};
  }

  // MULRK and MULBLANK: row, first column, for each cell its XF and `size` - 2 bytes that
  // `read` takes, last column.
  template <typename Read>
  void ReadRun(FieldReader& fields, std::size_t size, const char* record, Read read) {
    std::uint16_t row = fields.U16();
    std::uint16_t first = fields.U16();
    std::size_t cells = fields.left() >= 2 ? (fields.left() - 2) / size : 0;
    if (cells == 0 || first + cells - 1 > kMaxColumn) Fail(std::string("a ") + record + " record does not fit the sheet");
    for (std::size_t i = 0; i < cells; ++i) {
      CellRef at{row, static_cast<std::uint8_t>(first + i)};
      Format(at, fields.U16());
      read(at);
    }
    if (fields.U16() != first + cells - 1 || fields.left() != 0) {
      Fail(std::string("a ") + record + " record's last column does not match its cells");
    }
  }

  CellError ErrorOfCode(CellRef at, std::uint8_t code) {
    auto error = CellErrorOfCode(code);
    if (!error) Fail("cell " + CellName(at) + " holds an error value of no known kind");
    return *error;
  }

  void ReadLabel(RecordCursor& records, CellRef at) {
    ContinuedReader reader(records);
    reader.Skip(6);
    Put(at, reader.UnicodeString());
  }

  // FORMULA: cell, cached result, options (bit 0: calculated always), cache id, the formula's
  // length and tokens. A result whose top 16 bits are 0xFFFF is no number: its first byte says
  // text (in the STRING record that follows), boolean, error or empty text.
  void ReadFormula(FieldReader& fields) {
    CellRef at = ReadCellRef(fields);
    Bytes result = fields.Take(8);
    std::uint16_t options = fields.U16();
    fields.U32();
    Bytes tokens = fields.Take(fields.U16());
    if (tokens.size() <= kMaxFormulaTokens) {
      sheet_.formulas.insert_or_assign(sheet_.formulas.end(), at,
                                       CellFormula{{}, {tokens.begin(), tokens.end()}, (options & 0x0001) != 0});
    }
    string_result_.reset();
    if (LoadU16(result.data() + 6) != 0xFFFF) return Put(at, LoadF64(result.data()));
    switch (result[0]) {
      case 0:
        string_result_ = at;
        return Put(at, std::u16string());
      case 1:
        return Put(at, result[2] != 0);
      case 2:
        return Put(at, ErrorOfCode(at, result[2]));
      case 3:
        return Put(at, std::u16string());
      default:
        Fail("cell " + CellName(at) + " has a formula result of no known kind");
    }
  }

  const std::vector<std::u16string>& strings_;
  SheetData& sheet_;
  NumberedFormats formats_;
  SheetLayoutReader layout_;
  std::optional<CellRef> string_result_;  // the formula whose text comes in the next STRING
};

// The worksheet each EXTERNSHEET entry names by its place among the worksheets, for an entry
// of one sheet of the workbook's own book.
std::vector<std::optional<std::size_t>> WorksheetsReferenced(const Globals& globals) {
  std::vector<std::optional<std::size_t>> places(globals.sheets.size());
  std::size_t worksheets = 0;
  for (std::size_t i = 0; i < globals.sheets.size(); ++i)
    if (globals.sheets[i].type == kWorksheetSheetType) places[i] = worksheets++;
  std::vector<std::optional<std::size_t>> referenced;
  for (const SheetReference& reference : globals.references) {
    bool own = reference.book < globals.ownBooks.size() && globals.ownBooks[reference.book];
    bool one = reference.first == reference.last && reference.first < places.size();
    referenced.push_back(own && one ? places[reference.first] : std::nullopt);
  }
  return referenced;
}

}  // namespace

void ReadWorkbookStream(std::span<const std::uint8_t> stream, WorkbookData& workbook) {
  RecordCursor records(stream);
  Globals globals = ReadGlobals(records, stream.size());
  for (std::size_t place = 0; place < globals.sheets.size(); ++place) {
    const SheetEntry& entry = globals.sheets[place];
    if (entry.type != kWorksheetSheetType) continue;
    if (entry.position >= stream.size()) ThrowDamaged("a sheet's substream lies beyond the end of the workbook stream");
    SheetData& sheet = workbook.sheets.emplace_back();
    sheet.name = entry.name;
    RecordCursor sheet_records(stream, entry.position);
    SheetReader(globals, sheet).Read(sheet_records);
    globals.printTitles.Apply(place, sheet.layout.pageSetup);
  }
  if (workbook.sheets.empty()) throw ReadFailure{OpenError::kUnsupported, "the workbook has no worksheet"};
  workbook.externalSheets = WorksheetsReferenced(globals);
  WorkbookView view = WorkbookView::Of(workbook);
  for (std::size_t i = 0; i < view.sheets.size(); ++i) {
    if (auto violation = FindSheetNameViolation(view, i)) ThrowDamaged(*violation);
  }
}

}  // namespace xls
