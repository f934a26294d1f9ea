// The math domain's operations against python3's math and statistics
// modules and the C library's drand48: their results, the errors a result
// that is no finite number records, arrays element by element, equality
// within the tolerance and ordering, the value tests and base conversion.
#include "engine/exec/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/number-format.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so a case that expects it is checked with std::isnan;
// EXPECT_EQ would fail on a correct result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// What an out parameter holds before a call, to show that a failure leaves it.
constexpr double kUntouched = -12345.5;

// Values made here have two kinds of owner: array() leaves its result to the caller, which wraps
// it in a KrAutoValue, while text() keeps its own until TearDown, so that case tables can hold
// plain pointers.
class MathTest : public KrStringsTest {
 protected:
  // An array of "key" → value pairs; a value is a number, or a text when it
  // is given as one.
  static __KrArray *array(std::initializer_list<std::pair<const char *, const char *>> elements) {
    __KrArray *made = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(made));
    for (const auto &element : elements) {
      KrAutoValue<__KrName> key;
      EXPECT_TRUE(KrNameCreateWithNativeChars(element.first, uint32_t(std::strlen(element.first)), key.out()));
      KrAutoValue<__KrValue> value;
      char *end;
      const double number = std::strtod(element.second, &end);
      // A text counts as a number only when strtod consumed all of it. "2.5" stops at the
      // terminator and becomes a number; "abc" stops at its first letter and stays a text. The
      // empty text also leaves end at a terminator, so its first character has to rule it out.
      if (*element.second != 0 && *end == 0) {
        // value.out() is a slot for a __KrValue pointer. The cast lets the number's creator write
        // straight into it, so the KrAutoValue holds the number just as it holds a text.
        EXPECT_TRUE(KrNumberCreateWithReal(number, reinterpret_cast<__KrNumber *&>(value.out())));
      } else {
        value.out() = KrTestString(element.second);
      }
      EXPECT_TRUE(KrArrayStoreValue(made, true, key.get(), value.get()));
    }
    return made;
  }

  // A text held until the test ends.
  __KrValue *text(const char *chars) {
    // The value is noted before it is handed out, so a caller can write text("1") inside a table
    // and never release it. A release by the caller as well would be one too many.
    m_held.push_back(KrTestString(chars));
    return m_held.back();
  }
  void TearDown() override {
    for (__KrValue *value : m_held) KrValueRelease(value);
    KrStringsTest::TearDown();
  }

  // The array as "key=number" pairs in key order (texts as they are).
  std::string elements(__KrArray *array) {
    // The map sorts keys by their bytes, so the text does not depend on the order in which the
    // array iterates: digits come first, then capitals, then small letters, as in "3=20 B=5 a=2".
    std::map<std::string, std::string> sorted;
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *element;
    // The iterator has to start at 0; each call moves it on and fills in key and element, which
    // are read here but not released.
    while (KrArrayIterate(array, iterator, key, element)) {
      KrAutoValue<__KrString> text;
      EXPECT_TRUE(context.convertToString(element, text.out()));
      sorted[KrStringGetCString(KrNameGetString(key))] = KrTestText(text.get());
    }
    std::string joined;
    // The separator goes before each pair but the first, when joined is still empty. An empty
    // array therefore gives an empty text.
    for (const auto &pair : sorted) joined += (joined.empty() ? "" : " ") + pair.first + "=" + pair.second;
    return joined;
  }

 private:
  std::vector<__KrValue *> m_held;
};

using NumberOperation = bool (*)(KrExecContext &, double, double, double &);

// One call of an operation on two numbers. The rows tell three failures apart: 152 for a result
// too large for a double, 153 for a zero divisor or zero raised to a negative power, and 7 for a
// result that is no real number, such as -8 raised to 1/3.
struct NumberCase {
  const char *name;
  NumberOperation operation;
  double left;
  double right;
  double result;   // when error is 0
  uint32_t error;  // the error recorded, 0 for none
};

