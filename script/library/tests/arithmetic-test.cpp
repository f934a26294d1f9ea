// The arithmetic module's operators over its three families: integers
// checked (overflow and division by zero raise, never trap), reals by IEEE,
// numbers computed as reals; and what a failure leaves in the slots.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/tests/foundation-fixture.h"
#include "script/library/arithmetic.h"

namespace {

// Drives the arithmetic functions through tables of operands and expected outcomes. A row calls
// its function through a pointer, then compares the slot it wrote, and where errors can arise, the
// message taken from the pending error. Taking the error also clears it, so rows do not affect
// each other. Operators write to a separate result slot, while commands read and replace their
// target. Number objects are held by owning wrappers, so references are dropped even when a check
// ends a test early.
class ArithmeticTest : public KrFoundationTest {
 protected:
  // The message of the pending error, which is taken; empty when none.
  static std::string TakeError() {
    __KrError *error;
    // With nothing pending the answer is empty, so a row that expects success compares with "" and
    // needs no branch of its own.
    if (!KrErrorCatch(error)) return "";
    KrAutoValue<__KrError> owned(error);
    return KrTestText(KrErrorGetMessage(error));
  }
};

using IntegerOperator = void (*)(int32_t, int32_t, int32_t &);
using RealOperator = void (*)(double, double, double &);
using NumberOperator = void (*)(__KrNumber *, __KrNumber *, __KrNumber *&);

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;
// Put in the slot before each integer operator runs. It equals none of the computed results in the
// table, so finding it afterwards shows that the slot was not written.
constexpr int32_t kUntouched = 4242;

TEST_F(ArithmeticTest, IntegerOperators) {
  struct Case {
    const char *name;
    IntegerOperator op;
    int32_t left, right;
    int32_t value;      // the out slot afterwards
    const char *error;  // the pending error's message, or empty
  };
  // The slot after an overflow differs by operator: plus leaves the right operand (kMax + 1 leaves
  // 1), minus and times leave the left (0 - kMin leaves 0). A failed over, mod or wrap leaves the
  // slot untouched. Over cuts toward zero, and mod takes the sign of the left operand, so -7 and 3
  // give -1. Wrap counts from 1 up to the size of the right operand, with the left one's sign: 3
  // wrap 3 is 3, and -4 wrap 3 is -1.
  const Case kCases[] = {
      {"plus", KrArithmeticEvalIntegerPlusInteger, 5, 1, 6, ""},
      {"plus", KrArithmeticEvalIntegerPlusInteger, kMax, 1, 1, "integer overflow"},
      {"plus", KrArithmeticEvalIntegerPlusInteger, kMin, -1, -1, "integer overflow"},
      {"plus", KrArithmeticEvalIntegerPlusInteger, kMin, kMax, -1, ""},
      {"minus", KrArithmeticEvalIntegerMinusInteger, 5, 7, -2, ""},
      {"minus", KrArithmeticEvalIntegerMinusInteger, kMin, 1, kMin, "integer overflow"},
      {"minus", KrArithmeticEvalIntegerMinusInteger, 0, kMin, 0, "integer overflow"},
      {"minus", KrArithmeticEvalIntegerMinusInteger, -1, kMin, kMax, ""},
      {"times", KrArithmeticEvalIntegerTimesInteger, 5, -2, -10, ""},
      {"times", KrArithmeticEvalIntegerTimesInteger, 5, -1, -5, ""},
      {"times", KrArithmeticEvalIntegerTimesInteger, kMin, -1, kMin, "integer overflow"},
      {"times", KrArithmeticEvalIntegerTimesInteger, 65536, 32768, 65536, "integer overflow"},
      {"times", KrArithmeticEvalIntegerTimesInteger, -65536, 32768, kMin, ""},
      {"over", KrArithmeticEvalIntegerOverInteger, 7, 2, 3, ""},
      {"over", KrArithmeticEvalIntegerOverInteger, -7, 2, -3, ""},
      {"over", KrArithmeticEvalIntegerOverInteger, 7, 0, kUntouched, "division by zero"},
      {"over", KrArithmeticEvalIntegerOverInteger, kMin, -1, kUntouched, "integer overflow"},
      {"mod", KrArithmeticEvalIntegerModInteger, -7, 3, -1, ""},
      {"mod", KrArithmeticEvalIntegerModInteger, 7, -3, 1, ""},
      {"mod", KrArithmeticEvalIntegerModInteger, kMin, -1, 0, ""},
      {"mod", KrArithmeticEvalIntegerModInteger, 7, 0, kUntouched, "division by zero"},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, 7, 3, 1, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, 3, 3, 3, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, 0, 3, 0, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, -1, 3, -1, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, -3, 3, -3, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, -4, 3, -1, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, kMin, kMin, kMin, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, kMax, kMin, kMax, ""},
      {"wrap", KrArithmeticEvalIntegerWrapInteger, 5, 0, kUntouched, "division by zero"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.left) + " " + std::to_string(c.right));
    // Set afresh for each row, or a value from the row before could pass for a result.
    int32_t value = kUntouched;
    c.op(c.left, c.right, value);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(TakeError(), c.error);
  }
  int32_t value = kUntouched;
  KrArithmeticEvalMinusInteger(5, value);
  EXPECT_EQ(value, -5);
  // Negating the least integer would give 2147483648, one more than int32_t holds. Only the error
  // is checked for this call; the slot is written again by the next one.
  KrArithmeticEvalMinusInteger(kMin, value);
  EXPECT_EQ(TakeError(), "integer overflow");
  KrArithmeticEvalPlusInteger(-9, value);
  EXPECT_EQ(value, -9);
}

