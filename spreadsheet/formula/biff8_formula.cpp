#include "formula/biff8_formula.h"

#include <cstring>
#include <utility>
#include <vector>

#include "formula/file_functions.h"
#include "function_table.h"
#include "ptg_tokens.h"

namespace formula {
namespace {

// How tightly an operator binds, higher binding tighter, as the application reads them.
int Precedence(Operator op) {
  switch (op) {
    case Operator::kIntersection: return 10;
    case Operator::kUnion: return 9;
    case Operator::kNegate:
    case Operator::kPlus: return 8;
    case Operator::kPercent: return 7;
    case Operator::kPower: return 6;
    case Operator::kMultiply:
    case Operator::kDivide: return 5;
    case Operator::kAdd:
    case Operator::kSubtract: return 4;
    case Operator::kConcatenate: return 3;
    default: return 2;  // comparisons
  }
}

Expression InParentheses(Expression inner) {
  Expression e;
  e.kind = Expression::Kind::kParentheses;
  e.operands.push_back(std::move(inner));
  return e;
}

// Tokens run short, or hold what no formula holds.
struct Unreadable {};

class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> tokens, int hostRow, int hostColumn, const SheetOfEntry& sheetOf)
      : tokens_(tokens), hostRow_(hostRow), hostColumn_(hostColumn), sheetOf_(sheetOf) {}

  Formula Decode() {
    while (at_ < tokens_.size()) Token();
    if (stack_.size() != 1) throw Unreadable{};
    Formula formula;
    formula.body = std::move(stack_.back());
    formula.volatileFunctions = volatile_;
    return formula;
  }