// Values as python3 computes them (math.fmod for mod, math.trunc of the
// quotient for div).
const NumberCase kNumberCases[] = {
    {"add", KrMathEvalAdd, 0.1, 0.2, 0.30000000000000004, 0},
    {"add overflow", KrMathEvalAdd, 1e308, 1e308, 0, 152},
    {"subtract", KrMathEvalSubtract, 1, 3.5, -2.5, 0},
    {"multiply overflow", KrMathEvalMultiply, 1e308, 10, 0, 152},
    {"divide", KrMathEvalDivide, 1, 4, 0.25, 0},
    {"divide by zero", KrMathEvalDivide, 7, 0, 0, 153},
    {"zero over zero", KrMathEvalDivide, 0, 0, 0, 153},
    {"div toward zero", KrMathEvalDiv, 7, -2, -3, 0},
    {"div negative", KrMathEvalDiv, -7, 2, -3, 0},
    {"div by zero", KrMathEvalDiv, 1, 0, 0, 153},
    {"mod keeps the dividend's sign", KrMathEvalMod, -7, 3, -1, 0},
    {"mod", KrMathEvalMod, 7.5, 2, 1.5, 0},
    {"mod by zero", KrMathEvalMod, 1, 0, 0, 153},
    {"wrap", KrMathEvalWrap, 5, 3, 2, 0},
    {"wrap at the modulus", KrMathEvalWrap, 3, 3, 3, 0},
    {"wrap of zero", KrMathEvalWrap, 0, 3, 0, 0},
    {"wrap negative", KrMathEvalWrap, -1, 3, -1, 0},
    {"wrap negative modulus", KrMathEvalWrap, 5, -3, 2, 0},
    {"wrap by zero", KrMathEvalWrap, 5, 0, 0, 153},
    {"power", KrMathEvalPower, 2, 10, 1024, 0},
    {"power overflow", KrMathEvalPower, 2, 10000, 0, 152},
    {"zero to a negative power", KrMathEvalPower, 0, -1, 0, 153},
    {"root of a negative base", KrMathEvalPower, -8, 1.0 / 3, 0, 7},
    // Inputs that are not finite pass whatever they give.
    {"infinity minus infinity", KrMathEvalSubtract, kInfinity, kInfinity, kNaN, 0},
    {"infinity over zero", KrMathEvalDivide, kInfinity, 0, kInfinity, 0},
};

// The rows fix how wrap differs from mod: 3 wrapped by 3 stays 3, where mod would give 0, and 0
// stays 0. The sign follows the left operand, so -1 by 3 gives -1 and 5 by -3 gives 2.
TEST_F(MathTest, NumberArithmeticChecksItsResult) {
  for (const NumberCase &c : kNumberCases) {
    SCOPED_TRACE(c.name);
    // Set anew for each row, so a result left by an earlier one cannot pass for this one's.
    double result = kUntouched;
    const bool ok = c.operation(context, c.left, c.right, result);
    if (c.error != 0) {
      EXPECT_FALSE(ok);
      // failure() has to clear the error it reports as well: rows that succeed follow rows that
      // fail on the same context, and they expect hasError() to be false.
      EXPECT_EQ(failure(), c.error);
      EXPECT_EQ(result, kUntouched);
    } else {
      // The streamed takeErrors() runs only when the assertion fails, so it does not disturb the
      // hasError() check that follows.
      ASSERT_TRUE(ok) << takeErrors();
      EXPECT_FALSE(context.hasError());
      // Infinity minus infinity is the one row that comes here. Its operands are not finite, so
      // the NaN passes, whereas 0 over 0, with finite operands, is an error.
      if (std::isnan(c.result))
        EXPECT_TRUE(std::isnan(result));
      else
        EXPECT_EQ(result, c.result);
    }
  }
}

TEST_F(MathTest, ArraysCombineWithANumberElementByElement) {
  KrAutoValue<__KrArray> numbers(array({{"a", "1"}, {"B", "2.5"}, {"3", "10"}}));
  KrAutoValue<__KrArray> result;
  // Each element is combined on its own and its key keeps its spelling: 1, 2.5 and 10 times 2 give
  // a=2, B=5 and 3=20.
  ASSERT_TRUE(KrMathEvalMultiplyArrayByNumber(context, *numbers, 2, result.out()));
  EXPECT_EQ(elements(*result), "3=20 B=5 a=2");
  ASSERT_TRUE(KrMathEvalWrapArrayByNumber(context, *numbers, 3, result.out()));
  // Wrapping by 3 leaves 1 and 2.5, which lie below the modulus, as they are and takes 10 to 1.
  EXPECT_EQ(elements(*result), "3=1 B=2.5 a=1");
  KrAutoValue<__KrArray> empty(array({}));
  // The zero divisor does no harm here: with no element to divide, the number operation that would
  // record 153 has nothing to work on.
  ASSERT_TRUE(KrMathEvalDivideArrayByNumber(context, *empty, 0, result.out()));
  EXPECT_EQ(KrArrayGetCount(*result), 0u);

  // An element that is no number fails with no error of its own; the number
  // operation's error stops it with that error.
  KrAutoValue<__KrArray> text(array({{"a", "1"}, {"b", "abc"}}));
  // Starts at a known pointer, so the last check of the test can show that neither failing call
  // stored a partial array.
  __KrArray *untouched = kKrEmptyArray;
  EXPECT_FALSE(KrMathEvalAddArrayByNumber(context, *text, 1, untouched));
  EXPECT_EQ(failure(), 0u);
  // All three elements are numbers, so it is the division by 0 that fails here.
  EXPECT_FALSE(KrMathEvalDivArrayByNumber(context, *numbers, 0, untouched));
  EXPECT_EQ(failure(), 153u);
  EXPECT_EQ(untouched, kKrEmptyArray);
}