// The four integer commands in one shape: (inout target, in value).
void Add(int32_t &x_target, int32_t value) { KrArithmeticExecAddIntegerToInteger(value, x_target); }
// The command takes the value first and the target second, the reverse of the table's shape.
// Subtract on a target of 5 with 7 leaves 5 - 7 = -2, not 2.
void Subtract(int32_t &x_target, int32_t value) { KrArithmeticExecSubtractIntegerFromInteger(value, x_target); }

// A command that fails keeps its target.
TEST_F(ArithmeticTest, IntegerCommands) {
  struct Case {
    const char *name;
    void (*op)(int32_t &x_target, int32_t value);
    int32_t target, value, after;
    const char *error;
  };
  // The value after a failure is the target's own starting value, as in 9 divided by 0, which
  // stays 9. The divide rows cover both ways an integer division can fail: a zero divisor, and
  // kMin over -1, whose result does not fit.
  const Case kCases[] = {
      {"add", Add, 5, 1, 6, ""},
      {"add", Add, kMax, 1, kMax, "integer overflow"},
      {"subtract", Subtract, 5, 7, -2, ""},
      {"subtract", Subtract, kMin, 1, kMin, "integer overflow"},
      {"multiply", KrArithmeticExecMultiplyIntegerByInteger, 5, -2, -10, ""},
      {"multiply", KrArithmeticExecMultiplyIntegerByInteger, kMax, 2, kMax, "integer overflow"},
      {"divide", KrArithmeticExecDivideIntegerByInteger, -7, 2, -3, ""},
      {"divide", KrArithmeticExecDivideIntegerByInteger, 9, 0, 9, "division by zero"},
      {"divide", KrArithmeticExecDivideIntegerByInteger, kMin, -1, kMin, "integer overflow"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.target) + " " + std::to_string(c.value));
    // The command writes through its first argument, so it works on a copy and leaves the constant
    // row intact.
    int32_t target = c.target;
    c.op(target, c.value);
    EXPECT_EQ(target, c.after);
    EXPECT_EQ(TakeError(), c.error);
  }
}

