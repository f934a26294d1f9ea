// Numbers: representation, reads in each width, comparison, equality across
// representations, hashing and descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation-fixture.h"
#include "foundation/number.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class NumberTest : public KrFoundationTest {};

__KrNumber *Integer(int32_t value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithInteger(value, number));
  return number;
}

__KrNumber *Real(double value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithReal(value, number));
  return number;
}

TEST_F(NumberTest, ConstantsAreIntegers) {
  const struct {
    __KrNumber *number;
    int32_t value;
  } kCases[] = {{kKrZero, 0}, {kKrOne, 1}, {kKrMinusOne, -1}};
  for (const auto &c : kCases) {
    ASSERT_NE(c.number, nullptr);
    EXPECT_TRUE(KrNumberIsInteger(c.number));
    EXPECT_EQ(KrNumberFetchAsInteger(c.number), c.value);
    EXPECT_EQ(KrValueGetTypeCode(c.number), kKrValueTypeCodeNumber);
  }
}

TEST_F(NumberTest, UnsignedIntegersAboveTheI32RangeBecomeReals) {
  const struct {
    uint32_t value;
    bool is_real;
  } kCases[] = {{0, false}, {2147483647u, false}, {2147483648u, true}, {4294967295u, true}};
  for (const auto &c : kCases) {
    KrAutoValue<__KrNumber> number;
    ASSERT_TRUE(KrNumberCreateWithUnsignedInteger(c.value, number.out()));
    EXPECT_EQ(KrNumberIsReal(number.get()), c.is_real) << c.value;
    EXPECT_EQ(KrNumberFetchAsReal(number.get()), static_cast<double>(c.value));
    EXPECT_EQ(KrNumberFetchAsUnsignedInteger(number.get()), c.value);
  }
}

TEST_F(NumberTest, IntegralRealsStayReal) {
  KrAutoValue<__KrNumber> number(Real(3.0));
  EXPECT_TRUE(KrNumberIsReal(number.get()));
  EXPECT_FALSE(KrNumberIsInteger(number.get()));
}

TEST_F(NumberTest, CompareOrdersAcrossRepresentations) {
  struct Case {
    bool a_real;
    double a;
    bool b_real;
    double b;
    int sign;
  };
  const Case kCases[] = {
      {false, 2147483647, false, -2, 1},  // would overflow as a subtraction
      {false, -2147483648.0, false, 1, -1},
      {false, 3, true, 3.0, 0},
      {true, 2.5, false, 3, -1},
      {false, -1, true, -1.5, 1},
      {true, kNaN, false, 1, 0},
      {false, 1, true, kNaN, 0},
      {true, kNaN, true, kNaN, 0},
      {true, -0.0, false, 0, 0},
      {true, kInfinity, false, 2147483647, 1},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrNumber> a(c.a_real ? Real(c.a) : Integer(static_cast<int32_t>(c.a)));
    KrAutoValue<__KrNumber> b(c.b_real ? Real(c.b) : Integer(static_cast<int32_t>(c.b)));
    int32_t order = KrNumberCompareTo(a.get(), b.get());
    EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " against " << c.b;
  }
}

TEST_F(NumberTest, FetchAsIntegerRoundsHalfAwayFromZero) {
  const struct {
    double real;
    int32_t expected;
  } kCases[] = {
      {2.5, 3},         {-2.5, -3},        {2.49, 2},         {-2.49, -2},          {0.0, 0},
      {1e10, INT32_MIN}, {-1e10, INT32_MIN}, {kNaN, INT32_MIN}, {kInfinity, INT32_MIN},
      {2147483647.4, 2147483647}, {2147483647.5, INT32_MIN}, {-2147483648.4, INT32_MIN},
      {-2147483647.4, -2147483647},
  };
  for (const auto &c : kCases) {
    KrAutoValue<__KrNumber> number(Real(c.real));
    EXPECT_EQ(KrNumberFetchAsInteger(number.get()), c.expected) << c.real;
  }
}

TEST_F(NumberTest, FetchAsUnsignedIntegerKeepsTheLowBits) {
  const struct {
    bool real;
    double value;
    uint32_t expected;
  } kCases[] = {
      {false, -1, 0},
      {false, 7, 7},
      {true, 3.49, 3},
      {true, 3.5, 4},
      {true, -0.4, 0},
      {true, -3.0, 0},
      {true, kNaN, 0},
      {true, 4294967295.0, 4294967295u},
      {true, 4294967296.0, 0},  // low 32 bits of 2^32
      {true, 4294967301.0, 5},
      {true, 1e300, 0},  // beyond 64 bits
      {true, kInfinity, 0},
  };
  for (const auto &c : kCases) {
    KrAutoValue<__KrNumber> number(c.real ? Real(c.value) : Integer(static_cast<int32_t>(c.value)));
    EXPECT_EQ(KrNumberFetchAsUnsignedInteger(number.get()), c.expected) << c.value;
  }
}