// The result takes its keys from A. B may lack some of them but may not bring a new one, unless A
// is empty.
TEST_F(MathTest, ArraysCombineKeyByKey) {
  using ArrayOperation = bool (*)(KrExecContext &, __KrArray *, __KrArray *, __KrArray *&);
  struct Case {
    ArrayOperation operation;
    uint32_t error;  // the operation's own
  };
  const Case kCases[] = {
      {KrMathEvalAddArrayByArray, 8},      {KrMathEvalSubtractArrayByArray, 311}, {KrMathEvalMultiplyArrayByArray, 332},
      {KrMathEvalDivideArrayByArray, 374}, {KrMathEvalDivArrayByArray, 147},      {KrMathEvalModArrayByArray, 593},
      {KrMathEvalWrapArrayByArray, 642},
  };
  // Element 3 is a text on purpose: an operation that tried to convert it although B has no 3
  // would fail.
  KrAutoValue<__KrArray> a(array({{"1", "7"}, {"2", "9"}, {"3", "abc"}}));
  KrAutoValue<__KrArray> b(array({{"1", "2"}, {"2", "4"}}));
  // Shares key 1 with A and adds key 4, so the failure is due to the extra key alone.
  KrAutoValue<__KrArray> extra(array({{"1", "2"}, {"4", "1"}}));
  KrAutoValue<__KrArray> text(array({{"1", "x"}}));
  KrAutoValue<__KrArray> empty(array({}));
  for (const Case &c : kCases) {
    // The error code serves as the label, since no two rows share one.
    SCOPED_TRACE(c.error);
    KrAutoValue<__KrArray> result;
    // A's element 3, which B lacks, stays as it is, unconverted.
    ASSERT_TRUE(c.operation(context, *a, *b, result.out())) << takeErrors();
    // Key 3 sorts last, so the text from " 3=" on is that pair alone. This leaves out the numbers
    // before it, which differ from one operation to the next.
    EXPECT_EQ(elements(*result).substr(elements(*result).find(" 3=")), " 3=abc");
    // A key of B that A lacks, and an element that is no number.
    EXPECT_FALSE(c.operation(context, *a, *extra, result.out()));
    EXPECT_EQ(failure(), c.error);
    EXPECT_FALSE(c.operation(context, *a, *text, result.out()));
    EXPECT_EQ(failure(), c.error);
    // An empty A gives the empty array whatever B holds.
    ASSERT_TRUE(c.operation(context, *empty, *extra, result.out()));
    EXPECT_EQ(KrArrayGetCount(*result), 0u);
  }
  KrAutoValue<__KrArray> result;
  ASSERT_TRUE(KrMathEvalSubtractArrayByArray(context, *a, *b, result.out()));
  // 7 - 2 and 9 - 4 both give 5; in the check after it, 7 mod 2 and 9 mod 4 both give 1.
  EXPECT_EQ(elements(*result), "1=5 2=5 3=abc");
  ASSERT_TRUE(KrMathEvalModArrayByArray(context, *a, *b, result.out()));
  EXPECT_EQ(elements(*result), "1=1 2=1 3=abc");
  // Key 2 holds numbers on both sides, so what fails is the division 9 / 0. Its 153 is recorded in
  // place of the operation's own 374.
  KrAutoValue<__KrArray> zero(array({{"2", "0"}}));
  EXPECT_FALSE(KrMathEvalDivideArrayByArray(context, *a, *zero, result.out()));
  EXPECT_EQ(failure(), 153u);

  // Keys are compared under caseSensitive.
  KrAutoValue<__KrArray> lower(array({{"k", "1"}}));
  KrAutoValue<__KrArray> upper(array({{"K", "2"}}));
  // While caseSensitive is off, k and K are one key: 1 + 2 gives 3 under the spelling A uses. Once
  // it is on, K is a key that A lacks and the add fails with 8.
  ASSERT_TRUE(KrMathEvalAddArrayByArray(context, *lower, *upper, result.out()));
  EXPECT_EQ(elements(*result), "k=3");
  context.setCaseSensitive(true);
  EXPECT_FALSE(KrMathEvalAddArrayByArray(context, *lower, *upper, result.out()));
  EXPECT_EQ(failure(), 8u);
}