TEST_F(ArithmeticTest, RealOperatorsFollowIeee) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    RealOperator op;
    double left, right, value;
  };
  // Unlike the integer family, a zero divisor gives an infinity with the sign of the left operand,
  // or NaN for 0 over 0 and for wrap. 1e200 times itself exceeds the range of a double and becomes
  // infinity. The expected 0.1 + 0.2 is written as a sum because it is not exactly the double 0.3.
  const Case kCases[] = {
      {"over", KrArithmeticEvalRealOverReal, 7, 2, 3.5},
      {"over", KrArithmeticEvalRealOverReal, -7, 2, -3.5},
      {"over", KrArithmeticEvalRealOverReal, 1, 0, kInf},
      {"over", KrArithmeticEvalRealOverReal, -1, 0, -kInf},
      {"over", KrArithmeticEvalRealOverReal, 0, 0, kNan},
      {"mod", KrArithmeticEvalRealModReal, -7, 3, -1},
      {"mod", KrArithmeticEvalRealModReal, 7.5, 2, 1.5},
      {"wrap", KrArithmeticEvalRealWrapReal, 7, 3, 1},
      {"wrap", KrArithmeticEvalRealWrapReal, -4, 3, -1},
      {"wrap", KrArithmeticEvalRealWrapReal, 0, 3, 0},
      {"wrap", KrArithmeticEvalRealWrapReal, 5, 0, kNan},
      {"plus", KrArithmeticEvalRealPlusReal, 0.1, 0.2, 0.1 + 0.2},
      {"minus", KrArithmeticEvalRealMinusReal, kInf, kInf, kNan},
      {"times", KrArithmeticEvalRealTimesReal, 1e200, 1e200, kInf},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.left) + " " + std::to_string(c.right));
    double value = 0;
    c.op(c.left, c.right, value);
    // NaN compares unequal even to itself, so an equality check would fail on a correct result.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(value));
    else
      EXPECT_EQ(value, c.value);
    // Infinity and NaN are ordinary results here and must not leave an error behind.
    EXPECT_FALSE(KrErrorIsPending());
  }
  double target = 1;
  KrArithmeticExecDivideRealByReal(target, 0);
  EXPECT_EQ(target, kInf);
  // Continues from the infinity left by the division above: infinity minus infinity is NaN. The
  // value comes first here, while in the division the target does.
  KrArithmeticExecSubtractRealFromReal(kInf, target);
  EXPECT_TRUE(std::isnan(target));
}