TEST_F(NumberTest, FetchAsRealIsExact) {
  KrAutoValue<__KrNumber> integer(Integer(INT32_MIN)), real(Real(0.1));
  EXPECT_EQ(KrNumberFetchAsReal(integer.get()), -2147483648.0);
  EXPECT_EQ(KrNumberFetchAsReal(real.get()), 0.1);
}

TEST_F(NumberTest, StrictIndexNeedsAnExactI32) {
  const struct {
    double real;
    bool ok;
    int32_t index;
  } kCases[] = {
      {4.0, true, 4},          {4.5, false, 0},          {-3.0, true, -3},
      {kNaN, false, 0},        {2147483648.0, false, 0}, {-2147483648.0, true, INT32_MIN},
      {-2147483649.0, false, 0}, {kInfinity, false, 0},
  };
  for (const auto &c : kCases) {
    KrAutoValue<__KrNumber> number(Real(c.real));
    int32_t index = 12345;
    EXPECT_EQ(KrNumberStrictFetchAsIndex(number.get(), index), c.ok) << c.real;
    EXPECT_EQ(index, c.ok ? c.index : 12345) << "a failed fetch writes nothing";
  }
  KrAutoValue<__KrNumber> integer(Integer(-9));
  int32_t index = 0;
  EXPECT_TRUE(KrNumberStrictFetchAsIndex(integer.get(), index));
  EXPECT_EQ(index, -9);
}

TEST_F(NumberTest, EqualValuesAreEqualAndHashAlikeWhateverTheRepresentation) {
  const struct {
    int32_t integer;
    double real;
  } kCases[] = {{1, 1.0}, {0, -0.0}, {-7, -7.0}, {INT32_MAX, 2147483647.0}, {INT32_MIN, -2147483648.0}};
  for (const auto &c : kCases) {
    KrAutoValue<__KrNumber> integer(Integer(c.integer)), real(Real(c.real));
    EXPECT_TRUE(KrValueIsEqualTo(integer.get(), real.get())) << c.integer;
    EXPECT_EQ(KrValueHash(integer.get()), KrValueHash(real.get())) << c.integer;
  }
}

TEST_F(NumberTest, DifferentValuesAreNotEqual) {
  KrAutoValue<__KrNumber> one(Integer(1)), one_and_a_half(Real(1.5)), two(Integer(2));
  EXPECT_FALSE(KrValueIsEqualTo(one.get(), one_and_a_half.get()));
  EXPECT_FALSE(KrValueIsEqualTo(one.get(), two.get()));
}

TEST_F(NumberTest, NaNIsEqualOnlyToNaN) {
  KrAutoValue<__KrNumber> nan(Real(kNaN)), other_nan(Real(-kNaN)), one(Integer(1)), zero(Real(0.0));
  EXPECT_TRUE(KrValueIsEqualTo(nan.get(), other_nan.get()));
  EXPECT_EQ(KrValueHash(nan.get()), KrValueHash(other_nan.get()));
  EXPECT_FALSE(KrValueIsEqualTo(nan.get(), one.get()));
  EXPECT_FALSE(KrValueIsEqualTo(zero.get(), nan.get()));
}

TEST_F(NumberTest, InterningFindsTheEqualNumberOfTheOtherRepresentation) {
  KrAutoValue<__KrNumber> integer(Integer(77)), real(Real(77.0));
  KrAutoValue<> first, second;
  ASSERT_TRUE(KrValueInter(integer.get(), first.out()));
  ASSERT_TRUE(KrValueInter(real.get(), second.out()));
  EXPECT_EQ(first.get(), second.get());
}

TEST_F(NumberTest, CopyIsTheNumberItself) {
  KrAutoValue<__KrNumber> number(Real(2.25));
  KrAutoValue<> copy;
  ASSERT_TRUE(KrValueCopy(number.get(), copy.out()));
  EXPECT_EQ(copy.get(), number.get());
}

TEST_F(NumberTest, DescriptionsArePrintfsIntegerAndRealForms) {
  const int32_t kIntegers[] = {0, 1, -1, 42, INT32_MAX, INT32_MIN};
  for (int32_t value : kIntegers) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%d", value);
    KrAutoValue<__KrNumber> number(Integer(value));
    EXPECT_EQ(KrTestDescription(number.get()), expected);
  }
  const double kReals[] = {1.0, -0.0, 0.1, 2.5, -123.456789, 1e-7, 1e20, 1.7976931348623157e308, kInfinity};
  for (double value : kReals) {
    char expected[400];
    std::snprintf(expected, sizeof expected, "%lf", value);
    KrAutoValue<__KrNumber> number(Real(value));
    EXPECT_EQ(KrTestDescription(number.get()), expected);
  }
}

}  // namespace
