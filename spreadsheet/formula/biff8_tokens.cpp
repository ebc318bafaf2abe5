/*
 * Turns formula trees into BIFF8 tokens and stores them with each formula cell. Encoder walks a
 * tree depth first and writes operands before the operator or function that uses them, the order a
 * stack reader needs. A flag passed down the walk says whether a reference should stay one or give
 * its value. StoreFileTokens runs this for every formula on the given sheets, whose order supplies
 * the sheet numbers written into references.
 */
#include "formula/biff8_tokens.h"

#include <cstring>
#include <map>

#include "formula/file_functions.h"
#include "ptg_tokens.h"

namespace formula {
namespace {

class Encoder {
 public:
  Encoder(int hostRow, int hostColumn, const SheetIndexOf& sheetIndex)
      : hostRow_(hostRow), hostColumn_(hostColumn), sheetIndex_(sheetIndex) {}

  // Inside a function's arguments references stay references; elsewhere they give values.
  void Encode(const Expression& e, bool asReference) {
    switch (e.kind) {
      case Expression::Kind::kNumber: Number(e.number); break;
      case Expression::Kind::kText: Text(e.text); break;
      case Expression::Kind::kBoolean: U8(kBool), U8(e.boolean ? 1 : 0); break;
      case Expression::Kind::kError: Error(e.error); break;
      case Expression::Kind::kName: Error(xls::CellError::kName); break;
      case Expression::Kind::kMissing: U8(kMissArg); break;
      case Expression::Kind::kReference: Reference(e.reference, asReference); break;
      // The mark follows its operand and changes no value; it only records that parentheses were
      // there. The flag passes through, so a reference in parentheses keeps its class.
      case Expression::Kind::kParentheses: Encode(e.operands[0], asReference), U8(kParen); break;
      case Expression::Kind::kFunction: Function(e); break;
      case Expression::Kind::kOperator: Operation(e); break;
    }
  }

  std::vector<std::uint8_t> out;

 private:
  void U8(std::uint8_t v) { out.push_back(v); }
  // Low byte first: 0x1234 is written as 34 12.
  void U16(std::uint16_t v) { U8(static_cast<std::uint8_t>(v)), U8(static_cast<std::uint8_t>(v >> 8)); }
  void Error(xls::CellError error) { U8(kErr), U8(static_cast<std::uint8_t>(error)); }

  void Number(double value) {
    // The range is tested before the cast, since casting a double outside it is undefined. 3.5
    // becomes 3, differs, and is written as a full double; NaN fails the first comparison.
    if (value >= 0 && value <= 65535 && value == static_cast<std::uint16_t>(value)) {
      U8(kInt), U16(static_cast<std::uint16_t>(value));
      return;
    }
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    U8(kNum);
    out.insert(out.end(), bytes, bytes + 8);
  }

  // A text of at most 255 units, 16-bit.
  void Text(const std::u16string& text) {
    // The length has to fit in one byte, so a longer text is cut. The 1 after it says that each
    // unit takes two bytes.
    std::size_t units = std::min<std::size_t>(text.size(), 255);
    U8(kStr), U8(static_cast<std::uint8_t>(units)), U8(1);
    for (std::size_t i = 0; i < units; ++i) U16(text[i]);
  }

  // A row or column with its relative flag in the column word.
  void Corner(const Coordinate& row, const Coordinate& column, bool& outside) {
    // Relative coordinates are resolved against the host cell first. Column 2, relative, with an
    // absolute row gives the column word 0x4002.
    int r = row.At(hostRow_), c = column.At(hostColumn_);
    // Keeps a true set by the earlier corner. The words are still stored, but the caller drops
    // them when either corner is outside.
    outside = outside || r < 0 || r >= kSheetRows || c < 0 || c >= kSheetColumns;
    rows_.push_back(static_cast<std::uint16_t>(r));
    columns_.push_back(static_cast<std::uint16_t>((c & 0x3FFF) | (column.absolute ? 0 : 0x4000) |
                                                  (row.absolute ? 0 : 0x8000)));
  }

  void Reference(const AreaReference& r, bool asReference) {
    std::optional<int> sheet;
    bool area = r.shape != AreaReference::Shape::kCell;
    if (r.sheet && !r.sheetDeleted) sheet = sheetIndex_(*r.sheet);
    if (r.sheetDeleted || (r.sheet && !sheet)) {
      // A reference to no sheet: an invalid reference, its cells unused, which gives #REF!.
      U8(static_cast<std::uint8_t>((area ? kAreaErr : kRefErr) + (asReference ? 0 : kValueClass)));
      // The filler keeps the token at its full length, four words for an area and two for a cell,
      // so a reader finds the next token.
      for (int unused = area ? 4 : 2; unused > 0; --unused) U16(0);
      return;
    }
    Coordinate firstRow = r.firstRow, lastRow = r.lastRow, firstColumn = r.firstColumn, lastColumn = r.lastColumn;
    // Whole columns and rows get fixed absolute bounds, so the host's position cannot push them
    // off the sheet.
    if (r.shape == AreaReference::Shape::kColumns) firstRow = {0, true}, lastRow = {kSheetRows - 1, true};
    if (r.shape == AreaReference::Shape::kRows) firstColumn = {0, true}, lastColumn = {kSheetColumns - 1, true};
    bool outside = false;
    rows_.clear(), columns_.clear();
    Corner(firstRow, firstColumn, outside);
    if (area) Corner(lastRow, lastColumn, outside);
    // Checked before anything is written, so no half-finished reference precedes the error.
    if (outside) return Error(xls::CellError::kRef);
    std::uint8_t type = area ? (sheet ? kArea3d : kArea) : (sheet ? kRef3d : kRef);
    // The class depends on use: A1 in SUM(A1) stays a reference, while in A1+1 it gets the value
    // class.
    U8(static_cast<std::uint8_t>(type + (asReference ? 0 : kValueClass)));
    if (sheet) U16(static_cast<std::uint16_t>(*sheet));
    if (area) {
      // Both rows come before both columns, not corner by corner.
      U16(rows_[0]), U16(rows_[1]), U16(columns_[0]), U16(columns_[1]);
    } else {
      U16(rows_[0]), U16(columns_[0]);
    }
  }

