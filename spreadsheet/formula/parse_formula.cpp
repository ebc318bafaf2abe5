/*
 * Turns the text of a formula into an expression tree by recursive descent, with one method for
 * each level of precedence, from comparisons at the loosest down to single operands. All levels
 * share the cursor pos_; a method that tries a reading and does not find it puts the cursor back,
 * so the next reading starts at the same character. Spaces are kept in the nodes, so that the
 * formula can be printed as it was typed, and relative references are stored as distances from the
 * host cell. Errors travel as ParseError exceptions and become a message in ParseFormula.
 */
#include "formula/parse_formula.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "function_table.h"

namespace formula {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Changes ASCII letters alone, so words in other scripts are compared exactly as typed.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }
// Characters of a name, a function or an unquoted sheet name; beyond ASCII, letters of other
// scripts are taken as name characters too.
bool IsNameCharacter(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'_' || c == u'.' || c > 0x7F; }

std::u16string UpperText(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = Upper(c);
  return upper;
}

// Thrown by Fail and caught in ParseFormula, which puts its own words before the text and a period
// after it; the text is therefore a fragment without a period.
struct ParseError {
  std::u16string what;
};

// One object reads one formula: neither the cursor nor volatile_ is reset for a second one. The
// text is held as a view, so it must outlive the parser.
class Parser {
 public:
  Parser(std::u16string_view text, ReferenceStyle style, int hostRow, int hostColumn)
      : text_(text), style_(style), hostRow_(hostRow), hostColumn_(hostColumn) {}

  Formula Parse() {
    Formula formula;
    pos_ = 1;  // after "="
    formula.body = ParseComparison();
    formula.trailingSpace = TakeSpace();
    // ParseComparison stops at the first thing that cannot continue the expression. Whatever is
    // left, such as the ")" of "=1)", must be refused here or it would be silently dropped.
    if (pos_ != text_.size()) Fail(u"unexpected \"" + std::u16string(1, text_[pos_]) + u"\"");
    // ParseArguments sets the flag during the descent, so it has its final value only once the
    // body is read.
    formula.volatileFunctions = volatile_;
    return formula;
  }

 private:
  [[noreturn]] void Fail(std::u16string what) { throw ParseError{std::move(what)}; }