 private:
  std::uint8_t U8() {
    if (at_ >= tokens_.size()) throw Unreadable{};
    return tokens_[at_++];
  }
  std::uint16_t U16() {
    std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | U8() << 8);
  }
  void Skip(std::size_t count) {
    if (tokens_.size() - at_ < count) throw Unreadable{};
    at_ += count;
  }
  Expression Pop() {
    if (stack_.empty()) throw Unreadable{};
    Expression e = std::move(stack_.back());
    stack_.pop_back();
    return e;
  }
  void Push(Expression e) { stack_.push_back(std::move(e)); }

  void Token() {
    std::uint8_t token = U8();
    // Operand tokens come in three classes that differ only in what a caller wants of them.
    std::uint8_t base = token < kFirstClassToken ? token : static_cast<std::uint8_t>(((token - kFirstClassToken) % kValueClass) + kFirstClassToken);
    switch (base) {
      case kAdd: return Binary(Operator::kAdd);
      case kSub: return Binary(Operator::kSubtract);
      case kMul: return Binary(Operator::kMultiply);
      case kDiv: return Binary(Operator::kDivide);
      case kPower: return Binary(Operator::kPower);
      case kConcat: return Binary(Operator::kConcatenate);
      case kLt: return Binary(Operator::kLess);
      case kLe: return Binary(Operator::kLessEqual);
      case kEq: return Binary(Operator::kEqual);
      case kGe: return Binary(Operator::kGreaterEqual);
      case kGt: return Binary(Operator::kGreater);
      case kNe: return Binary(Operator::kNotEqual);
      case kIsect: return Binary(Operator::kIntersection);
      case kUnion: return Binary(Operator::kUnion);
      case kUplus: return Unary(Operator::kPlus);
      case kUminus: return Unary(Operator::kNegate);
      case kPercent: return Unary(Operator::kPercent);
      case kParen: return Push(InParentheses(Pop()));
      case kMissArg: return Push(Expression{});
      case kStr: return Text();
      case kAttr: return Attribute();
      case kErr: return Error();
      case kBool: {
        Expression e;
        e.kind = Expression::Kind::kBoolean;
        e.boolean = U8() != 0;
        return Push(std::move(e));
      }
      case kInt: return Number(U16());
      case kNum: {
        std::uint8_t bytes[8];
        for (std::uint8_t& byte : bytes) byte = U8();
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return Number(value);
      }
      case kFunc: return Function(U16(), std::nullopt);
      case kFuncVar: {
        int count = U8() & 0x7F;
        return Function(U16() & 0x7FFF, count);
      }
      case kRef: return Reference(std::nullopt, false);
      case kArea: return Reference(std::nullopt, true);
      case kRef3d: return Reference(U16(), false);
      case kArea3d: return Reference(U16(), true);
      case kRefErr: return Skip(4), ErrorValue(xls::CellError::kRef);
      case kAreaErr: return Skip(8), ErrorValue(xls::CellError::kRef);
      case kRefErr3d: return Skip(6), ErrorValue(xls::CellError::kRef);
      case kAreaErr3d: return Skip(10), ErrorValue(xls::CellError::kRef);
      // The cached areas of the references that follow: the tokens after them say it all.
      case kMemArea:
      case kMemErr:
      case kMemNoMem: return Skip(6);
      case kMemFunc: return Skip(2);
      default: throw Unreadable{};  // shared and array formulas, names, array constants
    }
  }

  // An operand that binds less tightly than its operator goes in parentheses, for writers
  // that leave out the parentheses the order of their tokens already says.
  Expression Operand(Expression e, int precedence, bool right) {
    // Signs and percent over each other give the same number in either order.
    if (e.kind != Expression::Kind::kOperator || e.operands.size() == 1) return e;
    int inner = Precedence(e.op);
    return inner < precedence || (right && inner == precedence && e.operands.size() == 2) ? InParentheses(std::move(e)) : e;
  }

  void Binary(Operator op) {
    Expression right = Pop();
    Expression left = Pop();
    Expression e;
    e.kind = Expression::Kind::kOperator;
    e.op = op;
    e.operands.push_back(Operand(std::move(left), Precedence(op), false));
    e.operands.push_back(Operand(std::move(right), Precedence(op), true));
    Push(std::move(e));
  }

  void Unary(Operator op) {
    Expression e;
    e.kind = Expression::Kind::kOperator;
    e.op = op;
    e.operands.push_back(Operand(Pop(), Precedence(op), false));
    Push(std::move(e));
  }

  void Number(double value) {
    Expression e;
    e.kind = Expression::Kind::kNumber;
    e.number = value;
    Push(std::move(e));
  }

  // A count of characters, whether they take two bytes each, the characters.
  void Text() {
    std::size_t count = U8();
    bool wide = (U8() & 0x01) != 0;
    Expression e;
    e.kind = Expression::Kind::kText;
    for (std::size_t i = 0; i < count; ++i) e.text.push_back(wide ? static_cast<char16_t>(U16()) : static_cast<char16_t>(U8()));
    Push(std::move(e));
  }

  void ErrorValue(xls::CellError error) {
    Expression e;
    e.kind = Expression::Kind::kError;
    e.error = error;
    Push(std::move(e));
  }

  void Error() {
    auto error = xls::CellErrorOfCode(U8());
    if (!error) throw Unreadable{};
    ErrorValue(*error);
  }

  // PtgAttr: its kind and a word. A sum of one operand is SUM; the jumps of IF and CHOOSE, the
  // spaces and the volatile mark leave the formula as its other tokens say.
  void Attribute() {
    std::uint8_t kind = U8();
    std::uint16_t word = U16();
    if (kind & kAttrChoose) Skip(2 * (std::size_t{word} + 1));
    if (kind & kAttrSum) Call(u"SUM", 1);
  }

  void Function(std::uint16_t number, std::optional<int> count) {
    const FileFunction* function = FileFunctionNumbered(number);
    if (function == nullptr) throw Unreadable{};
    if (!count) {
      if (function->fixedArguments == kVariableArguments) throw Unreadable{};
      count = function->fixedArguments;
    }
    Call(function->name, *count);
  }

  void Call(std::u16string_view name, int count) {
    if (stack_.size() < static_cast<std::size_t>(count)) throw Unreadable{};
    Expression e;
    e.kind = Expression::Kind::kFunction;
    e.text = name;
    for (auto operand = stack_.end() - count; operand != stack_.end(); ++operand) {
      // A union as an argument needs its parentheses, or its comma would part the arguments.
      bool isUnion = operand->kind == Expression::Kind::kOperator && operand->op == Operator::kUnion;
      e.operands.push_back(isUnion ? InParentheses(std::move(*operand)) : std::move(*operand));
    }
    stack_.erase(stack_.end() - count, stack_.end());
    if (count > 0) e.separatorSpaces.resize(static_cast<std::size_t>(count - 1));
    if (const FunctionInfo* info = FindFunction(e.text)) volatile_ = volatile_ || info->isVolatile;
    Push(std::move(e));
  }

  // A row, or a column word with the column in its low 8 bits, whether the column is relative
  // (bit 14) and whether the row is (bit 15).
  static Coordinate RowOf(std::uint16_t row, std::uint16_t columnWord, int host) {
    bool relative = (columnWord & 0x8000) != 0;
    return relative ? Coordinate{row - host, false} : Coordinate{row, true};
  }
  static Coordinate ColumnOf(std::uint16_t columnWord, int host) {
    int column = columnWord & 0xFF;
    return (columnWord & 0x4000) != 0 ? Coordinate{column - host, false} : Coordinate{column, true};
  }

  void Reference(std::optional<std::uint16_t> entry, bool area) {
    std::uint16_t firstRow = U16(), lastRow = firstRow;
    if (area) lastRow = U16();
    std::uint16_t firstColumn = U16(), lastColumn = firstColumn;
    if (area) lastColumn = U16();
    Expression e;
    e.kind = Expression::Kind::kReference;
    AreaReference& r = e.reference;
    if (entry) {
      r.sheet = sheetOf_(*entry);
      if (!r.sheet) return ErrorValue(xls::CellError::kRef);
    }
    r.firstRow = RowOf(firstRow, firstColumn, hostRow_);
    r.lastRow = RowOf(lastRow, lastColumn, hostRow_);
    r.firstColumn = ColumnOf(firstColumn, hostColumn_);
    r.lastColumn = ColumnOf(lastColumn, hostColumn_);
    bool wholeColumns = firstRow == 0 && lastRow == kSheetRows - 1;
    bool wholeRows = (firstColumn & 0xFF) == 0 && (lastColumn & 0xFF) == kSheetColumns - 1;
    if (!area) r.shape = AreaReference::Shape::kCell;
    else if (wholeColumns && !wholeRows) r.shape = AreaReference::Shape::kColumns;
    else if (wholeRows && !wholeColumns) r.shape = AreaReference::Shape::kRows;
    else r.shape = AreaReference::Shape::kArea;
    Push(std::move(e));
  }

  std::span<const std::uint8_t> tokens_;
  std::size_t at_ = 0;
  int hostRow_, hostColumn_;
  const SheetOfEntry& sheetOf_;
  std::vector<Expression> stack_;
  bool volatile_ = false;
};

}  // namespace

std::optional<Formula> FormulaOfBiff8Tokens(std::span<const std::uint8_t> tokens, int hostRow, int hostColumn,
                                            const SheetOfEntry& sheetOf) {
  try {
    return Decoder(tokens, hostRow, hostColumn, sheetOf).Decode();
  } catch (const Unreadable&) {
    return std::nullopt;
  }
}

}  // namespace formula
