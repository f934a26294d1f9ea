// Reading numbers, points, rectangles and booleans: the accepted and rejected
// shapes, and every shortest form std::to_chars prints read back exactly.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/number-format.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Drives the number readers with tables of text and expected outcome, from raw cursor parsing up
// to reads of __KrString values. Cursor readers take a pointer and a length by reference and move
// both past what they consumed, so the tests check the unread rest as well as the value. View and
// string readers judge the text as a whole, and some of them store a leading number even when they
// report failure. Output variables often start at a value the row does not expect, which proves
// the reader wrote them. A large sample of doubles is then printed and read back through both the
// view and the cursor form.
struct IntegerCase {
  const char *text;
  char delimiter;
  bool round;
  bool octal;
  bool ok;
  int32_t value;
  const char *rest;  // from the cursor on: after the number, or at the fault
};

// On failure the value is 0 and the rest begins at the offending character: 12.5 without rounding
// stops at "5", while 12.000 passes because its fraction is all zeros. Hex fills all 32 bits, so
// 0xFFFFFFFF is -1, but decimal 2147483648 fails on its last digit. Halves round away from zero
// (-2.5 gives -3), and 7.45 gives 7 because its fraction is below one half. A leading 0 means
// octal only with the flag set, and even then 09 reads as 9.
const IntegerCase kIntegerCases[] = {
    {"  42  ", 0, false, false, true, 42, ""},
    {"+42", 0, false, false, true, 42, ""},
    {"-0x1F", 0, false, false, true, -31, ""},
    {"0xff", 0, false, false, true, 255, ""},
    {"0x", 0, false, false, false, 0, "x"},
    {"0xFFFFFFFF", 0, false, false, true, -1, ""},
    {"0x1g", 0, false, false, false, 0, "g"},
    {"010", 0, false, false, true, 10, ""},
    {"010", 0, false, true, true, 8, ""},
    {"0", 0, false, true, true, 0, ""},
    {"09", 0, false, true, true, 9, ""},
    {"2147483647", 0, false, false, true, 2147483647, ""},
    {"-2147483647", 0, false, false, true, -2147483647, ""},
    {"2147483648", 0, false, false, false, 0, "8"},
    {"1e3", 0, false, false, false, 0, "e3"},
    {"1+2", 0, false, false, false, 0, "+2"},
    {"12 34", 0, false, false, true, 12, "34"},
    {"", 0, false, false, false, 0, ""},
    {"   ", 0, false, false, false, 0, ""},
    {"-", 0, false, false, false, 0, ""},
    {".", 0, true, false, false, 0, "."},
    {"-.", 0, true, false, false, 0, "."},
    {".5", 0, true, false, true, 1, ""},
    {"5.", 0, false, false, true, 5, ""},
    {"12.5", 0, true, false, true, 13, ""},
    {"12.49", 0, true, false, true, 12, ""},
    {"-2.5", 0, true, false, true, -3, ""},
    {"7.5", 0, true, false, true, 8, ""},
    {"7.45", 0, true, false, true, 7, ""},
    {"-7.5", 0, true, false, true, -8, ""},
    {"12.000", 0, false, false, true, 12, ""},
    {"12.5", 0, false, false, false, 0, "5"},
    {"12.5x", 0, true, false, false, 0, "x"},
    {"10,20", ',', false, false, true, 10, "20"},
    {"10 , 20", ',', false, false, true, 10, "20"},
    {"10 20", ',', false, false, true, 10, "20"},
    {"1.5,2", ',', true, false, true, 2, "2"},
    {"1.5 , 2", ',', true, false, true, 2, "2"},
    // Rounding may not carry the magnitude past the largest i32.
    {"2147483647.5", 0, true, false, false, 0, "5"},
    {"2147483647.4", 0, true, false, true, 2147483647, ""},
};

TEST(NumberParseTest, IntegerShapes) {
  for (const IntegerCase &c : kIntegerCases) {
    SCOPED_TRACE(c.text);
    const char *cursor = c.text;
    uint32_t length = static_cast<uint32_t>(std::strlen(c.text));
    // Starts as the opposite of the expected answer, so a parser that forgets to set it fails the
    // row.
    bool ok = !c.ok;
    int32_t value = KrCStringParseInteger(cursor, length, c.delimiter, ok, c.round, c.octal);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.value);
    // Builds the rest from both outputs, so a cursor that moves without its length, or the
    // reverse, is caught.
    EXPECT_EQ(std::string(cursor, length), c.rest);
  }
}

