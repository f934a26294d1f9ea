// Conversions of text to integers, reals and booleans: the forms accepted and
// refused, the octal flag, the strtod fallback and its length limit, and text
// without a native form.
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/record.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using ConvertTest = KrFoundationTest;
using AutoString = KrAutoValue<__KrString>;

// The length comes from std::string rather than from a terminator, so zero bytes inside the text
// reach the string. The caller owns the result, and a failed creation is recorded without stopping
// the test.
__KrString *FromBytes(const std::string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), string));
  return string;
}

// For a refused row `value` is a mere filler: the test then expects the output to keep its
// starting number.
struct IntegerCase {
  const char *text;
  bool accepted;
  int32_t value;
};

// A fraction is accepted when its digits are all zero, so "12.000" is 12 but "12.01" is refused.
// "-0x1F" is -(16 + 15) = -31, and "0xFFFFFFFF" keeps all 32 bits set, which reads as -1. Decimal
// text does not wrap like that: 2147483648 is refused, and so is -2147483648, which leaves
// -2147483647 as the lowest decimal accepted here.
const IntegerCase kIntegerCases[] = {
    {" 42 ", true, 42},
    {"\t\n42\r\n", true, 42},
    {"-0x1F", true, -31},
    {"0XfF", true, 255},
    {"0xFFFFFFFF", true, -1},
    {"0x100000001", true, 1},  // hexadecimal keeps the low 32 bits
    {"12.000", true, 12},
    {"12.0 ", true, 12},
    {"5.", true, 5},
    {".0", true, 0},
    {"+7", true, 7},
    {"-0", true, 0},
    {"017", true, 17},  // no octal here
    {"2147483647", true, 2147483647},
    {"-2147483647", true, -2147483647},
    {"12.5", false, 0},
    {"12.01", false, 0},
    {"12.0 3", false, 0},
    {"1 2", false, 0},
    {"2147483648", false, 0},
    {"-2147483648", false, 0},
    {"0x", false, 0},
    {"0x ", false, 0},
    {"0xg1", false, 0},
    {".", false, 0},
    {"-.", false, 0},
    {"+", false, 0},
    {"- ", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"1e3", false, 0},
    {"42x", false, 0},
    {"4,2", false, 0},
    {"abc", false, 0},
};

