/*
 * Writes an expression tree as formula text in either reference style. Printer walks the tree and
 * appends to `out`, placing the stored spaces where the parser found them. It adds no parentheses
 * of its own, for those are nodes of the tree, so a tree built in another way must contain the
 * ones it needs. A1 addresses are worked out from the host cell, so one tree printed for another
 * host gives shifted addresses, while its R1C1 text stays the same.
 */
#include "formula/print_formula.h"

#include <algorithm>
#include <string>

#include "coercion.h"

namespace formula {
namespace {

// Widens byte by byte, which is right for ASCII alone.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string_view OperatorText(Operator op) {
  switch (op) {
    case Operator::kIntersection: return u" ";
    case Operator::kUnion: return u",";
    case Operator::kNegate: return u"-";
    case Operator::kPlus: return u"+";
    case Operator::kPercent: return u"%";
    case Operator::kPower: return u"^";
    case Operator::kMultiply: return u"*";
    case Operator::kDivide: return u"/";
    case Operator::kAdd: return u"+";
    case Operator::kSubtract: return u"-";
    case Operator::kConcatenate: return u"&";
    case Operator::kEqual: return u"=";
    case Operator::kNotEqual: return u"<>";
    case Operator::kLess: return u"<";
    case Operator::kGreater: return u">";
    case Operator::kLessEqual: return u"<=";
    case Operator::kGreaterEqual: return u">=";
  }
  return u"";
}

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether a name reads as a cell's address: in A1 style up to three letters and then digits
// ("AB12"), in R1C1 style "R", "C", "R2", "C3", "R1C1".
bool ReadsAsAddress(std::u16string_view name) {
  std::size_t letters = 0;
  while (letters < name.size() && IsAsciiLetter(name[letters])) ++letters;
  // The length test matters: all_of is true for an empty range, so "AB" without digits would
  // otherwise pass as an address.
  bool digits = letters < name.size() && std::all_of(name.begin() + letters, name.end(), IsAsciiDigit);
  if (letters >= 1 && letters <= 3 && digits) return true;
  // Takes the letter in either case and any digits after it, moving `at` past them; without the
  // letter nothing moves.
  auto part = [&](std::size_t& at, char16_t letter) {
    if (at >= name.size() || (name[at] | 0x20) != (letter | 0x20)) return false;
    for (++at; at < name.size() && IsAsciiDigit(name[at]);) ++at;
    return true;
  };
  std::size_t at = 0;
  // The row is tried before the column, and both must use up the whole name: "R1C1" does, while
  // "RATE" stops after its R.
  bool row = part(at, u'R'), column = part(at, u'C');
  return (row || column) && at == name.size();
}

// A sheet name goes in quotes unless it is letters, digits and underscores not starting with
// a digit, and does not read as a cell's address.
std::u16string SheetPrefix(const std::u16string& name) {
  bool plain = !name.empty() && !IsAsciiDigit(name[0]) && !ReadsAsAddress(name);
  for (char16_t c : name)
    plain = plain && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_');
  if (plain) return name + u"!";
  std::u16string quoted = u"'";
  for (char16_t c : name) {
    // An apostrophe inside the quotes is doubled, as TrySheetPrefix expects: Bob's becomes
    // 'Bob''s'!.
    if (c == u'\'') quoted += c;
    quoted += c;
  }
  return quoted + u"'!";
}

// Prints one formula per object, since `out` grows and is not emptied.
class Printer {
 public:
  Printer(ReferenceStyle style, int hostRow, int hostColumn) : style_(style), hostRow_(hostRow), hostColumn_(hostColumn) {}

  void Print(const Expression& e) {
    out += e.space;
    switch (e.kind) {
      case Expression::Kind::kNumber: out += NumberText(e.number); break;
      case Expression::Kind::kText: PrintText(e.text); break;
      case Expression::Kind::kBoolean: out += e.boolean ? u"TRUE" : u"FALSE"; break;
      case Expression::Kind::kError: out += Ascii(std::string(xls::ErrorText(e.error))); break;
      case Expression::Kind::kReference: PrintReference(e.reference); break;
      case Expression::Kind::kName: out += e.text; break;
      case Expression::Kind::kMissing: break;
      case Expression::Kind::kFunction:
        out += e.text + u"(";
        for (std::size_t i = 0; i < e.operands.size(); ++i) {
          // Needs one stored space text for each comma, so separatorSpaces must be at most one
          // shorter than the operands.
          if (i > 0) out += e.separatorSpaces[i - 1] + u",";
          Print(e.operands[i]);
        }
        out += e.closingSpace + u")";
        break;
      case Expression::Kind::kParentheses:
        out += u"(";
        Print(e.operands[0]);
        out += e.closingSpace + u")";
        break;
      case Expression::Kind::kOperator:
        // Percent is the one operator written after its single operand; the other single-operand
        // ones stand before it.
        if (e.operands.size() == 1 && e.op != Operator::kPercent) {
          out += OperatorText(e.op);
          Print(e.operands[0]);
        } else if (e.operands.size() == 1) {
          Print(e.operands[0]);
          out += e.operatorSpace + u"%";
        } else {
          Print(e.operands[0]);
          out += e.operatorSpace;
          out += OperatorText(e.op);
          Print(e.operands[1]);
        }
        break;
    }
  }

