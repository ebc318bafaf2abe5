// Formulas through the object model: Formula, FormulaR1C1, Value and Value2 puts of "=…",
// HasFormula, blocks of formulas, the application's calculation modes and Calculate, circular
// references, and malformed formulas refused with nothing stored.
#include <gtest/gtest.h>

#include "sheet_session.h"

namespace spreadsheet_test {
namespace {

// Writes cells by address through one property and reads them back through others, so a formula's
// text, its result and the result's variant type are checked apart. Put gives just the HRESULT;
// where a test needs the error's code or description, it goes through Call. Within a test the
// steps build on each other: later numbers follow from the cells, and in one test from the
// calculation mode, that earlier lines left behind.
constexpr DISPID kValue2 = 0x56C, kFormula = 0x105, kFormulaR1C1 = 0x108, kHasFormula = 0x10A,
                 kCalculate = 0x117, kCalculation = 0x13C, kCircularReference = 0x42D,
                 kClear = 0x6F, kClearContents = 0x71;
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);
constexpr int32_t kAutomatic = -4105, kManual = -4135;

class FormulasTest : public SheetSession {
 protected:
  // The type is checked before dblVal is read, because a VARIANT is a union and another type's
  // bits would pass for a number. EXPECT is used since gtest's ASSERT cannot return from a
  // function with a result; after a failure here the number returned means nothing.
  double Number(std::u16string_view address) {
    Value value = Get(address, kValue);
    EXPECT_EQ(value.Raw().vt, VT_R8) << std::string(address.begin(), address.end());
    return value.Raw().dblVal;
  }
  void SetCalculation(int32_t mode) {
    Value given = Value::Integer(mode);
    ASSERT_EQ(Call(application.Get(), kCalculation, DISPATCH_PROPERTYPUT, {}, &given).hr, S_OK);
  }
};

TEST_F(FormulasTest, EveryPutOfAnEqualsTextMakesAFormula) {
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(2)), S_OK);
  // All four formulas go into B2 and read A1, which holds 2: 2+3 is 5, 2*10 is 20 and 2^3 is 8. In
  // the last, & binds before =, so "2"="2" is TRUE and the 0 in `value` is not compared. Seen from
  // B2, A1 is one row up and one column left, R[-1]C[-1], while $A$1 is R1C1 from anywhere. Names
  // and references come back in capitals, with the blank after the comma kept.
  struct Case {
    DISPID member;
    const char16_t* given;
    const char16_t* formula;
    const char16_t* r1c1;
    double value;
  } cases[] = {
      {kFormula, u"=sum(a1, 3)", u"=SUM(A1, 3)", u"=SUM(R[-1]C[-1], 3)", 5},
      {kFormulaR1C1, u"=R[-1]C[-1]*10", u"=A1*10", u"=R[-1]C[-1]*10", 20},
      {kValue, u"=$A$1^3", u"=$A$1^3", u"=R1C1^3", 8},
      {kValue2, u"=A1&\"\"=\"2\"", u"=A1&\"\"=\"2\"", u"=R[-1]C[-1]&\"\"=\"2\"", 0},
  };
  for (const Case& c : cases) {
    std::string name(c.formula, c.formula + std::u16string_view(c.formula).size());
    SCOPED_TRACE(name);
    ASSERT_EQ(Put(u"B2", c.member, Value::Text(c.given)), S_OK);
    EXPECT_EQ(Get(u"B2", kFormula).TextValue(), c.formula);
    EXPECT_EQ(Get(u"B2", kFormulaR1C1).TextValue(), c.r1c1);
    Value hasFormula = Get(u"B2", kHasFormula);
    EXPECT_EQ(hasFormula.Raw().vt, VT_BOOL);
    EXPECT_EQ(hasFormula.Raw().boolVal, VARIANT_TRUE);
    Value value = Get(u"B2", kValue);
    // The member stands for the kind of result here: a Value2 case is expected to give TRUE, the
    // others a number. A numeric case put through Value2 would need this choice changed.
    if (c.member == kValue2) {
      EXPECT_EQ(value.Raw().vt, VT_BOOL);
      EXPECT_EQ(value.Raw().boolVal, VARIANT_TRUE);
    } else {
      EXPECT_EQ(value.Raw().dblVal, c.value);
    }
  }
  // A constant's Formula is the value as it would be typed; an empty cell's is "".
  EXPECT_EQ(Get(u"A1", kFormula).TextValue(), u"2");
  EXPECT_EQ(Get(u"C9", kFormula).TextValue(), u"");
  EXPECT_EQ(Get(u"A1", kHasFormula).Raw().boolVal, VARIANT_FALSE);
  // A value put in its place ends the formula.
  ASSERT_EQ(Put(u"B2", kFormula, Value::Number(7)), S_OK);
  EXPECT_EQ(Get(u"B2", kHasFormula).Raw().boolVal, VARIANT_FALSE);
  EXPECT_EQ(Number(u"B2"), 7);
}