// Every ordered comparison with NaN is false; = is false and <> true.
TEST_F(ArithmeticTest, ComparisonsInEveryFamily) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double left, right;
    bool greater, greater_equal, less, less_equal, equal, not_equal;
  };
  // Each row gives the expected answers in the order greater, greater or equal, less, less or
  // equal, equal, not equal. NaN stands on the left in the rows that have it, which the integer
  // check further down relies on.
  const Case kCases[] = {
      {1, 2, false, false, true, true, false, true},      {2, 1, true, true, false, false, false, true},
      {-3, -3, false, true, false, true, true, false},    {kNan, kNan, false, false, false, false, false, true},
      {kNan, 1, false, false, false, false, false, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
    // One index serves this array and the three function tables, so their order must stay the
    // same; a swapped pair would compare a function with another one's answer.
    const bool expected[] = {c.greater, c.greater_equal, c.less, c.less_equal, c.equal, c.not_equal};
    void (*const reals[])(double, double, bool &) = {
        KrArithmeticEvalRealIsGreaterThanReal, KrArithmeticEvalRealIsGreaterThanOrEqualToReal,
        KrArithmeticEvalRealIsLessThanReal,    KrArithmeticEvalRealIsLessThanOrEqualToReal,
        KrArithmeticEvalEqualToReal,           KrArithmeticEvalNotEqualToReal};
    void (*const numbers[])(__KrNumber *, __KrNumber *, bool &) = {KrArithmeticEvalNumberIsGreaterThanNumber,
                                                                   KrArithmeticEvalNumberIsGreaterThanOrEqualToNumber,
                                                                   KrArithmeticEvalNumberIsLessThanNumber,
                                                                   KrArithmeticEvalNumberIsLessThanOrEqualToNumber,
                                                                   KrArithmeticEvalEqualToNumber,
                                                                   KrArithmeticEvalNotEqualToNumber};
    void (*const integers[])(int32_t, int32_t, bool &) = {KrArithmeticEvalIntegerIsGreaterThanInteger,
                                                          KrArithmeticEvalIntegerIsGreaterThanOrEqualToInteger,
                                                          KrArithmeticEvalIntegerIsLessThanInteger,
                                                          KrArithmeticEvalIntegerIsLessThanOrEqualToInteger,
                                                          KrArithmeticEvalEqualToInteger,
                                                          KrArithmeticEvalNotEqualToInteger};
    KrAutoValue<__KrNumber> left, right;
    ASSERT_TRUE(KrNumberCreateWithReal(c.left, left.out()));
    ASSERT_TRUE(KrNumberCreateWithReal(c.right, right.out()));
    for (size_t i = 0; i < 6; ++i) {
      // Each slot starts as the opposite of the expected answer, so a comparison that wrote
      // nothing would fail.
      bool real = !expected[i], number = !expected[i];
      reals[i](c.left, c.right, real);
      numbers[i](*left, *right, number);
      EXPECT_EQ(real, expected[i]) << i;
      EXPECT_EQ(number, expected[i]) << i;
      // Converting NaN to an integer is undefined, so these rows skip the integer family. Only the
      // left operand is tested, so a row with NaN on the right alone must not be added without
      // widening this check.
      if (std::isnan(c.left)) continue;
      bool integer = !expected[i];
      integers[i](static_cast<int32_t>(c.left), static_cast<int32_t>(c.right), integer);
      EXPECT_EQ(integer, expected[i]) << i;
    }
  }
}

// Operands of either representation give a real-valued result.
TEST_F(ArithmeticTest, NumberOperatorsComputeAsReals) {
  struct Case {
    const char *name;
    NumberOperator op;
    int32_t left, right;
    double value;
  };
  // The operands are created as integers, and the rows show where real arithmetic differs: kMax
  // times 2 gives 4294967294 where the integer operator would overflow, -7 over 2 gives -3.5 and
  // not -3, and 1 over 0 gives infinity and not an error.
  const Case kCases[] = {
      {"plus", KrArithmeticEvalNumberPlusNumber, 2, 3, 5},
      {"minus", KrArithmeticEvalNumberMinusNumber, 2, 3, -1},
      {"times", KrArithmeticEvalNumberTimesNumber, kMax, 2, 4294967294.0},
      {"over", KrArithmeticEvalNumberOverNumber, -7, 2, -3.5},
      {"over", KrArithmeticEvalNumberOverNumber, 1, 0, std::numeric_limits<double>::infinity()},
      {"mod", KrArithmeticEvalNumberModNumber, -7, 3, -1},
      {"wrap", KrArithmeticEvalNumberWrapNumber, -4, 3, -1},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.left) + " " + std::to_string(c.right));
    KrAutoValue<__KrNumber> left, right;
    ASSERT_TRUE(KrNumberCreateWithInteger(c.left, left.out()));
    ASSERT_TRUE(KrNumberCreateWithInteger(c.right, right.out()));
    __KrNumber *value = nullptr;
    c.op(*left, *right, value);
    // The wrapper takes over the reference before the first check that can end the test, so the
    // result is released either way.
    KrAutoValue<__KrNumber> result(value);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(KrNumberIsReal(value));
    EXPECT_EQ(KrNumberFetchAsReal(value), c.value);
  }
  // The sum is a real, yet its text is "5" without a decimal point, because the format drops a
  // fraction of zero.
  KrAutoValue<__KrNumber> two, three;
  ASSERT_TRUE(KrNumberCreateWithInteger(2, two.out()));
  ASSERT_TRUE(KrNumberCreateWithInteger(3, three.out()));
  KrAutoValue<__KrNumber> sum;
  KrArithmeticEvalNumberPlusNumber(*two, *three, sum.out());
  KrAutoValue<__KrString> text(KrArithmeticExecFormatNumberAsString(*sum));
  EXPECT_EQ(KrTestText(*text), "5");
}