TEST_F(MathTest, EqualityAndOrderingOfValues) {
  KrAutoValue<__KrValue> empty_text(KrTestString(""));
  KrAutoValue<__KrArray> empty_array(array({}));
  KrAutoValue<__KrArray> one(array({{"a", "1"}}));
  // array() stores "1" and "1.0" both as the number 1, so this is a separate array with the same
  // content, not a second spelling of it.
  KrAutoValue<__KrArray> one_again(array({{"a", "1.0"}}));
  KrAutoValue<__KrArray> upper(array({{"A", "1"}}));
  KrAutoValue<__KrNumber> zero;
  ASSERT_TRUE(KrNumberCreateWithReal(0, zero.out()));
  KrAutoValue<__KrData> lower_bytes(data(hex("616263")));  // abc
  KrAutoValue<__KrData> upper_bytes(data(hex("414243")));  // ABC
  // The two expectations are independent and neither can be derived from the other: empty text and
  // 0 are unequal yet order as 0, and so do the two pieces of data that differ only in letter
  // case.
  struct Case {
    const char *name;
    __KrValue *left;
    __KrValue *right;
    bool equal;
    int32_t order;
  };
  const Case kCases[] = {
      {"relative tolerance", text("0.30000000000000004"), text("0.3"), true, 0},
      {"beyond the tolerance", text("1"), text("1.00000000000001"), false, -1},
      {"absolute tolerance below it", text("1e-20"), text("2e-20"), true, 0},
      {"empty text is not 0 but orders as 0", *empty_text, *zero, false, 0},
      {"so it orders before 1", *empty_text, text("1"), false, -1},
      {"empty text and the empty array", *empty_text, *empty_array, true, 0},
      {"texts caselessly", text("abc"), text("ABC"), true, 0},
      {"texts in order", text("apple"), text("banana"), false, -1},
      {"numbers by value", text("10"), text("9"), false, 1},
      {"hex text orders as text beside a word", text("0x1F"), text("0x1G"), false, -1},
      {"NaN orders after", text("nan"), text("1"), false, 1},
      // Ordering reads data as text under the comparison options.
      {"data by its bytes", *lower_bytes, *upper_bytes, false, 0},
      {"data beside text as text", *upper_bytes, text("abc"), true, 0},
      {"arrays element by element", *one, *one_again, true, 0},
      {"an array never equals a number", *one, text("1"), false, -1},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    bool equal;
    bool not_equal;
    int32_t order;
    ASSERT_TRUE(KrMathEvalIsEqualTo(context, c.left, c.right, equal));
    ASSERT_TRUE(KrMathEvalIsNotEqualTo(context, c.left, c.right, not_equal));
    ASSERT_TRUE(KrMathEvalCompare(context, c.left, c.right, order));
    EXPECT_EQ(equal, c.equal);
    // The negated operation has to give the exact opposite, so expecting it to differ from c.equal
    // checks it.
    EXPECT_NE(not_equal, c.equal);
    EXPECT_EQ(order, c.order);
    bool less;
    bool greater_or_equal;
    ASSERT_TRUE(KrMathEvalIsLessThan(context, c.left, c.right, less));
    ASSERT_TRUE(KrMathEvalIsGreaterThanOrEqualTo(context, c.left, c.right, greater_or_equal));
    // The relational operations follow the order, not equality. For empty text beside 0 the order
    // is 0, so less is false and greater-or-equal is true although the two are not equal.
    EXPECT_EQ(less, c.order < 0);
    EXPECT_EQ(greater_or_equal, c.order >= 0);
    EXPECT_FALSE(context.hasError());
  }
  // Keys of arrays follow caseSensitive.
  bool equal;
  ASSERT_TRUE(KrMathEvalIsEqualTo(context, *one, *upper, equal));
  EXPECT_TRUE(equal);
  context.setCaseSensitive(true);
  ASSERT_TRUE(KrMathEvalIsEqualTo(context, *one, *upper, equal));
  EXPECT_FALSE(equal);
  // The option reaches plain texts as well as array keys: this pair was equal in the table above.
  ASSERT_TRUE(KrMathEvalIsEqualTo(context, text("abc"), text("ABC"), equal));
  EXPECT_FALSE(equal);
}