TEST_F(FormulasTest, AMalformedFormulaIsRefusedAndNothingIsStored) {
  ASSERT_EQ(Put(u"A1", kFormula, Value::Text(u"=1+1")), S_OK);
  // An operand left out, an open parenthesis, too few arguments for ROUND and an open string. A1
  // keeps =1+1 through all four, which shows that a refused put does not clear the cell either.
  for (const char16_t* malformed : {u"=1+", u"=SUM(1", u"=ROUND(1)", u"=\"open"}) {
    Value given = Value::Text(malformed);
    Outcome refused = Call(Range(u"A1").Get(), kFormula, DISPATCH_PROPERTYPUT, {}, &given);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, kApplicationError);
    EXPECT_NE(refused.description.find(u"formula"), std::u16string::npos);
    EXPECT_EQ(Get(u"A1", kFormula).TextValue(), u"=1+1");
  }
  // One malformed formula in an array refuses the whole block.
  Value block = Block(1, 2, {Value::Text(u"=1"), Value::Text(u"=(")});
  // The first element is well formed. Were the block stored cell by cell until the error, A1 would
  // hold 1 instead of the 2 checked next.
  EXPECT_EQ(Call(Range(u"A1:B1").Get(), kFormula, DISPATCH_PROPERTYPUT, {}, &block).hr, DISP_E_EXCEPTION);
  EXPECT_EQ(Number(u"A1"), 2);
  EXPECT_EQ(Get(u"B1", kValue).Raw().vt, VT_EMPTY);
}

TEST_F(FormulasTest, AnUnknownFunctionGivesTheNameError) {
  // Unlike a wrong number of arguments for ROUND, an unknown name is no reason to refuse the put:
  // the formula is stored, its name in capitals, and the error is its result.
  ASSERT_EQ(Put(u"A1", kFormula, Value::Text(u"=nosuch(1)")), S_OK);
  Value value = Get(u"A1", kValue);
  EXPECT_EQ(value.Raw().vt, VT_ERROR);
  EXPECT_EQ(value.Raw().scode, static_cast<SCODE>(0x800A07ED));  // 2029, #NAME?
  EXPECT_EQ(Get(u"A1", kFormula).TextValue(), u"=NOSUCH(1)");
}

// One formula over a block moves its relative references with each cell; an array puts each
// element into its own cell; HasFormula of a mixed block is Null.
TEST_F(FormulasTest, BlocksOfFormulas) {
  Value numbers = Block(3, 1, {Value::Number(1), Value::Number(2), Value::Number(3)});
  ASSERT_EQ(Call(Range(u"A1:A3").Get(), kValue, DISPATCH_PROPERTYPUT, {}, &numbers).hr, S_OK);
  // The text is meant for the block's first cell, B1. B3 lies two rows below, so its reference
  // becomes A3 and its result 3*10 = 30.
  ASSERT_EQ(Put(u"B1:B3", kFormula, Value::Text(u"=A1*10")), S_OK);
  EXPECT_EQ(Get(u"B3", kFormula).TextValue(), u"=A3*10");
  EXPECT_EQ(Number(u"B3"), 30);
  Value formulas = Block(1, 2, {Value::Text(u"=SUM(B1:B3)"), Value::Number(4)});
  ASSERT_EQ(Call(Range(u"C1:D1").Get(), kFormula, DISPATCH_PROPERTYPUT, {}, &formulas).hr, S_OK);
  // 10+20+30 from the column filled above.
  EXPECT_EQ(Number(u"C1"), 60);
  Value read = Get(u"B1:D1", kFormula);
  ASSERT_EQ(read.Raw().vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(Element(read, 1, 1).TextValue(), u"=A1*10");
  EXPECT_EQ(Element(read, 1, 2).TextValue(), u"=SUM(B1:B3)");
  // Formula gives a constant as text, even though D1 was put as a number.
  EXPECT_EQ(Element(read, 1, 3).TextValue(), u"4");
  EXPECT_EQ(Get(u"B1:B3", kHasFormula).Raw().boolVal, VARIANT_TRUE);
  // A1 holds a constant and B1 a formula. Blocks that agree give a boolean instead: TRUE for
  // B1:B3, FALSE for the empty E1:E9.
  EXPECT_EQ(Get(u"A1:B1", kHasFormula).Raw().vt, VT_NULL);
  EXPECT_EQ(Get(u"E1:E9", kHasFormula).Raw().boolVal, VARIANT_FALSE);
  Value values = Get(u"B1:C1", kValue);
  EXPECT_EQ(Element(values, 1, 2).Raw().dblVal, 60);
}

TEST_F(FormulasTest, AutomaticCalculationFollowsEveryChange) {
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(1)), S_OK);
  ASSERT_EQ(Put(u"A2", kFormula, Value::Text(u"=A1+1")), S_OK);
  ASSERT_EQ(Put(u"A3", kFormula, Value::Text(u"=A2*A2")), S_OK);
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(4)), S_OK);
  // A3 reads only A2, so the change to A1 has to pass through two formulas: 4+1 is 5, and 5*5 is
  // 25.
  EXPECT_EQ(Number(u"A3"), 25);
  // Clearing the cell a formula reads counts as 0.
  ASSERT_EQ(Put(u"A1", kValue, Value()), S_OK);
  // An empty A1 makes A2 0+1, and A3 1*1.
  EXPECT_EQ(Number(u"A3"), 1);
}