TEST_F(ArithmeticTest, NumberUnaryOperatorsKeepIntegers) {
  KrAutoValue<__KrNumber> five, negated, plus;
  ASSERT_TRUE(KrNumberCreateWithInteger(5, five.out()));
  KrArithmeticEvalMinusNumber(*five, negated.out());
  ASSERT_TRUE(negated);
  EXPECT_TRUE(KrNumberIsInteger(*negated));
  EXPECT_EQ(KrNumberFetchAsInteger(*negated), -5);
  KrArithmeticEvalPlusNumber(*five, plus.out());
  // The pointers are compared, not the values: unary plus answers the very number it was given.
  EXPECT_EQ(*plus, *five);

  KrAutoValue<__KrNumber> least, real;
  ASSERT_TRUE(KrNumberCreateWithInteger(kMin, least.out()));
  KrArithmeticEvalMinusNumber(*least, negated.out());
  // The negated least integer does not fit int32_t, so the expected value is read as a real. The
  // integer operator raises an overflow for the same operand.
  EXPECT_EQ(KrNumberFetchAsReal(*negated), 2147483648.0);
  ASSERT_TRUE(KrNumberCreateWithReal(2.5, real.out()));
  KrArithmeticEvalMinusNumber(*real, negated.out());
  EXPECT_TRUE(KrNumberIsReal(*negated));
  EXPECT_EQ(KrNumberFetchAsReal(*negated), -2.5);
}

// The commands assign a new number to the target and release the old one.
TEST_F(ArithmeticTest, NumberCommandsReplaceTheTarget) {
  struct Case {
    const char *name;
    void (*op)(__KrNumber *&target, __KrNumber *value);
    double value;
  };
  // The target starts as 6 and the value is 2, so the order of the operands shows in 4 for
  // subtract and 3 for divide. Add and subtract take the value first, and the lambdas turn them to
  // the table's order.
  const Case kCases[] = {
      {"add", [](__KrNumber *&t, __KrNumber *v) { KrArithmeticExecAddNumberToNumber(v, t); }, 8},
      {"subtract", [](__KrNumber *&t, __KrNumber *v) { KrArithmeticExecSubtractNumberFromNumber(v, t); }, 4},
      {"multiply", KrArithmeticExecMultiplyNumberByNumber, 12},
      {"divide", KrArithmeticExecDivideNumberByNumber, 3},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrAutoValue<__KrNumber> target, value;
    ASSERT_TRUE(KrNumberCreateWithReal(6, target.out()));
    ASSERT_TRUE(KrNumberCreateWithInteger(2, value.out()));
    // This extra reference keeps the old number alive after the command has dropped the target's,
    // so its count can still be read. It also means the new number cannot reuse the old address,
    // which the inequality check below depends on.
    __KrNumber *old = KrValueRetain(*target);
    // The wrapper gives up its reference, leaving the slot as the owner that the command may
    // release and replace. The slot's new number must be handed back to the wrapper afterwards, or
    // it would leak.
    __KrNumber *slot = target.take();
    c.op(slot, *value);
    target.reset(slot);
    EXPECT_NE(slot, old);
    // One reference is left, the test's own: two would mean that the command kept the old number.
    EXPECT_EQ(KrValueGetRetainCount(old), 1u);
    KrValueRelease(old);
    EXPECT_EQ(KrNumberFetchAsReal(slot), c.value);
  }
}

}  // namespace