  void Call(std::u16string_view name, int arguments) {
    // Dereferenced without a check, so the name must be in the file's table. Function makes sure
    // of that before calling; the other callers pass fixed names.
    const FileFunction& function = *FileFunctionNamed(name);
    if (function.fixedArguments == kVariableArguments) {
      U8(kFuncVar + kValueClass), U8(static_cast<std::uint8_t>(arguments)), U16(function.number);
    } else {
      // No argument count is written here, because a reader takes it from the function's number.
      U8(kFunc + kValueClass), U16(function.number);
    }
  }

  void Function(const Expression& e) {
    // Written as IF(ISERROR(a),b,a), using functions the format has. The first operand is encoded
    // twice, so each IFERROR nested inside it doubles its tokens again.
    if (e.text == u"IFERROR") {
      Encode(e.operands[0], true);
      Call(u"ISERROR", 1);
      Encode(e.operands[1], true);
      Encode(e.operands[0], true);
      Call(u"IF", 3);
      return;
    }
    // A function the file format lacks, or one called with a count of arguments it never takes,
    // is the #NAME? it gives.
    const FileFunction* function = FileFunctionNamed(e.text);
    int arguments = static_cast<int>(e.operands.size());
    if (function == nullptr || (function->fixedArguments != kVariableArguments && function->fixedArguments != arguments))
      return Error(xls::CellError::kName);
    for (const Expression& operand : e.operands) Encode(operand, true);
    Call(e.text, arguments);
  }

  void Operation(const Expression& e) {
    // Intersection and union combine areas, so their operands must stay references; the other
    // operators work on values.
    bool references = e.op == Operator::kIntersection || e.op == Operator::kUnion;
    for (const Expression& operand : e.operands) Encode(operand, references);
    static const std::map<Operator, std::uint8_t> kTokens = {
        {Operator::kIntersection, kIsect}, {Operator::kUnion, kUnion},   {Operator::kNegate, kUminus},
        {Operator::kPlus, kUplus},         {Operator::kPercent, kPercent}, {Operator::kPower, kPower},
        {Operator::kMultiply, kMul},       {Operator::kDivide, kDiv},     {Operator::kAdd, kAdd},
        {Operator::kSubtract, kSub},       {Operator::kConcatenate, kConcat}, {Operator::kEqual, kEq},
        {Operator::kNotEqual, kNe},        {Operator::kLess, kLt},        {Operator::kGreater, kGt},
        {Operator::kLessEqual, kLe},       {Operator::kGreaterEqual, kGe}};
    // The operator comes last: 1+2 gives the tokens for 1, for 2, then kAdd. An operator absent
    // from the table would make at() throw.
    U8(kTokens.at(e.op));
  }

  int hostRow_, hostColumn_;
  const SheetIndexOf& sheetIndex_;
  std::vector<std::uint16_t> rows_, columns_;
};

}  // namespace

std::vector<std::uint8_t> Biff8Tokens(const Formula& formula, int hostRow, int hostColumn, const SheetIndexOf& sheetIndex) {
  Encoder encoder(hostRow, hostColumn, sheetIndex);
  // The formula as a whole gives a value, so a bare reference such as =A1 gets the value class.
  encoder.Encode(formula.body, false);
  // Without the move the member would be copied, as only local variables are moved on return by
  // themselves.
  return std::move(encoder.out);
}

void StoreFileTokens(const Calculation& calculation, const SheetLookup& lookup,
                     std::span<xls::SheetData* const> sheets) {
  SheetIndexOf sheetIndex = [&](std::u16string_view name) -> std::optional<int> {
    // The number is the sheet's position in sheets, so the caller must write its sheets in that
    // same order. A name that leads to none of them yields an invalid reference.
    const xls::SheetData* named = lookup.FindSheet(name);
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i] == named) return static_cast<int>(i);
    return std::nullopt;
  };
  for (xls::SheetData* sheet : sheets) {
    for (auto& [cell, stored] : sheet->formulas) {
      const Formula* formula = calculation.FormulaAt(*sheet, cell);
      // Relative references are resolved against this very cell, so tokens cannot be shared
      // between cells. A cell without a formula in the calculation gets none.
      stored.tokens = formula ? Biff8Tokens(*formula, cell.row, cell.column, sheetIndex) : std::vector<std::uint8_t>{};
      // Tokens cut short could not be read back, so a formula over the limit keeps none at all.
      if (stored.tokens.size() > xls::kMaxFormulaTokens) stored.tokens.clear();
    }
  }
}

}  // namespace formula
