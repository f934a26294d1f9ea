// Formatting numbers under a numberFormat, checked against the C library's
// printf, and the numberFormat text read and built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/runtime/number-format.h"
#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Checks number formatting by comparing its text with snprintf's, then covers zero trimming, the
// format text itself and a few numeric conversions. Format and Printf turn the two sides into
// std::string, and ExpectPrintfText adjusts printf's text for numbers that show as zero before
// comparing. The precision is the largest number of decimals and the required count the smallest,
// so setting them equal turns trimming off. The trimming test relies on this by using the
// untrimmed text as its reference.
std::string Format(double number, uint16_t width, uint16_t precision, uint16_t required) {
  // A null buffer with zero capacity makes the formatter allocate one. The caller owns it
  // afterwards, so the text is copied out before the buffer is freed.
  char *buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t length = KrNumberFormatCString(buffer, capacity, number, width, precision, required);
  EXPECT_GE(capacity, kKrNumberBufferSize);
  std::string text(buffer, length);
  // The returned length leaves out the terminator, which must still be there.
  EXPECT_EQ(buffer[length], 0);
  KrMemoryDeallocate(buffer);
  return text;
}

std::string Printf(const char *format, int width, int precision, double number) {
  // The first call only measures. The second passes size + 1 so that the terminator lands in the
  // slot std::string already keeps for it; with the plain size the last character would be lost.
  int length = std::snprintf(nullptr, 0, format, width, precision, number);
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, width, precision, number);
  return text;
}

TEST(NumberFormatTest, Examples) {
  struct Case {
    double number;
    uint16_t width, precision, required;
    const char *text;
  };
  // Width is a minimum that counts the sign and the point and applies before zeros are trimmed:
  // 3.14 at width 8 with 4 decimals is 003.1400, then 003.14. Exact ties go to the even digit, so
  // 2.5 gives 2 and 3.5 gives 4. A negative that rounds to zero loses its sign, as -0.004 does,
  // while -0.006 still shows as -0.01.
  const Case kCases[] = {
      {0.5, 8, 6, 0, "0.5"},
      {1.0, 8, 6, 0, "1"},
      {-0.000001, 4, 2, 2, "0.00"},
      {-3.14159, 4, 2, 2, "-3.14"},
      {5, 3, 0, 0, "005"},
      {3.14, 8, 4, 1, "003.14"},
      {3, 8, 4, 0, "003"},
      {3, 8, 4, 2, "003.00"},
      {-1e-15, 8, 6, 0, "0"},
      {kKrNumberNegativeZeroLimit, 1, 20, 20, "0.00000000000000000000"},
      {-0.0, 8, 6, 0, "0"},
      {-0.0, 1, 2, 2, "0.00"},
      {-0.004, 5, 2, 2, "0.00"},
      {-0.006, 5, 2, 2, "-0.01"},
      {2.5, 1, 0, 0, "2"},
      {3.5, 1, 0, 0, "4"},
      {1e21, 1, 0, 0, "1000000000000000000000"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Format(c.number, c.width, c.precision, c.required), c.text);
  }
}

const double kValues[] = {0,
                          1,
                          -1,
                          0.5,
                          0.125,
                          0.375,
                          2.5,
                          -2.5,
                          1.005,
                          2.675,
                          0.045,
                          1.5e-7,
                          -9.9999999,
                          123456.789,
                          -987654321.0123,
                          4294967296.5,
                          1e15 + 0.5,
                          1e300,
                          -1.7976931348623157e308,
                          1e-300,
                          5e-324,
                          -5e-324,
                          1e-7,
                          -1e-14,
                          -2.220446049250313e-15,
                          -2.2204460492503135e-15};

struct FormatSetting {
  uint16_t width, precision;
};
// Settings with precision 0 matter only to the printf comparison; the trimming test loops over
// required counts below the precision and so skips them.
const FormatSetting kSettings[] = {{0, 0}, {1, 0}, {8, 6}, {4, 2}, {12, 3}, {1, 10}, {20, 17}, {3, 1}, {30, 0}};