// Covers texts the integer parser refuses but a double can hold, such as 2147483648 and 1e3, and
// those that must stay refused, such as 1+2. After a delimiter the two routes differ: "10 , 20"
// above leaves "20", but "3.25 , 4" leaves " 4" with its blank. Trailing junk is no error here, so
// -1.5e-3x succeeds and leaves "x" for the caller.
TEST(NumberParseTest, ParseNumberFallsBackToStrtod) {
  struct Case {
    const char *text;
    char delimiter;
    bool ok;
    double value;
    const char *rest;
  };
  const Case kCases[] = {
      {"2147483648", 0, true, 2147483648.0, ""},
      {"1e3", 0, true, 1000, ""},
      {" 3.25 ", 0, true, 3.25, ""},
      {"3.25,4", ',', true, 3.25, "4"},
      {"3.25 , 4", ',', true, 3.25, " 4"},
      {"1+2", 0, false, 0, ""},
      {"1-2", 0, false, 0, ""},
      {"0x", 0, false, 0, ""},
      {"0xg", 0, false, 0, ""},
      {"0x1p4", 0, true, 16, ""},
      {"abc", 0, false, 0, ""},
      {"   ", 0, false, 0, ""},
      {"-1.5e-3x", 0, true, -1.5e-3, "x"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    const char *cursor = c.text;
    uint32_t length = static_cast<uint32_t>(std::strlen(c.text));
    bool ok = !c.ok;
    double value = KrCStringParseNumber(cursor, length, c.delimiter, ok, false);
    EXPECT_EQ(ok, c.ok);
    // The 0 and empty rest in failing rows are fillers; value and cursor are checked only on
    // success.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(std::string(cursor, length), c.rest);
    }
  }
}