TEST_F(MathTest, ValueTestsAnswerWithoutFailing) {
  struct Case {
    const char *text;
    bool number, integer, boolean;
  };
  // Integer is judged by value, not by spelling: "3.0", "1e3" and "0x10" all pass. Only true and
  // false in some letter case are booleans here; "yes" is not.
  const Case kCases[] = {
      {"12", true, true, false},     {"3.0", true, true, false},    {"1e3", true, true, false},
      {"3.5", true, false, false},   {"", false, false, false},     {"abc", false, false, false},
      {"TRUE", false, false, true},  {"false", false, false, true}, {"yes", false, false, false},
      {"0x10", true, true, false},
  };
  // Data is tested as the text its bytes spell, so three bytes of "True" are no boolean and all
  // four are.
  KrAutoValue<__KrData> true_bytes(data(hex("547275")));  // Tru
  bool is;
  ASSERT_TRUE(KrMathEvalIsBoolean(context, *true_bytes, is));
  EXPECT_FALSE(is);
  true_bytes.out() = data(hex("54727565"));  // True
  ASSERT_TRUE(KrMathEvalIsBoolean(context, *true_bytes, is));
  EXPECT_TRUE(is);
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    KrAutoValue<__KrValue> value(KrTestString(c.text));
    bool is;
    bool is_not;
    ASSERT_TRUE(KrMathEvalIsNumber(context, *value, is));
    ASSERT_TRUE(KrMathEvalIsNotNumber(context, *value, is_not));
    EXPECT_EQ(is, c.number);
    EXPECT_NE(is_not, c.number);
    ASSERT_TRUE(KrMathEvalIsInteger(context, *value, is));
    ASSERT_TRUE(KrMathEvalIsNotInteger(context, *value, is_not));
    EXPECT_EQ(is, c.integer);
    EXPECT_NE(is_not, c.integer);
    ASSERT_TRUE(KrMathEvalIsBoolean(context, *value, is));
    ASSERT_TRUE(KrMathEvalIsNotBoolean(context, *value, is_not));
    EXPECT_EQ(is, c.boolean);
    EXPECT_NE(is_not, c.boolean);
    // A text such as "abc" is simply answered with false; the attempt to read it as a number must
    // not leave an error behind.
    EXPECT_FALSE(context.hasError());
  }
}

TEST_F(MathTest, LogicAndBits) {
  bool truth;
  ASSERT_TRUE(KrMathEvalAnd(context, true, false, truth));
  EXPECT_FALSE(truth);
  ASSERT_TRUE(KrMathEvalOr(context, false, true, truth));
  EXPECT_TRUE(truth);
  ASSERT_TRUE(KrMathEvalNot(context, false, truth));
  EXPECT_TRUE(truth);
  uint32_t bits;
  // The bit operations work on 32 unsigned bits, so the complement of 0 is 4294967295 and not -1.
  ASSERT_TRUE(KrMathEvalBitNot(context, 0, bits));
  EXPECT_EQ(bits, 4294967295u);
  ASSERT_TRUE(KrMathEvalBitXor(context, 5, 3, bits));
  // 101 xor 011 in binary is 110, which is 6.
  EXPECT_EQ(bits, 6u);
  ASSERT_TRUE(KrMathEvalBitAnd(context, 0xF0F0F0F0, 0xFF00FF00, bits));
  EXPECT_EQ(bits, 0xF000F000u);
  // The top bit has to survive: a signed 32-bit step on the way would turn this into a negative
  // number.
  ASSERT_TRUE(KrMathEvalBitOr(context, 0x80000000, 1, bits));
  EXPECT_EQ(bits, 0x80000001u);
}

TEST_F(MathTest, RoundingFunctions) {
  using RoundOperation = bool (*)(KrExecContext &, double, double, double &);
  struct Case {
    RoundOperation operation;
    double operand;
    double digits;
    double result;
  };
  // From python3, with the scale 10.000000000000002 ** digits:
  //   v = scale * x; r = ceil(v - 0.5) if v < 0 else floor(v + 0.5); r / scale
  // and for statRound w = v + 0.5; r = w - 1 if fmod(w, 2) == 1 else floor(w)
  // (mirrored below 0). The scale just above 10 lifts 0.125 off its half.
  const Case kCases[] = {
      {KrMathEvalRoundToPrecision, 1.005, 2, 1.0099999999999996},
      {KrMathEvalRoundToPrecision, 2.675, 2, 2.679999999999999},
      {KrMathEvalRoundToPrecision, 1234.5678, -2, 1200.0000000000005},
      {KrMathEvalRoundToPrecision, 0.125, 2, 0.12999999999999995},
      {KrMathEvalStatRoundToPrecision, 0.125, 2, 0.12999999999999995},
      {KrMathEvalStatRoundToPrecision, 25, -1, 20.000000000000004},
  };
  // Worked for 2.675 to 2 digits: the scaled value is just above 267.5, adding 0.5 and flooring
  // gives 268, and dividing by the scale gives 2.679999999999999. For 25 to -1 digits the scaled
  // value falls just below 2.5, so statRound gives 2 and then 20.000000000000004.
  for (const Case &c : kCases) {
    double result;
    ASSERT_TRUE(c.operation(context, c.operand, c.digits, result));
    // Compared exactly, because the trailing digits left by the scale are part of the expected
    // behaviour.
    EXPECT_EQ(result, c.result) << c.operand << " to " << c.digits;
  }
  // round takes a half away from zero and statRound takes it to the even neighbour: 2.5 gives 3
  // and 2, while 3.5 gives 4 both ways.
  struct WholeCase {
    double operand;
    double round;
    double stat_round;
  };
  const WholeCase kWholeCases[] = {
      {2.5, 3, 2}, {3.5, 4, 4}, {-2.5, -3, -2}, {-3.5, -4, -4}, {0.5, 1, 0}, {2.4, 2, 2}, {-0.4, -0.0, -0.0},
  };
  for (const WholeCase &c : kWholeCases) {
    double round;
    double stat_round;
    double stat_round_to_zero_digits;
    ASSERT_TRUE(KrMathEvalRound(context, c.operand, round));
    ASSERT_TRUE(KrMathEvalStatRound(context, c.operand, stat_round));
    // With 0 digits the scale is 1, so the result has to match plain statRound.
    ASSERT_TRUE(KrMathEvalStatRoundToPrecision(context, c.operand, 0, stat_round_to_zero_digits));
    EXPECT_EQ(round, c.round) << c.operand;
    EXPECT_EQ(stat_round, c.stat_round) << c.operand;
    EXPECT_EQ(stat_round_to_zero_digits, c.stat_round) << c.operand;
  }
  double result;
  // Below zero trunc and ceil agree, -2.7 giving -2 for both, while floor goes the other way, from
  // -2.2 to -3.
  ASSERT_TRUE(KrMathEvalTrunc(context, -2.7, result));
  EXPECT_EQ(result, -2);
  ASSERT_TRUE(KrMathEvalFloor(context, -2.2, result));
  EXPECT_EQ(result, -3);
  ASSERT_TRUE(KrMathEvalCeil(context, -2.7, result));
  EXPECT_EQ(result, -2);
  ASSERT_TRUE(KrMathEvalAbs(context, -2.5, result));
  EXPECT_EQ(result, 2.5);
}