TEST_F(ConvertTest, IntegersAcceptTheirFormsOnly) {
  for (const IntegerCase &c : kIntegerCases) {
    AutoString string(KrTestString(c.text));
    // No row yields 12345, so a refused conversion that still wrote its output would be noticed.
    int32_t value = 12345;
    EXPECT_EQ(KrTypeConvertStringToLongInteger(string.get(), value), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(value, c.accepted ? c.value : 12345) << '"' << c.text << '"';
    EXPECT_FALSE(KrErrorIsPending());
  }
}

struct RealCase {
  const char *text;
  bool octal;
  bool accepted;
  double value;
};

// With the octal flag "017" is 1 * 8 + 7 = 15 and "019" is 1 * 8 + 9 = 17, while "0.5" is still
// read as a decimal fraction. "0x1p3" is a hexadecimal real, 1 * 2^3 = 8. 2147483648, refused as
// an integer above, is accepted here as a real.
const RealCase kRealCases[] = {
    {"1e3", false, true, 1000.0},
    {" 2.5 ", false, true, 2.5},
    {"-0.125", false, true, -0.125},
    {".5", false, true, 0.5},
    {"1e+3", false, true, 1000.0},
    {"017", true, true, 15.0},
    {"019", true, true, 17.0},  // 8 and 9 keep their decimal values
    {"09", true, true, 9.0},
    {"0", true, true, 0.0},
    {"0.5", true, true, 0.5},
    {"017", false, true, 17.0},
    {"0x1F", false, true, 31.0},
    {"-0x10", false, true, -16.0},
    {"0x1p3", false, true, 8.0},
    {"2147483648", false, true, 2147483648.0},
    {"-2147483648", false, true, -2147483648.0},
    {"12.000", false, true, 12.0},
    {"1 2", false, false, 0},
    {"2.5 3", false, false, 0},
    {"12.0 3", false, false, 0},
    {"1.5e", false, false, 0},
    {"0x", false, false, 0},
    {"0xg", false, false, 0},
    {"+-5", false, false, 0},
    {"5+", false, false, 0},
    {"- ", false, false, 0},
    {"", false, false, 0},
    {" ", false, false, 0},
    {"abc", false, false, 0},
};

TEST_F(ConvertTest, RealsAcceptIntegersThenWhatStrtodReads) {
  for (const RealCase &c : kRealCases) {
    AutoString string(KrTestString(c.text));
    double value = -99.0;
    EXPECT_EQ(KrTypeConvertStringToReal(string.get(), value, c.octal), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(value, c.accepted ? c.value : -99.0) << '"' << c.text << '"';

    // The same bytes go through the data conversion, without a terminator in the count, and must
    // give the same answer as the string.
    __KrData *data = nullptr;
    ASSERT_TRUE(KrDataCreateWithBytes(c.text, static_cast<uint32_t>(std::strlen(c.text)), data));
    // The holder is made after the assertion, so it takes over data that was really created and
    // releases it in each round.
    KrAutoValue<__KrData> data_holder(data);
    double from_data = -99.0;
    EXPECT_EQ(KrTypeConvertDataToReal(data, from_data, c.octal), c.accepted) << '"' << c.text << '"';
    // Comparing with `value` covers refused rows too, since both outputs then still hold -99.
    EXPECT_EQ(from_data, value);
    EXPECT_FALSE(KrErrorIsPending());
  }
}

// Decimal fractions agree with the C library's own reading of the same text.
TEST_F(ConvertTest, FractionsMatchStrtod) {
  // The comparison is exact, with no tolerance, and the texts reach up to the largest finite
  // double, so a last bit rounded differently would fail.
  for (const char *text : {"0.1", "3.14159265358979", "-1e-300", "6.02214076e23", "1.7976931348623157e308"}) {
    AutoString string(KrTestString(text));
    double value = 0;
    ASSERT_TRUE(KrTypeConvertStringToReal(string.get(), value, false)) << text;
    EXPECT_EQ(value, std::strtod(text, nullptr)) << text;
  }
}

TEST_F(ConvertTest, RealsLongerThan384CharactersAreRefused) {
  // "1." then zeros and a final 5: not an integer, so strtod reads it. Leading
  // white space is not counted.
  auto number = [](size_t length) { return "1." + std::string(length - 3, '0') + "5"; };
  AutoString fits(KrTestString(number(384).c_str()));
  double value = 0;
  EXPECT_TRUE(KrTypeConvertStringToReal(fits.get(), value, false));
  // The final 5 stands at decimal place 382, and 5e-382 is far too small to move a double away
  // from 1.
  EXPECT_EQ(value, 1.0);
  // 387 characters in all, of which 384 count towards the limit.
  AutoString spaced(KrTestString(("   " + number(384)).c_str()));
  EXPECT_TRUE(KrTypeConvertStringToReal(spaced.get(), value, false));
  for (size_t length : {385, 400}) {
    AutoString long_text(KrTestString(number(length).c_str()));
    EXPECT_FALSE(KrTypeConvertStringToReal(long_text.get(), value, false)) << length;
  }
}

TEST_F(ConvertTest, AZeroByteInsideTheTextIsNotTheEnd) {
  // The explicit lengths keep the zero bytes. The second literal is split because "\01" would be
  // read as a single octal escape.
  const std::string texts[] = {std::string("5\0", 2), std::string("2.5\0" "1", 5), std::string("7\0 ", 3)};
  for (const std::string &text : texts) {
    AutoString string(FromBytes(text));
    double real = 0;
    int32_t integer = 0;
    EXPECT_FALSE(KrTypeConvertStringToReal(string.get(), real, false));
    EXPECT_FALSE(KrTypeConvertStringToLongInteger(string.get(), integer));
  }
}

TEST_F(ConvertTest, TextWithoutANativeFormIsNotANumber) {
  // U+0100 is 256, one more than an 8-bit character can hold. The units before it spell "42", so a
  // conversion that stopped at the first unusable character would wrongly succeed.
  const char16_t units[] = {u'4', u'2', u'\u0100'};
  AutoString string;
  ASSERT_TRUE(KrStringCreateWithChars(units, 3, string.out()));
  ASSERT_FALSE(KrStringCanBeNative(string.get()));
  int32_t integer = 0;
  double real = 0;
  EXPECT_FALSE(KrTypeConvertStringToLongInteger(string.get(), integer));
  EXPECT_FALSE(KrTypeConvertStringToReal(string.get(), real, false));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(ConvertTest, BooleansAreTrueOrFalseInAnyCase) {
  struct Case {
    const char *text;
    bool accepted;
    bool value;
  };
  // White space is not trimmed here, unlike for numbers: " true" is refused.
  const Case cases[] = {
      {"true", true, true},   {"TRUE", true, true},    {"tRuE", true, true},  {"false", true, false},
      {"False", true, false}, {"yes", false, false},   {"1", false, false},   {"", false, false},
      {" true", false, false}, {"truex", false, false}, {"fals", false, false},
  };
  for (const Case &c : cases) {
    AutoString string(KrTestString(c.text));
    // Starting from the opposite value proves that an accepted text writes the output and that a
    // refused one leaves it alone.
    bool value = !c.value;
    EXPECT_EQ(KrTypeConvertStringToBool(string.get(), value), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(value, c.accepted ? c.value : !c.value) << '"' << c.text << '"';
  }
}

}  // namespace