  std::u16string out;

 private:
  void PrintText(const std::u16string& text) {
    out += u'"';
    for (char16_t c : text) {
      if (c == u'"') out += c;
      out += c;
    }
    out += u'"';
  }

  // In A1 style a relative row or column outside the sheet (a formula filled too far) is
  // #REF!, as the application shows it.
  bool A1Part(std::u16string& text, const Coordinate& coordinate, int host, bool column) {
    // Nothing is added to the text when the coordinate falls outside the sheet.
    int at = coordinate.At(host);
    if (at < 0 || at >= (column ? kSheetColumns : kSheetRows)) return false;
    if (coordinate.absolute) text += u'$';
    text += column ? ColumnLetters(at) : Ascii(std::to_string(at + 1));
    return true;
  }

  void R1C1Part(std::u16string& text, const Coordinate& coordinate, char16_t letter) {
    text += letter;
    // Stored index 2 prints as R3; relative distances print as R[-1], and a distance of zero as
    // the bare letter.
    if (coordinate.absolute) text += Ascii(std::to_string(coordinate.value + 1));
    else if (coordinate.value != 0) text += u"[" + Ascii(std::to_string(coordinate.value)) + u"]";
  }

  std::u16string Corner(const AreaReference& r, const Coordinate& row, const Coordinate& column, bool& ok) {
    std::u16string text;
    bool rows = r.shape != AreaReference::Shape::kColumns, columns = r.shape != AreaReference::Shape::kRows;
    if (style_ == ReferenceStyle::kR1C1) {
      if (rows) R1C1Part(text, row, u'R');
      if (columns) R1C1Part(text, column, u'C');
      return text;
    }
    // A1 style writes the column first, R1C1 the row. Each result is joined with the earlier `ok`,
    // so a failure is not lost when a later part succeeds; R1C1 style leaves `ok` alone.
    if (columns) ok = A1Part(text, column, hostColumn_, true) && ok;
    if (rows) ok = A1Part(text, row, hostRow_, false) && ok;
    return text;
  }

  void PrintReference(const AreaReference& r) {
    bool ok = true;
    // With a deleted sheet the address follows directly, as in "#REF!A1", which ParsePrimary reads
    // back.
    std::u16string text = r.sheetDeleted ? u"#REF!" : r.sheet ? SheetPrefix(*r.sheet) : u"";
    text += Corner(r, r.firstRow, r.firstColumn, ok);
    // In R1C1 style one whole row or column is written once, as "R3"; A1 style needs "3:3",
    // because "3" would be read as a number.
    bool single = r.shape == AreaReference::Shape::kCell ||
                  (style_ == ReferenceStyle::kR1C1 && r.shape != AreaReference::Shape::kArea &&
                   r.firstRow == r.lastRow && r.firstColumn == r.lastColumn);
    if (!single) text += u":" + Corner(r, r.lastRow, r.lastColumn, ok);
    // If either corner lies off the sheet, the whole reference gives way, its sheet prefix
    // included.
    out += ok ? text : u"#REF!";
  }

  ReferenceStyle style_;
  int hostRow_, hostColumn_;
};

}  // namespace

std::u16string ColumnLetters(int column) {
  std::u16string letters;
  // Letters have no zero, hence the n - 1 at each step. Column 27 starts as n = 28: 27 % 26 = 1
  // gives B, then n = 27 / 26 = 1 gives A in front, making AB.
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char16_t(u'A' + (n - 1) % 26));
  return letters;
}

// The host may differ from the one the formula was parsed for; relative A1 addresses then move
// along with it.
std::u16string PrintFormula(const Formula& formula, ReferenceStyle style, int hostRow, int hostColumn) {
  Printer printer(style, hostRow, hostColumn);
  printer.out = u"=";
  printer.Print(formula.body);
  return printer.out + formula.trailingSpace;
}

}  // namespace formula