TEST_F(MathTest, FunctionsOfOneNumberCheckTheirResult) {
  using Operation = bool (*)(KrExecContext &, double, double &);
  struct Case {
    const char *name;
    Operation operation;
    double operand;
    double result;
    uint32_t error;
  };
  // Values from python3's math module (expm1, log1p, exp2 as 2 ** x).
  const Case kCases[] = {
      {"exp1 near 0", KrMathEvalExp1, 1e-10, 0x1.b7cdfd9dda4e3p-34, 0},
      {"ln1 near 0", KrMathEvalLn1, 1e-10, 0x1.b7cdfd9d1d693p-34, 0},
      {"exp2", KrMathEvalExp2, 0.5, 0x1.6a09e667f3bcdp+0, 0},
      {"exp10", KrMathEvalExp10, -2, 0.01, 0},
      {"log10", KrMathEvalLog10, 1000, 3, 0},
      {"log2", KrMathEvalLog2, 1024, 10, 0},
      {"sqrt", KrMathEvalSqrt, 2, 0x1.6a09e667f3bcdp+0, 0},
      {"sqrt of a negative", KrMathEvalSqrt, -1, 0, 7},
      {"ln of a negative", KrMathEvalLn, -1, 0, 7},
      {"ln of 0", KrMathEvalLn, 0, 0, 153},
      {"log2 of 0", KrMathEvalLog2, 0, 0, 153},
      {"log10 of 0", KrMathEvalLog10, 0, 0, 153},
      {"ln1 of -1", KrMathEvalLn1, -1, 0, 153},
      {"exp overflow", KrMathEvalExp, 1000, 0, 152},
      {"exp10 overflow", KrMathEvalExp10, 400, 0, 152},
      {"acos outside -1 ... 1", KrMathEvalAcos, 2, 0, 7},
      {"asin outside -1 ... 1", KrMathEvalAsin, -2, 0, 7},
      {"sin of infinity passes", KrMathEvalSin, kInfinity, kNaN, 0},
  };
  // The rows near 0 show why exp1 and ln1 exist as operations: computing exp(x) - 1 directly at
  // 1e-10 would keep only about six correct digits. For logarithms, an argument at the pole gives
  // 153 and one beyond it gives 7.
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    double result = kUntouched;
    const bool ok = c.operation(context, c.operand, result);
    if (c.error != 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(failure(), c.error);
      EXPECT_EQ(result, kUntouched);
    } else if (std::isnan(c.result)) {
      ASSERT_TRUE(ok);
      EXPECT_TRUE(std::isnan(result));
    } else {
      ASSERT_TRUE(ok) << takeErrors();
      // Allows a few units in the last place, since C libraries may differ there in such
      // functions.
      EXPECT_DOUBLE_EQ(result, c.result);
    }
  }
}