TEST_F(FormulasTest, ClearingCellsEndsTheirFormulasAndCalculatesWhatReadsThem) {
  for (DISPID clear : {kClear, kClearContents}) {
    SCOPED_TRACE(clear);
    ASSERT_EQ(Put(u"A1", kValue, Value::Number(3)), S_OK);
    ASSERT_EQ(Put(u"A2", kFormula, Value::Text(u"=A1*2")), S_OK);
    ASSERT_EQ(Put(u"B1", kFormula, Value::Text(u"=A2+1")), S_OK);
    ASSERT_EQ(Call(Range(u"A1:A2").Get(), clear, DISPATCH_METHOD).hr, S_OK);
    EXPECT_EQ(Get(u"A2", kHasFormula).Raw().boolVal, VARIANT_FALSE);
    EXPECT_EQ(Get(u"A2", kFormula).TextValue(), u"");
    // B1 was 3*2+1 = 7. It lies outside the cleared block but reads A2, which now counts as 0.
    EXPECT_EQ(Number(u"B1"), 1);
    // The cleared formula no longer follows A1.
    ASSERT_EQ(Put(u"A1", kValue, Value::Number(5)), S_OK);
    // A formula still alive behind the cleared cell would show 10 here.
    EXPECT_EQ(Get(u"A2", kValue).Raw().vt, VT_EMPTY);
  }
}

TEST_F(FormulasTest, ManualCalculationWaitsForCalculate) {
  Value mode = Value(Call(application.Get(), kCalculation, DISPATCH_PROPERTYGET).result);
  EXPECT_EQ(mode.Raw().lVal, kAutomatic);
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(1)), S_OK);
  ASSERT_EQ(Put(u"A2", kFormula, Value::Text(u"=A1*2")), S_OK);
  SetCalculation(kManual);
  EXPECT_EQ(Value(Call(application.Get(), kCalculation, DISPATCH_PROPERTYGET).result).Raw().lVal, kManual);
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(5)), S_OK);
  // The result from A1 = 1 stays; 10 would mean that the put of 5 had calculated it.
  EXPECT_EQ(Number(u"A2"), 2);
  // A formula entered now is calculated itself; what reads it waits.
  ASSERT_EQ(Put(u"A3", kFormula, Value::Text(u"=A1+100")), S_OK);
  EXPECT_EQ(Number(u"A3"), 105);
  // Range.Calculate and Worksheet.Calculate calculate their cells.
  ASSERT_EQ(Call(Range(u"A2").Get(), kCalculate, DISPATCH_METHOD).hr, S_OK);
  // A1 gets a new number before each wider Calculate below, so each result can come only from the
  // call just made: 5 gives 10 for the range, 6 gives 12 for the sheet and 7 gives 14 for the
  // application.
  EXPECT_EQ(Number(u"A2"), 10);
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(6)), S_OK);
  ASSERT_EQ(Call(objects.sheet.Get(), kCalculate, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(Number(u"A2"), 12);
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(7)), S_OK);
  ASSERT_EQ(Call(application.Get(), kCalculate, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(Number(u"A2"), 14);
  // Back to automatic, what changed meanwhile is calculated at once.
  ASSERT_EQ(Put(u"A1", kValue, Value::Number(8)), S_OK);
  SetCalculation(kAutomatic);
  // Nothing calls Calculate after the put of 8; the change of mode alone has to bring 16.
  EXPECT_EQ(Number(u"A2"), 16);
  Value unknown = Value::Integer(3);
  Outcome refused = Call(application.Get(), kCalculation, DISPATCH_PROPERTYPUT, {}, &unknown);
  EXPECT_EQ(refused.scode, kApplicationError);
}

TEST_F(FormulasTest, CircularReferencesHoldZeroAndAreShown) {
  EXPECT_EQ(Call(objects.sheet.Get(), kCircularReference, DISPATCH_PROPERTYGET).result.Raw().pdispVal, nullptr);
  ASSERT_EQ(Put(u"A1", kFormula, Value::Text(u"=B1+1")), S_OK);
  ASSERT_EQ(Put(u"B1", kFormula, Value::Text(u"=A1+1")), S_OK);
  // A1 was entered while B1 was empty, so there was no circle yet. B1's formula closes it, and
  // both cells must then read 0.
  EXPECT_EQ(Number(u"A1"), 0);
  EXPECT_EQ(Number(u"B1"), 0);
  ComPtr<IDispatch> circular = MemberObject(objects.sheet.Get(), kCircularReference);
  ASSERT_NE(circular.Get(), nullptr);
  std::u16string address = Call(circular.Get(), kAddress, DISPATCH_PROPERTYGET).result.TextValue();
  // Both cells belong to the circle, so either one is a right answer.
  EXPECT_TRUE(address == u"$A$1" || address == u"$B$1") << std::string(address.begin(), address.end());
}

}  // namespace
}  // namespace spreadsheet_test