// With every decimal required, the text is printf's own, less any sign of a
// number that shows as zero.
void ExpectPrintfText(double number, uint16_t width, uint16_t precision) {
  std::string expected = Printf("%0*.*f", width, precision, number);
  // Searching from index 1 passes over the sign. If only zeros and the point follow, the sign is
  // removed without padding again: -0.004 at width 5 goes from -0.00 to 0.00, one character short
  // of the width.
  if (expected.find_first_not_of("0.", 1) == std::string::npos && expected[0] == '-') expected.erase(0, 1);
  // Negatives this close to zero are formatted as zero itself, so they keep the full width: at
  // width 5 the result is 00.00, not 0.00. This must come after the sign removal because it
  // replaces the whole expected text.
  if (kKrNumberNegativeZeroLimit <= number && number < 0) expected = Printf("%0*.*f", width, precision, 0.0);
  EXPECT_EQ(Format(number, width, precision, precision), expected) << std::hexfloat << number;
}

TEST(NumberFormatTest, AgreesWithPrintf) {
  for (const FormatSetting &setting : kSettings) {
    for (double number : kValues) ExpectPrintfText(number, setting.width, setting.precision);
  }
  // Random digits at every magnitude from 1e-30 to 1e30, and (k + 1/2) / 2^n
  // printed with n decimals: an exact tie one digit past the last printed.
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 20000; ++i) {
    double number = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                               std::uniform_int_distribution<int>(-100, 100)(random));
    // Drawn in a statement of its own, before the width, so the order of these two draws does not
    // depend on how arguments are evaluated.
    uint16_t precision = static_cast<uint16_t>(random() % 25);
    ExpectPrintfText(number, static_cast<uint16_t>(random() % 40), precision);
    const int shift = static_cast<int>(random() % 8);
    // With k = 2 and a shift of 2 this is 2.5 / 4 = 0.625, printed with 2 decimals: a tie between
    // 0.62 and 0.63.
    ExpectPrintfText(std::ldexp(static_cast<double>(random() % 100000) + 0.5, -shift), 1,
                     static_cast<uint16_t>(shift));
  }
}

// With fewer decimals required, printf's text loses only trailing zeros past
// the required ones, and the point when no decimal is left.
TEST(NumberFormatTest, TrimsOnlyUnrequiredZeros) {
  for (const FormatSetting &setting : kSettings) {
    for (uint16_t required = 0; required < setting.precision; ++required) {
      for (double number : kValues) {
        std::string full = Format(number, setting.width, setting.precision, setting.precision);
        std::string trimmed = Format(number, setting.width, setting.precision, required);
        SCOPED_TRACE(full + " with " + std::to_string(required) + " required");
        // The steps below cut the full text at the trimmed length, which only makes sense if the
        // trimmed text is a prefix of it, so a mismatch ends the test here.
        ASSERT_EQ(full.compare(0, trimmed.size(), trimmed), 0);
        std::string dropped = full.substr(trimmed.size());
        // The dropped part may begin with the point; everything after that has to be zeros.
        EXPECT_EQ(dropped.find_first_not_of('0', dropped[0] == '.' ? 1 : 0), std::string::npos);
        size_t point = trimmed.find('.');
        if (point == std::string::npos) {
          // When the point is gone, the cut must have started at it. Zeros of the whole part are
          // never trimmed: 30.0 may become 30 but not 3.
          EXPECT_TRUE(dropped.empty() || dropped[0] == '.');
        } else {
          EXPECT_GE(trimmed.size() - point - 1, required);
          // Decimals beyond the required count are there only because the last one is not zero;
          // otherwise trimming stopped too early.
          if (trimmed.size() - point - 1 > required) {
            EXPECT_NE(trimmed.back(), '0');
          }
        }
      }
    }
  }
}

// Width and precision have no effect on these values, so no zeros are padded in front. The
// expected text comes from the platform's own printf, whatever its spelling of NaN.
TEST(NumberFormatTest, InfinityAndNaNPrintAsPercentF) {
  const double kSpecial[] = {HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
  for (double number : kSpecial) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%f", number);
    EXPECT_EQ(Format(number, 12, 4, 0), expected);
  }
}