TEST_F(MathTest, FunctionsOfTwoNumbers) {
  double result;
  // python3: math.atan2(1, -1); (1 - 1.05 ** -10) / 0.05; 1.05 ** 10.
  ASSERT_TRUE(KrMathEvalAtan2(context, 1, -1, result));
  EXPECT_EQ(result, 0x1.2d97c7f3321d2p+1);
  ASSERT_TRUE(KrMathEvalAnnuity(context, 0.05, 10, result));
  EXPECT_DOUBLE_EQ(result, 7.721734929184818);
  ASSERT_TRUE(KrMathEvalCompound(context, 0.05, 10, result));
  EXPECT_DOUBLE_EQ(result, 1.628894626777442);
  // At rate 0 the formula would be 0 / 0, so the answer is its limit, the number of periods.
  ASSERT_TRUE(KrMathEvalAnnuity(context, 0, 5, result));
  EXPECT_EQ(result, 5);
  // A rate of -1 makes the base 1 + rate zero, and zero to the power -5 has no finite value. The
  // compound call below fails in the same way.
  EXPECT_FALSE(KrMathEvalAnnuity(context, -1, 5, result));
  EXPECT_EQ(failure(), 153u);
  EXPECT_FALSE(KrMathEvalCompound(context, -1, -1, result));
  EXPECT_EQ(failure(), 153u);
  // About 1e10 to the power 100 is far beyond the largest double.
  EXPECT_FALSE(KrMathEvalCompound(context, 1e10, 100, result));
  EXPECT_EQ(failure(), 152u);
}

TEST_F(MathTest, StatisticsMatchPython) {
  using Statistic = bool (*)(KrExecContext &, double *, uint32_t, double &);
  struct Case {
    const char *name;
    Statistic statistic;
    double result;
  };
  // python3: statistics.fmean, median, pvariance, variance, pstdev, stdev,
  // geometric_mean, harmonic_mean and sum of [2.5, 1, 4, 8, 3.25]; the mean
  // absolute deviation from the mean.
  const Case kCases[] = {
      {"sum", KrMathEvalSum, 18.75},
      {"average", KrMathEvalAverage, 3.75},
      {"average deviation", KrMathEvalAverageDeviation, 1.8},
      {"geometric mean", KrMathEvalGeometricMean, 3.040847702955196},
      {"harmonic mean", KrMathEvalHarmonicMean, 2.4007386888273317},
      {"max", KrMathEvalMax, 8},
      {"min", KrMathEvalMin, 1},
      {"median", KrMathEvalMedian, 3.25},
      {"population variance", KrMathEvalPopulationVariance, 5.5},
      {"population deviation", KrMathEvalPopulationStdDev, 2.345207879911715},
      {"sample variance", KrMathEvalSampleVariance, 6.875},
      {"sample deviation", KrMathEvalSampleStdDev, 2.622022120425379},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    // Built again for each row, because the median reorders the list it is given.
    double values[] = {2.5, 1, 4, 8, 3.25};
    double result;
    ASSERT_TRUE(c.statistic(context, values, 5, result)) << takeErrors();
    // By hand: the mean is 18.75 / 5 = 3.75 and the squared deviations add up to 27.5, so the
    // population variance is 27.5 / 5 = 5.5 and the sample variance 27.5 / 4 = 6.875.
    EXPECT_DOUBLE_EQ(result, c.result);
    // None is made of no numbers.
    result = kUntouched;
    ASSERT_TRUE(c.statistic(context, values, 0, result));
    EXPECT_EQ(result, 0);
  }
  double even[] = {4, 1, 3, 2};
  double result;
  // With an even count the median is the mean of the middle two, (2 + 3) / 2.
  ASSERT_TRUE(KrMathEvalMedian(context, even, 4, result));
  EXPECT_EQ(result, 2.5);
  // The median sorts the caller's list in place.
  EXPECT_EQ(std::vector<double>(even, even + 4), (std::vector<double>{1, 2, 3, 4}));
  // One number would make the sample formulas divide by a count of 0; the answer is 0 instead of
  // an error.
  double single[] = {7};
  ASSERT_TRUE(KrMathEvalSampleVariance(context, single, 1, result));
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(KrMathEvalSampleStdDev(context, single, 1, result));
  EXPECT_EQ(result, 0);
  double huge[] = {1e308, 1e308};
  EXPECT_FALSE(KrMathEvalSum(context, huge, 2, result));
  EXPECT_EQ(failure(), 152u);
  double negative[] = {-1, 4};
  EXPECT_FALSE(KrMathEvalGeometricMean(context, negative, 2, result));
  EXPECT_EQ(failure(), 7u);
  // A NaN among the numbers passes through without an error, and the sort
  // stays within the list.
  double with_nan[] = {3, kNaN, 1, kNaN, 2};
  // Comparisons with NaN are false both ways, so there is no true order here; 3 is the element
  // this sort leaves in the middle.
  ASSERT_TRUE(KrMathEvalMedian(context, with_nan, 5, result));
  EXPECT_EQ(result, 3);
}