// Success needs the whole text to be one number, with blanks allowed around it. A refused text can
// still yield its leading number: "12 34" returns false with 12 and "1.5x" returns false with 1.5.
// That is why the value is compared in failing rows too, where 1+2 must leave 0.
TEST(NumberParseTest, ViewToNumber) {
  struct Case {
    const char *text;
    bool octal;
    bool ok;
    double value;
  };
  const Case kCases[] = {
      {"42", false, true, 42},          {"  3.25  ", false, true, 3.25},  {"1e3", false, true, 1000},
      {"010", true, true, 8},           {"010", false, true, 10},         {"12 34", false, false, 12},
      {"1+2", false, false, 0},         {"1-2", false, false, 0},         {"", false, false, 0},
      {"  ", false, false, 0},          {"1.5x", false, false, 1.5},      {"inf", false, true, HUGE_VAL},
      {"-0x1F", false, true, -31},      {"0x1.8p1", false, true, 3},      {"2147483648", false, true, 2147483648.0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    EXPECT_EQ(KrCStringViewToNumber(KrCStringView(c.text), value, c.octal), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

// Texts longer than the formatting buffer are read whole: a value is never
// taken from their first part.
TEST(NumberParseTest, LongTextsAreReadWhole) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  };
  const std::string kZeros(400, '0');
  // Each row puts the part that decides the answer beyond the first few hundred characters. Cut
  // short, the first row would read 1.5 instead of 1.5e10, and the last would be nothing but
  // blanks. In the fourth, 400 zeros and a 1 make 10^-401, which e402 brings back to 10.
  const Case kCases[] = {
      {"1.5" + kZeros + "e10", true, 1.5e10},
      {"1." + std::string(381, '5') + "junk", false, 0},
      {"  " + kZeros + "42.25" + std::string(300, ' '), true, 42.25},
      {"0." + kZeros + "1e402", true, 10},
      {"1" + kZeros + "e-400", true, 1},
      {"1.5" + kZeros + "x", false, 0},
      {std::string(500, ' ') + "7e1", true, 70},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    EXPECT_EQ(KrCStringViewToNumber(KrCStringView(c.text.c_str()), value, false), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }

    const char *cursor = c.text.c_str();
    uint32_t length = static_cast<uint32_t>(c.text.size());
    bool ok = false;
    value = KrCStringParseNumber(cursor, length, 0, ok, false);
    // The cursor form accepts even the rows with junk at the end, because it only needs a leading
    // number. Whether anything is left over then has to match the verdict of the view form.
    ASSERT_TRUE(ok);
    EXPECT_EQ(length == 0, c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The generator has a fixed seed, so the random part is the same on every run. Its raw 64-bit
// patterns spread over all exponents and can also be NaNs or infinities.
std::vector<double> SampleDoubles() {
  std::vector<double> values;
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  // The range runs past both ends of double on purpose: 1e-340 underflows to zero and 1e310
  // overflows to infinity, with the negated twin of each added.
  for (int exponent = -340; exponent <= 310; ++exponent) {
    values.push_back(std::pow(10.0, exponent));
    values.push_back(-std::pow(10.0, exponent));
  }
  // Patterns below 2^52 have a zero exponent field, so these are all subnormals. The steps 1, 4,
  // 13, 40 roughly triple, which reaches every magnitude in few values.
  for (uint64_t bits = 1; bits < (uint64_t{1} << 52); bits = bits * 3 + 1) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  const double kSpecial[] = {0.0,  -0.0, 1.0, -1.0, 0.5, 2147483647.0, 2147483648.0, -2147483648.0,
                             4294967295.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), HUGE_VAL, -HUGE_VAL,
                             std::numeric_limits<double>::quiet_NaN()};
  values.insert(values.end(), std::begin(kSpecial), std::end(kSpecial));
  return values;
}

// Integer-shaped texts go through the integer parser, which has no negative
// zero, so zeros compare by value and everything else by its bits.
void ExpectSame(double read, double written) {
  // NaN goes first because it equals nothing, itself included. Any NaN will do, since the printed
  // text need not carry its payload bits.
  if (std::isnan(written)) {
    EXPECT_TRUE(std::isnan(read));
  } else if (written == 0) {
    EXPECT_EQ(read, 0.0);
  } else {
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << read << " for " << written;
  }
}

TEST(NumberParseTest, ShortestFormsReadBackExactly) {
  for (double written : SampleDoubles()) {
    char text[64];
    // Without a precision argument, to_chars prints the shortest text that identifies the value,
    // well within 64 characters. It writes no terminator, so both readers below must respect the
    // length and not look for a zero byte.
    std::to_chars_result printed = std::to_chars(text, text + sizeof text, written);
    uint32_t length = static_cast<uint32_t>(printed.ptr - text);
    SCOPED_TRACE(std::string(text, length));
    double read = 0;
    // An assertion rather than an expectation: the first value that fails to read ends the test
    // instead of flooding the log.
    ASSERT_TRUE(KrCStringViewToNumber(KrCStringView(text, length), read, false));
    ExpectSame(read, written);

    const char *cursor = text;
    uint32_t remaining = length;
    bool ok;
    read = KrCStringParseNumber(cursor, remaining, 0, ok, false);
    ASSERT_TRUE(ok);
    EXPECT_EQ(remaining, 0u);
    ExpectSame(read, written);
  }
}

// A suite name cannot mix TEST and TEST_F, so the cases that create __KrString values get their
// own fixture class.
class NumberStringParseTest : public KrFoundationTest {};

TEST_F(NumberStringParseTest, WholeTextShapes) {
  struct Case {
    const char *text;
    bool point_ok;
    int16_t x, y;
    bool rect_ok;
  };
  // Coordinates round and then wrap to 16 bits without an error: 1.5 gives 2, and 70000 - 65536
  // gives 4464. A trailing comma or a wrong count of parts fails, yet x is already stored by then,
  // so it is checked in every row and y only on success.
  const Case kCases[] = {
      {"10,20", true, 10, 20, false},
      {" 10 , 20 ", true, 10, 20, false},
      {"10,20,", false, 10, 0, false},
      {"10", false, 10, 0, false},
      {"1.5,2.5", true, 2, 3, false},
      {"1 , 2 , 3 , 4", false, 1, 0, true},
      {"1,2,3,4,", false, 1, 0, false},
      {"70000,-70000", true, 4464, -4464, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    __KrString *string = KrTestString(c.text);
    int16_t x = 0, y = 0;
    EXPECT_EQ(KrStringToPoint(string, x, y), c.point_ok);
    EXPECT_EQ(x, c.x);
    if (c.point_ok) {
      EXPECT_EQ(y, c.y);
    }
    int16_t rect[4];
    EXPECT_EQ(KrStringToRect(string, rect[0], rect[1], rect[2], rect[3]), c.rect_ok);
    if (c.rect_ok) {
      EXPECT_EQ(rect[0], 1);
      EXPECT_EQ(rect[1], 2);
      EXPECT_EQ(rect[2], 3);
      EXPECT_EQ(rect[3], 4);
    }
    KrValueRelease(string);
  }
}

TEST_F(NumberStringParseTest, OneNumberForms) {
  __KrString *string = KrTestString("70000");
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  uint32_t u32;
  // A value too large for 16 bits still reports success and keeps its low bits, 4464 in both the
  // signed and the unsigned form.
  EXPECT_TRUE(KrStringToInt16(string, i16));
  EXPECT_EQ(i16, 4464);
  EXPECT_TRUE(KrStringToUInt16(string, u16));
  EXPECT_EQ(u16, 4464);
  EXPECT_TRUE(KrStringToInt32(string, i32));
  EXPECT_EQ(i32, 70000);
  KrValueRelease(string);

  string = KrTestString("0xFFFFFFFF");
  EXPECT_TRUE(KrStringToInt32(string, u32));
  EXPECT_EQ(u32, 0xFFFFFFFFu);
  KrValueRelease(string);

  // The 16-bit forms round; the 32-bit ones do not.
  string = KrTestString("7.5");
  EXPECT_TRUE(KrStringToInt16(string, i16));
  EXPECT_EQ(i16, 8);
  EXPECT_FALSE(KrStringToInt32(string, i32));
  double number;
  EXPECT_TRUE(KrStringToNumber(string, number, false));
  EXPECT_EQ(number, 7.5);
  KrValueRelease(string);

  string = KrTestString("12 34");
  // The first call wants the whole text to be a number; the second takes the leading 12 and
  // ignores the rest.
  EXPECT_FALSE(KrStringToInt32(string, i32));
  EXPECT_TRUE(KrStringParseInteger(string, i32));
  EXPECT_EQ(i32, 12);
  KrValueRelease(string);
}

TEST_F(NumberStringParseTest, NativeCopyOfUnicodeText) {
  const char16_t kText[] = u" 12.5\u00e9";
  __KrString *string;
  // The count of 6 takes in the final accented letter, so the read fails but still stores 12.5.
  // The count of 5 further down ends just before that letter, and the same characters succeed.
  ASSERT_TRUE(KrStringCreateWithChars(kText, 6, string));
  double number;
  EXPECT_FALSE(KrStringToNumber(string, number, false));
  EXPECT_EQ(number, 12.5);
  KrValueRelease(string);
  ASSERT_TRUE(KrStringCreateWithChars(kText, 5, string));
  EXPECT_TRUE(KrStringToNumber(string, number, false));
  KrValueRelease(string);
}

TEST_F(NumberStringParseTest, LongNumericTextsAreReadWhole) {
  std::string text = "1.5" + std::string(400, '0') + "e10";
  __KrString *string = KrTestString(text.c_str());
  double number = 0;
  EXPECT_TRUE(KrStringToNumber(string, number, false));
  EXPECT_EQ(number, 1.5e10);
  KrValueRelease(string);
}

TEST_F(NumberStringParseTest, EmbeddedZeroEndsTheTextExceptForPoint32) {
  __KrString *string;
  // Five characters with a zero byte in the fourth place. The 16-bit reader stops there and sees
  // "1,2"; the 32-bit reader goes by the string's length, meets the zero and refuses.
  ASSERT_TRUE(KrStringCreateWithNativeChars("1,2\0" "9", 5, string));
  int16_t x, y;
  EXPECT_TRUE(KrStringToPoint(string, x, y));
  EXPECT_EQ(y, 2);
  int32_t x32, y32;
  EXPECT_FALSE(KrStringToPoint32(string, x32, y32));
  KrValueRelease(string);
  ASSERT_TRUE(KrStringCreateWithNativeChars("100000,-100000", 14, string));
  EXPECT_TRUE(KrStringToPoint32(string, x32, y32));
  EXPECT_EQ(x32, 100000);
  EXPECT_EQ(y32, -100000);
  KrValueRelease(string);
}

TEST_F(NumberStringParseTest, Booleans) {
  struct Case {
    const char *text;
    bool ok, value;
  };
  // Case is ignored but blanks are not, unlike in the number readers.
  const Case kCases[] = {{"true", true, true},   {"TRUE", true, true},  {"False", true, false},
                         {"true ", false, false}, {" true", false, false}, {"yes", false, false}, {"", false, false}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    __KrString *string = KrTestString(c.text);
    bool value = !c.value;
    EXPECT_EQ(KrStringToBoolean(string, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
    KrValueRelease(string);
  }
}

TEST_F(NumberStringParseTest, CLibraryReaders) {
  struct Case {
    const char *text;
    bool strict_ok;
    uint32_t strict;
    bool double_ok;
    double value;
  };
  // An empty text counts as a successful 0 in both readers, and a leading blank is accepted while
  // a trailing one is not. The strict reader wraps negatives, so -7 becomes 2^32 - 7, and it knows
  // no hex: 0x10 stops after the 0, where the double reader gets 16.
  const Case kCases[] = {
      {"", true, 0, true, 0},          {"42", true, 42, true, 42},      {"-7", true, 0xFFFFFFF9u, true, -7},
      {"1.5", false, 1, true, 1.5},    {" 12", true, 12, true, 12},     {"12 ", false, 12, false, 12},
      {"0x10", false, 0, true, 16},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    __KrString *string = KrTestString(c.text);
    // No row expects 99, so both readers must store a result even when they return false.
    uint32_t strict = 99;
    double value = 99;
    EXPECT_EQ(KrStringToIntegerStrict(string, strict), c.strict_ok);
    EXPECT_EQ(strict, c.strict);
    EXPECT_EQ(KrStringToDouble(string, value), c.double_ok);
    EXPECT_EQ(value, c.value);
    KrValueRelease(string);
  }
  __KrString *string = KrTestString("3.5 , 4 and more");
  int16_t x, y;
  // Reads two leading numbers and ignores what follows; 3.5 rounds to 4.
  EXPECT_TRUE(KrStringToPointLeading(string, x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  KrValueRelease(string);
}

}  // namespace