TEST(NumberFormatTest, WideFieldsGrowTheBuffer) {
  EXPECT_EQ(Format(-1.5, 1000, 0, 0), Printf("%0*.*f", 1000, 0, -1.5));
  EXPECT_EQ(Format(1e308, 1, 600, 600), Printf("%0*.*f", 1, 600, 1e308));
  // The largest settings a uint16_t can hold. The result is "0." plus 65535 decimals, 65537
  // characters, so a length kept in 16 bits would wrap.
  EXPECT_EQ(Format(0.1, 65535, 65535, 65535), Printf("%0*.*f", 65535, 65535, 0.1));

  // A small buffer is replaced, a large one is reused.
  void *block;
  // The block comes from the foundation allocator because the formatter frees it when it puts a
  // larger one in its place.
  ASSERT_TRUE(KrMemoryAllocate(16, block));
  char *buffer = static_cast<char *>(block);
  uint32_t capacity = 16;
  EXPECT_EQ(KrNumberFormatCString(buffer, capacity, 2.5, 8, 6, 0), 3u);
  // Three characters would have fitted in 16 bytes, but a buffer below the standard size is
  // replaced regardless of the text.
  EXPECT_EQ(capacity, kKrNumberBufferSize);
  const char *kept = buffer;
  EXPECT_EQ(KrNumberFormatCString(buffer, capacity, -2.5, 8, 6, 0), 4u);
  EXPECT_EQ(buffer, kept);
  EXPECT_STREQ(buffer, "-2.5");
  // Frees through buffer, since block still holds the address from before the replacement.
  KrMemoryDeallocate(buffer);
}

TEST(NumberFormatTest, TrimZeros) {
  struct Case {
    const char *text;
    uint16_t precision, required;
    const char *trimmed;
  };
  // Precision 0 means there are no decimals to trim, so 30.000 stays as it is. A text without a
  // point, such as 100, also keeps its zeros.
  const Case kCases[] = {{"3.1400", 4, 1, "3.14"}, {"3.0000", 4, 0, "3"},   {"3.0000", 4, 2, "3.00"},
                         {"30.000", 0, 0, "30.000"}, {"100", 2, 0, "100"},  {"0.10", 2, 1, "0.1"}};
  for (const Case &c : kCases) {
    std::string text = c.text;
    uint32_t length = static_cast<uint32_t>(text.size());
    KrNumberTrimZeros(text.data(), length, c.precision, c.required);
    // Only the length is reduced; the std::string keeps its old size, so the result has to be cut
    // out by hand.
    EXPECT_EQ(text.substr(0, length), c.trimmed);
  }
}

class NumberFormatStringTest : public KrFoundationTest {};

TEST_F(NumberFormatStringTest, StringKeepsTheNumber) {
  const double kNumbers[] = {0.1 + 0.2, -1.0 / 3, 1e300, 12.0, -0.0};
  for (double number : kNumbers) {
    __KrString *string;
    // The string shows the rounded text but remembers the exact number: 0.1 + 0.2 reads as 0.3,
    // yet the value fetched back is the original sum.
    ASSERT_TRUE(KrNumberToStringWithFormat(number, 8, 6, 0, string));
    EXPECT_EQ(KrStringGetCString(string), Format(number, 8, 6, 0));
    double cached;
    ASSERT_TRUE(KrStringGetNumericValue(string, cached));
    // Compared by bytes because -0.0 == 0.0 would hide a lost sign; the text "0" does not show it
    // either.
    EXPECT_EQ(std::memcmp(&cached, &number, sizeof cached), 0);
    KrValueRelease(string);
  }
}