TEST_F(MathTest, RandomFollowsDrand48FromTheSeed) {
  const uint32_t kSeeds[] = {0, 1, 0x12345678, 0xFFFFFFFF};
  for (uint32_t seed : kSeeds) {
    // The casts keep the seed's 32 bits, so 0xFFFFFFFF goes in as -1 and is compared as unsigned
    // again.
    KrMathSetRandomSeed(context, static_cast<int32_t>(seed));
    int32_t read;
    KrMathGetRandomSeed(context, read);
    EXPECT_EQ(static_cast<uint32_t>(read), seed);
    // srand48 uses the low 32 bits of its argument, so both generators start from the same state.
    srand48(static_cast<long>(seed));
    for (int i = 0; i < 1000; ++i) {
      // The small range shows only the leading bits of a draw. The large one is 2 to the power 53,
      // which brings out all 48 bits that drand48 delivers.
      const double range = i % 2 == 0 ? 6 : 9007199254740992.0;
      double result;
      ASSERT_TRUE(KrMathEvalRandom(context, range, result));
      // Each pass draws once from both generators, which keeps them in step. Results run from 1 to
      // the range.
      ASSERT_EQ(result, std::floor(drand48() * range) + 1) << seed << ", draw " << i;
    }
    // The seed reads back as set, not as the generator's state.
    KrMathGetRandomSeed(context, read);
    EXPECT_EQ(static_cast<uint32_t>(read), seed);
  }
  double result;
  for (int i = 0; i < 100; ++i) {
    // The range is made whole before the draw: with 1.4 itself, a draw above about 0.72 would give
    // 2.
    ASSERT_TRUE(KrMathEvalRandom(context, 1.4, result));
    ASSERT_EQ(result, 1);
  }
  // The first value comes to 0 once made whole. The third is 2 to the power 54, above the largest
  // range accepted in the loop before.
  const double kOutOfRange[] = {0.4, -3, 9007199254740993.0 * 2, kInfinity, kNaN};
  for (double range : kOutOfRange) {
    result = kUntouched;
    EXPECT_FALSE(KrMathEvalRandom(context, range, result));
    EXPECT_EQ(failure(), 469u) << range;
    EXPECT_EQ(result, kUntouched);
  }
}

TEST_F(MathTest, BaseConvertMatchesPython) {
  struct Case {
    const char *text;
    uint32_t from, to;
    const char *result;  // or null for error 42
  };
  // python3: format(int(text, from), ...) in base to, digits upper-cased.
  const Case kCases[] = {
      {"ff", 16, 10, "255"},
      {"255", 10, 16, "FF"},
      {"-ff", 16, 2, "-11111111"},
      {"+777", 8, 10, "511"},
      {"zz", 36, 10, "1295"},
      {"4294967295", 10, 36, "1Z141Z3"},
      {"0", 10, 2, "0"},
      {"-", 10, 2, "-0"},
      {"12", 2, 10, nullptr},
      {"", 10, 2, nullptr},
      {"1 2", 10, 2, nullptr},
      {"4294967296", 10, 2, nullptr},
      {"100000000000000000000", 16, 10, nullptr},
      {"\xC3\xA9", 36, 10, nullptr},
  };
  // The accepted numbers end at 32 bits: 4294967295 converts and 4294967296 does not. The 21-digit
  // hex text would overflow 64 bits too, so a wrapped value must not slip through. A lone "-"
  // counts as zero with its sign.
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    KrAutoValue<__KrString> text(KrTestString(c.text));
    __KrString *result = nullptr;
    const bool ok = KrMathEvalBaseConvert(context, *text, c.from, c.to, result);
    if (c.result == nullptr) {
      EXPECT_FALSE(ok);
      // The text is the error's hint.
      EXPECT_EQ(takeErrors(), *c.text != 0 ? std::string("42,0,0,") + c.text : "42,0,0");
      EXPECT_EQ(result, nullptr);
    } else {
      ASSERT_TRUE(ok) << takeErrors();
      EXPECT_EQ(KrTestText(result), c.result);
      // A successful call hands over a new string, which the caller has to release.
      KrValueRelease(result);
    }
  }
  KrAutoValue<__KrString> text(KrTestString("10"));
  __KrString *result = nullptr;
  // Bases run from 2 to 36. The source base is checked first, so {37, 37} reports 41 and not 39.
  const uint32_t kBadBases[][2] = {{1, 10}, {37, 10}, {37, 37}, {10, 1}, {10, 37}};
  const uint32_t kErrors[] = {41, 41, 41, 39, 39};
  for (size_t i = 0; i < std::size(kErrors); ++i) {
    EXPECT_FALSE(KrMathEvalBaseConvert(context, *text, kBadBases[i][0], kBadBases[i][1], result));
    EXPECT_EQ(failure(), kErrors[i]);
  }
}

}  // namespace