  // Past the end this gives a NUL, which is no digit, letter, space or operator, so loops and
  // lookahead need no bounds check of their own.
  char16_t Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : u'\0'; }
  bool AtEnd() const { return pos_ >= text_.size(); }

  std::u16string TakeSpace() {
    std::size_t start = pos_;
    while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
    return std::u16string(text_.substr(start, pos_ - start));
  }

  // Spaces followed by `c`: both taken, the spaces given; else nothing taken.
  std::optional<std::u16string> TakeToken(std::u16string_view token) {
    std::size_t start = pos_;
    std::u16string space = TakeSpace();
    // At the end of the text substr gives an empty view, since a position equal to the length is
    // allowed, and the token simply does not match.
    if (text_.substr(pos_, token.size()) == token) {
      pos_ += token.size();
      return space;
    }
    pos_ = start;
    return std::nullopt;
  }

  static Expression Binary(Operator op, Expression left, Expression right, std::u16string operatorSpace) {
    Expression e;
    e.kind = Expression::Kind::kOperator;
    e.op = op;
    // The spaces before the left operand now stand before the whole operation, so they move up to
    // the new node; left in both places they would be printed twice. In "= 1 +2" the node gets one
    // space in front and one before the "+".
    e.space = std::move(left.space);
    left.space.clear();
    e.operatorSpace = std::move(operatorSpace);
    e.operands.push_back(std::move(left));
    e.operands.push_back(std::move(right));
    return e;
  }

  Expression ParseComparison() {
    Expression left = ParseConcatenation();
    // The two-character signs come first: were "<" tried before "<=", "1<=2" would be read as 1 <
    // followed by a stray "=".
    static constexpr std::pair<std::u16string_view, Operator> kComparisons[] = {
        {u"<>", Operator::kNotEqual}, {u"<=", Operator::kLessEqual}, {u">=", Operator::kGreaterEqual},
        {u"=", Operator::kEqual},     {u"<", Operator::kLess},       {u">", Operator::kGreater}};
    for (;;) {
      bool found = false;
      for (auto [token, op] : kComparisons) {
        if (auto space = TakeToken(token)) {
          // The tree so far becomes the left operand, so 1<2<3 compares the result of 1<2 with 3.
          left = Binary(op, std::move(left), ParseConcatenation(), std::move(*space));
          found = true;
          break;
        }
      }
      if (!found) return left;
    }
  }

  // The loop shared by the levels that group from left to right; `next` reads an operand at the
  // next tighter level. Each operator found wraps the tree so far, so 10-4-3 is (10-4)-3, which is
  // 3.
  template <class Next>
  Expression ParseLeftToRight(std::initializer_list<std::pair<std::u16string_view, Operator>> operators, Next next) {
    Expression left = (this->*next)();
    for (;;) {
      bool found = false;
      for (auto [token, op] : operators) {
        if (auto space = TakeToken(token)) {
          left = Binary(op, std::move(left), (this->*next)(), std::move(*space));
          found = true;
          break;
        }
      }
      if (!found) return left;
    }
  }

  Expression ParseConcatenation() { return ParseLeftToRight({{u"&", Operator::kConcatenate}}, &Parser::ParseAdditive); }
  Expression ParseAdditive() {
    return ParseLeftToRight({{u"+", Operator::kAdd}, {u"-", Operator::kSubtract}}, &Parser::ParseMultiplicative);
  }
  Expression ParseMultiplicative() {
    return ParseLeftToRight({{u"*", Operator::kMultiply}, {u"/", Operator::kDivide}}, &Parser::ParsePower);
  }
  // The application raises powers from left to right: 2^3^2 is 64.
  Expression ParsePower() { return ParseLeftToRight({{u"^", Operator::kPower}}, &Parser::ParseSigned); }

  // Negation binds tighter than raising to a power: -2^2 is 4.
  Expression ParseSigned() {
    std::size_t start = pos_;
    std::u16string space = TakeSpace();
    // Spaces are taken first because a sign may follow them. Without a sign they are given back,
    // and ParsePrimary stores them with the operand.
    if (Peek() == u'-' || Peek() == u'+') {
      Operator op = Peek() == u'-' ? Operator::kNegate : Operator::kPlus;
      ++pos_;
      Expression e;
      e.kind = Expression::Kind::kOperator;
      e.op = op;
      e.space = std::move(space);
      // Calling itself allows several signs in a row, as in --2. As ParsePower reads both its
      // operands through this method, 2^-1 needs no parentheses.
      e.operands.push_back(ParseSigned());
      return e;
    }
    pos_ = start;
    return ParsePercent();
  }

  Expression ParsePercent() {
    Expression e = ParseIntersection();
    // Percent signs may repeat, each wrapping what precedes it: 50%% is 0.005. They bind tighter
    // than a sign, so -50% negates 50%.
    while (auto space = TakeToken(u"%")) {
      Expression percent;
      percent.kind = Expression::Kind::kOperator;
      percent.op = Operator::kPercent;
      percent.space = std::move(e.space);
      e.space.clear();
      percent.operatorSpace = std::move(*space);
      percent.operands.push_back(std::move(e));
      e = std::move(percent);
    }
    return e;
  }

  // Spaces between two operands intersect them: "A1:C3 B2:D4" is B2:C3.
  Expression ParseIntersection() {
    Expression left = ParsePrimary();
    for (;;) {
      std::size_t start = pos_;
      std::u16string space = TakeSpace();
      // Spaces are an operator only when an operand follows. Otherwise they are given back, so
      // that the sign or bracket after them can keep them as its own.
      if (space.empty() || !StartsOperand(Peek())) {
        pos_ = start;
        return left;
      }
      // The last space is the operator; any before it are kept as typed.
      std::u16string operatorSpace = space.substr(0, space.size() - 1);
      Expression right = ParsePrimary();
      left = Binary(Operator::kIntersection, std::move(left), std::move(right), std::move(operatorSpace));
    }
  }

  // "+" and "-" are left out on purpose of the grammar: "A1 -B2" is a subtraction, not an
  // intersection of A1 with -B2.
  static bool StartsOperand(char16_t c) {
    return IsNameCharacter(c) || c == u'$' || c == u'\'' || c == u'(' || c == u'"' || c == u'#';
  }

  Expression ParsePrimary() {
    std::u16string space = TakeSpace();
    if (AtEnd()) Fail(u"an operand is missing at the end");
    Expression e;
    char16_t c = Peek();
    if (c == u'(') {
      ++pos_;
      e.kind = Expression::Kind::kParentheses;
      // A comma joins references only here. ReadArguments takes the commas of a function as
      // separators, so SUM(A1,B2) has two arguments and SUM((A1,B2)) has one.
      Expression inner = ParseComparison();
      // A comma inside parentheses joins references: (A1:B2,D4).
      while (auto comma = TakeToken(u",")) inner = Binary(Operator::kUnion, std::move(inner), ParseComparison(), std::move(*comma));
      e.operands.push_back(std::move(inner));
      auto closing = TakeToken(u")");
      if (!closing) Fail(u"a \")\" is missing");
      e.closingSpace = std::move(*closing);
    } else if (c == u'"') {
      e.kind = Expression::Kind::kText;
      e.text = ParseText();
    } else if (c == u'#') {
      e.kind = Expression::Kind::kError;
      e.error = ParseErrorValue();
      // "#REF!A1": a reference whose sheet was deleted.
      if (e.error == xls::CellError::kRef && (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == u'$') && TryReference(e))
        e.reference.sheetDeleted = true;
    } else if (IsDigit(c) || c == u'.') {
      // A digit may open a reference to whole rows, such as 1:3, so that is tried first. For a
      // plain 12 TryReference puts the cursor back and the number is read from its start.
      if (!TryReference(e)) {
        e.kind = Expression::Kind::kNumber;
        e.number = ParseNumber();
      }
    } else if (IsNameCharacter(c) || c == u'$' || c == u'\'') {
      ParseWord(e);
    } else {
      Fail(u"unexpected \"" + std::u16string(1, c) + u"\"");
    }
    e.space = std::move(space);
    return e;
  }

  std::u16string ParseText() {
    std::u16string text;
    ++pos_;
    for (;;) {
      if (AtEnd()) Fail(u"a text has no closing quote");
      char16_t c = text_[pos_++];
      // A doubled quote stands for one quote: the second is skipped and the first is added below,
      // so "a""b" gives a"b. A single one ends the text.
      if (c == u'"') {
        if (Peek() != u'"') return text;
        ++pos_;
      }
      text += c;
    }
  }

  xls::CellError ParseErrorValue() {
    for (const xls::CellErrorName& name : xls::kCellErrorNames) {
      std::u16string_view rest = text_.substr(pos_, name.text.size());
      // Near the end of the text the rest can be shorter than the name; skipping it keeps the
      // comparison below within the name's length and stops a cut-off error value from matching.
      if (rest.size() != name.text.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < rest.size(); ++i) same = same && Upper(rest[i]) == static_cast<char16_t>(name.text[i]);
      if (same) {
        pos_ += name.text.size();
        return name.error;
      }
    }
    Fail(u"no error value is spelt so");
  }

  double ParseNumber() {
    std::size_t start = pos_;
    while (IsDigit(Peek())) ++pos_;
    if (Peek() == u'.') {
      ++pos_;
      while (IsDigit(Peek())) ++pos_;
    }
    // The E belongs to the number only if a digit follows it, directly or after a sign. In "1E" it
    // is left unread and the check for letters below refuses the number.
    if ((Peek() == u'E' || Peek() == u'e') &&
        (IsDigit(Peek(1)) || ((Peek(1) == u'+' || Peek(1) == u'-') && IsDigit(Peek(2))))) {
      // Passes the E and the character after it, which is either the sign or the first digit; the
      // loop takes the remaining digits.
      pos_ += 2;
      while (IsDigit(Peek())) ++pos_;
    }
    std::string ascii(text_.begin() + static_cast<std::ptrdiff_t>(start), text_.begin() + static_cast<std::ptrdiff_t>(pos_));
    if (ascii == ".") Fail(u"a number has no digits");
    // A period is a name character too, so this also refuses "1.2.3".
    if (IsNameCharacter(Peek())) Fail(u"a number runs into letters");
    double value = std::strtod(ascii.c_str(), nullptr);
    // A number such as 1E999 overflows to infinity in strtod, and no cell value may be infinite.
    if (!std::isfinite(value)) Fail(u"a number is too large");
    return value;
  }

  // A name, function, boolean, sheet-qualified or plain reference.
  void ParseWord(Expression& e) {
    std::size_t start = pos_;
    // The sheet prefix is tried before a reference because a sheet may be named like a cell: in
    // "A1!B2" the A1 is a sheet.
    std::optional<std::u16string> sheet = TrySheetPrefix();
    if (sheet) {
      if (!TryReference(e)) Fail(u"a sheet name is not followed by a reference");
      e.reference.sheet = std::move(sheet);
      return;
    }
    pos_ = start;
    if (TryReference(e)) return;
    pos_ = start;
    // A "$" that opened no reference ends here, since it cannot begin a name.
    if (!IsNameCharacter(Peek()) || IsDigit(Peek())) Fail(u"unexpected \"" + std::u16string(1, Peek()) + u"\"");
    while (IsNameCharacter(Peek())) ++pos_;
    std::u16string word = UpperText(text_.substr(start, pos_ - start));
    // The bracket must follow at once. It is tested before the booleans, so TRUE() is a function
    // call; in "SUM (A1)" the SUM becomes a name, intersected with the parentheses.
    if (Peek() == u'(') {
      ++pos_;
      ParseArguments(e, std::move(word));
      return;
    }
    if (word == u"TRUE" || word == u"FALSE") {
      e.kind = Expression::Kind::kBoolean;
      e.boolean = word == u"TRUE";
      return;
    }
    e.kind = Expression::Kind::kName;
    // A name keeps the case it was typed in, while the name of a function is stored in capitals.
    e.text = std::u16string(text_.substr(start, pos_ - start));
  }

  // A known function must get as many arguments as it takes; an unknown one gives #NAME?.
  void ParseArguments(Expression& e, std::u16string name) {
    e.kind = Expression::Kind::kFunction;
    e.text = std::move(name);
    ReadArguments(e);
    const FunctionInfo* info = FindFunction(e.text);
    if (info == nullptr) return;
    // Once set the flag stays set, so one volatile function at any depth marks the whole formula.
    volatile_ = volatile_ || info->isVolatile;
    // Arguments left empty count as well: two for "(,)", none for "()".
    int count = static_cast<int>(e.operands.size());
    if (count < info->minArguments) Fail(u"too few arguments for " + e.text);
    if (count > info->maxArguments) Fail(u"too many arguments for " + e.text);
  }

  void ReadArguments(Expression& e) {
    // An empty list must be recognised first, or ParseArgument would find one missing argument in
    // "()".
    if (auto closing = TakeToken(u")")) {
      e.closingSpace = std::move(*closing);
      return;
    }
    for (;;) {
      e.operands.push_back(ParseArgument());
      if (auto comma = TakeToken(u",")) {
        // Holds the spaces before the comma that follows operand i, so the list is one shorter
        // than the operands; the printer indexes it that way.
        e.separatorSpaces.push_back(std::move(*comma));
        continue;
      }
      auto closing = TakeToken(u")");
      if (!closing) Fail(u"a \")\" or \",\" is missing after an argument of " + e.text);
      e.closingSpace = std::move(*closing);
      return;
    }
  }

  Expression ParseArgument() {
    std::size_t start = pos_;
    std::u16string space = TakeSpace();
    // An argument left out is an untouched Expression that carries just its spaces. The comma or
    // bracket stays unread for ReadArguments.
    if (Peek() == u',' || Peek() == u')') {
      Expression missing;
      missing.space = std::move(space);
      return missing;
    }
    pos_ = start;
    return ParseComparison();
  }

  // 'My sheet'! or Sheet1!; nothing taken when there is none.
  std::optional<std::u16string> TrySheetPrefix() {
    std::size_t start = pos_;
    std::u16string name;
    // A quote can open nothing but a sheet name, so from here a mismatch is an error and not a
    // reason to go back. Doubled apostrophes stand for one, as quotes do in a text.
    if (Peek() == u'\'') {
      ++pos_;
      for (;;) {
        if (AtEnd()) Fail(u"a sheet name has no closing quote");
        char16_t c = text_[pos_++];
        if (c == u'\'') {
          if (Peek() != u'\'') break;
          ++pos_;
        }
        name += c;
      }
      if (Peek() != u'!' || name.empty()) Fail(u"a quoted sheet name is not followed by \"!\"");
      ++pos_;
      return name;
    }
    while (IsNameCharacter(Peek())) name += text_[pos_++];
    // Without the "!" the characters read may be a function, a name or an address, so they are all
    // given back.
    if (!name.empty() && Peek() == u'!') {
      ++pos_;
      return name;
    }
    pos_ = start;
    return std::nullopt;
  }

  bool TryReference(Expression& e) {
    std::size_t start = pos_;
    bool found = style_ == ReferenceStyle::kA1 ? TryA1Reference(e.reference) : TryR1C1Reference(e.reference);
    // An address that runs on is no reference: "A1_total" is a name, and an address-like word
    // before "(" is a function.
    if (!found || IsNameCharacter(Peek()) || Peek() == u'(') {
      pos_ = start;
      return false;
    }
    e.kind = Expression::Kind::kReference;
    return true;
  }

  // One A1 part: $?letters, $?digits or both; false with nothing taken when there is none.
  struct A1Part {
    // A part that was not written stays empty: "B" has no row and "3" has no column.
    std::optional<Coordinate> row, column;
  };
  bool TakeA1Part(A1Part& part) {
    std::size_t start = pos_;
    // Whose "$" this is shows only later: it belongs to the column if letters follow, otherwise to
    // the row, as in "$3", and is then moved over below.
    bool columnAbsolute = Peek() == u'$';
    if (columnAbsolute) ++pos_;
    int column = 0, letters = 0;
    while (IsLetter(Peek()) && letters < 4) {
      // Letters count in base 26 without a zero: AB is 1*26+2 = 28, stored from zero as 27.
      // Stopping at four letters keeps the number within an int.
      column = column * 26 + (Upper(Peek()) - u'A' + 1);
      ++pos_;
      ++letters;
    }
    bool rowAbsolute = false;
    if (letters > 0 && Peek() == u'$') {
      rowAbsolute = true;
      ++pos_;
    } else if (letters == 0) {
      rowAbsolute = columnAbsolute;
      columnAbsolute = false;
    }
    long row = 0;
    int digits = 0;
    while (IsDigit(Peek()) && digits < 6) {
      row = row * 10 + (Peek() - u'0');
      ++pos_;
      ++digits;
    }
    // Refuses a part with neither letters nor digits, a "$" without a row after it as in "A$", row
    // 0, anything beyond the sheet, and digits or letters left over after the limits of the loops.
    if ((letters == 0 && digits == 0) || (letters > 0 && rowAbsolute && digits == 0) || column > kSheetColumns ||
        row > kSheetRows || (digits > 0 && row == 0) || IsDigit(Peek()) || IsLetter(Peek())) {
      pos_ = start;
      return false;
    }
    // An absolute coordinate is the index itself, a relative one the distance from the host. For a
    // formula in C7, B5 becomes column 1-2 = -1 and row 4-6 = -2.
    auto coordinate = [](int zeroBased, bool absolute, int host) {
      return Coordinate{absolute ? zeroBased : zeroBased - host, absolute};
    };
    if (letters > 0) part.column = coordinate(column - 1, columnAbsolute, hostColumn_);
    if (digits > 0) part.row = coordinate(static_cast<int>(row) - 1, rowAbsolute, hostRow_);
    return true;
  }

  bool TryA1Reference(AreaReference& reference) {
    A1Part first;
    if (!TakeA1Part(first)) return false;
    std::size_t afterFirst = pos_;
    A1Part last;
    // The colon is passed before the second part is tried; if none follows, the cursor returns to
    // the end of the first part and the colon stays unread.
    bool range = Peek() == u':' && (++pos_, TakeA1Part(last));
    if (!range) pos_ = afterFirst;
    bool firstCell = first.row && first.column;
    if (firstCell && !range) {
      reference.shape = AreaReference::Shape::kCell;
      reference.firstRow = reference.lastRow = *first.row;
      reference.firstColumn = reference.lastColumn = *first.column;
      return true;
    }
    // Letters or digits alone need a range in A1 style: "B" by itself is a name and "3" a number.
    if (!range) return false;
    if (firstCell && last.row && last.column) {
      reference.shape = AreaReference::Shape::kArea;
      // The corners are stored as typed, so in "C3:A1" the first row lies below the last.
      reference.firstRow = *first.row;
      reference.firstColumn = *first.column;
      reference.lastRow = *last.row;
      reference.lastColumn = *last.column;
      return true;
    }
    // Both ends must be of the same sort: "A:C" is columns, "1:3" is rows, and "A1:C" is neither
    // and gives false.
    if (!first.row && !last.row && first.column && last.column) {
      reference.shape = AreaReference::Shape::kColumns;
      reference.firstColumn = *first.column;
      reference.lastColumn = *last.column;
      return true;
    }
    if (!first.column && !last.column && first.row && last.row) {
      reference.shape = AreaReference::Shape::kRows;
      reference.firstRow = *first.row;
      reference.lastRow = *last.row;
      return true;
    }
    return false;
  }

  // R, R3, R[-1]; the same for C. `limit` bounds an absolute number.
  std::optional<Coordinate> TakeR1C1Part(char16_t letter, int limit) {
    if (Upper(Peek()) != letter) return std::nullopt;
    std::size_t start = pos_;
    ++pos_;
    if (Peek() == u'[') {
      ++pos_;
      bool negative = Peek() == u'-';
      if (negative || Peek() == u'+') ++pos_;
      long distance = 0;
      int digits = 0;
      while (IsDigit(Peek()) && digits < 6) distance = distance * 10 + (text_[pos_++] - u'0'), ++digits;
      // A distance as large as the sheet would leave it from any host cell.
      if (digits == 0 || Peek() != u']' || distance >= limit) {
        pos_ = start;
        return std::nullopt;
      }
      ++pos_;
      return Coordinate{static_cast<int>(negative ? -distance : distance), false};
    }
    long number = 0;
    int digits = 0;
    while (IsDigit(Peek()) && digits < 6) number = number * 10 + (text_[pos_++] - u'0'), ++digits;
    // A bare letter means the host's own row or column, which is a distance of zero.
    if (digits == 0) return Coordinate{0, false};
    if (number < 1 || number > limit) {
      pos_ = start;
      return std::nullopt;
    }
    // Numbers without brackets are absolute and count from 1, so R3 is stored as index 2.
    return Coordinate{static_cast<int>(number) - 1, true};
  }

  struct R1C1Part {
    std::optional<Coordinate> row, column;
  };
  bool TakeR1C1(R1C1Part& part) {
    std::size_t start = pos_;
    part.row = TakeR1C1Part(u'R', kSheetRows);
    part.column = TakeR1C1Part(u'C', kSheetColumns);
    // A word may merely begin with R or C: in "Rate" the R is taken as a row, but the "a" after it
    // shows a name, and all is given back.
    if ((!part.row && !part.column) || IsNameCharacter(Peek())) {
      pos_ = start;
      return false;
    }
    return true;
  }

  bool TryR1C1Reference(AreaReference& reference) {
    R1C1Part first;
    if (!TakeR1C1(first)) return false;
    std::size_t afterFirst = pos_;
    R1C1Part last;
    bool range = Peek() == u':' && (++pos_, TakeR1C1(last));
    if (!range) {
      pos_ = afterFirst;
      // A single part serves as both corners, so the shape tests below need no separate case for
      // it. Unlike A1 style, "R3" alone is thus a whole row.
      last = first;
    }
    if (first.row && first.column && last.row && last.column) {
      reference.shape = range ? AreaReference::Shape::kArea : AreaReference::Shape::kCell;
      reference.firstRow = *first.row;
      reference.firstColumn = *first.column;
      reference.lastRow = *last.row;
      reference.lastColumn = *last.column;
      return true;
    }
    if (first.row && !first.column && last.row && !last.column) {
      reference.shape = AreaReference::Shape::kRows;
      reference.firstRow = *first.row;
      reference.lastRow = *last.row;
      return true;
    }
    if (!first.row && first.column && !last.row && last.column) {
      reference.shape = AreaReference::Shape::kColumns;
      reference.firstColumn = *first.column;
      reference.lastColumn = *last.column;
      return true;
    }
    return false;
  }

  std::u16string_view text_;
  ReferenceStyle style_;
  // The row and column of the cell that holds the formula, counted from zero.
  int hostRow_, hostColumn_;
  std::size_t pos_ = 0;
  bool volatile_ = false;
};

}  // namespace

// Parse starts behind the first character without looking at it, so the "=" is checked beforehand.
// A result holds either a formula with an empty message, or no formula and the reason.
ParseResult ParseFormula(std::u16string_view text, ReferenceStyle style, int hostRow, int hostColumn) {
  if (!IsFormulaText(text)) return {std::nullopt, u"The formula contains an error: it does not begin with \"=\"."};
  try {
    return {Parser(text, style, hostRow, hostColumn).Parse(), {}};
  } catch (const ParseError& error) {
    return {std::nullopt, u"The formula contains an error: " + error.what + u"."};
  }
}

}  // namespace formula