TEST_F(NumberFormatStringTest, FormatTextParsesAndBuilds) {
  struct Case {
    const char *text;
    uint16_t width, precision, required;
    const char *built;
  };
  // Width counts every character, the point included, and # marks an optional decimal. Characters
  // before the point count whatever they are, so xy.00 builds as 00.00 and #.# as 0.#. A point
  // with no decimals after it is dropped from the width, which makes "0." the same as "0".
  const Case kCases[] = {
      {"0.######", 8, 6, 0, "0.######"}, {"000.00##", 8, 4, 2, "000.00##"}, {"0.", 1, 0, 0, "0"},
      {"00.0#", 5, 2, 1, "00.0#"},       {"0", 1, 0, 0, "0"},                {"", 0, 0, 0, ""},
      {"xy.00", 5, 2, 2, "00.00"},       {".##", 3, 2, 0, ".##"},           {"#.#", 3, 1, 0, "0.#"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    __KrString *format = KrTestString(c.text);
    // No row expects 99, so even the empty format has to write all three values.
    uint16_t width = 99, precision = 99, required = 99;
    KrNumberFormatParse(format, width, precision, required);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(precision, c.precision);
    EXPECT_EQ(required, c.required);
    KrValueRelease(format);

    __KrString *built;
    ASSERT_TRUE(KrNumberFormatBuild(width, precision, required, built));
    EXPECT_STREQ(KrStringGetCString(built), c.built);
    uint16_t again[3];
    // The built text may differ from the original, but parsing it must give back the same three
    // settings.
    KrNumberFormatParse(built, again[0], again[1], again[2]);
    EXPECT_EQ(again[0], width);
    EXPECT_EQ(again[1], precision);
    EXPECT_EQ(again[2], required);
    KrValueRelease(built);
  }
}

TEST(NumberConvertTest, Classification) {
  struct Case {
    double number;
    bool nan, finite;
  };
  const Case kCases[] = {{0.0, false, true},
                         {-0.0, false, true},
                         {5e-324, false, true},
                         {1.0, false, true},
                         {HUGE_VAL, false, false},
                         {-HUGE_VAL, false, false},
                         {std::numeric_limits<double>::quiet_NaN(), true, false}};
  for (const Case &c : kCases) {
    EXPECT_EQ(KrNumberIsNaN(c.number), c.nan) << c.number;
    EXPECT_EQ(KrNumberIsFinite(c.number), c.finite) << c.number;
  }
}

// The 80-bit forms were written out by hand from the x87 layout: sign and a
// 15-bit exponent biased by 16383, then a 64-bit mantissa with an explicit
// leading one.
TEST(NumberConvertTest, ExtendedToDouble) {
  struct Case {
    uint8_t bytes[10];
    double number;
  };
  const Case kCases[] = {
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0xBF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, -1.0},
      {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
      {{0x40, 0x0D, 0xFA, 0, 0, 0, 0, 0, 0, 0}, 32000.0},
      {{0x3F, 0xFD, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xA8, 0x00}, 1.0 / 3},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, HUGE_VAL},
      {{0xFF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, -HUGE_VAL},
  };
  for (const Case &c : kCases) {
    // Plain equality works for the infinities too, but it cannot tell -0.0 from 0.0, so the
    // negative zero below is checked by its sign bit.
    EXPECT_EQ(KrExtendedToDouble(c.bytes), c.number);
  }
  const uint8_t kNegativeZero[10] = {0x80};
  EXPECT_TRUE(std::signbit(KrExtendedToDouble(kNegativeZero)));
}

TEST(NumberConvertTest, ScalesAndWrapping) {
  EXPECT_EQ(KrScaleFromUInt16(65535), 1.0);
  EXPECT_EQ(KrScaleFromUInt16(0), 0.0);
  EXPECT_DOUBLE_EQ(KrScaleFromUInt16(32768), 32768.0 / 65535);
  EXPECT_EQ(KrScaleToUInt16(1.0), 65535);
  // 0.5 * 65535 is 32767.5 and the fraction is cut off, not rounded. Values outside 0 to 1 are
  // clamped, and NaN becomes 0.
  EXPECT_EQ(KrScaleToUInt16(0.5), 32767);
  EXPECT_EQ(KrScaleToUInt16(2.0), 65535);
  EXPECT_EQ(KrScaleToUInt16(-1.0), 0);
  EXPECT_EQ(KrScaleToUInt16(std::numeric_limits<double>::quiet_NaN()), 0);

  struct Case {
    double a, n, wrapped;
  };
  // Wraps into 1 to n rather than 0 to n - 1, so 3 over 3 stays 3 and 4 over 3 is 1. The sign of n
  // is ignored and the result takes the sign of a: 7 over -3 is (7 - 1) mod 3 + 1 = 1, and -4 over
  // 3 is -1. Fractions survive, as 3.5 over 2 gives 1.5.
  const Case kCases[] = {{1, 3, 1}, {3, 3, 3}, {4, 3, 1}, {7, -3, 1}, {-1, 3, -1}, {-4, 3, -1}, {3.5, 2, 1.5}};
  for (const Case &c : kCases) {
    EXPECT_EQ(KrNumberWrapOneBased(c.a, c.n), c.wrapped) << c.a << " over " << c.n;
  }
}

}  // namespace
