// Number parsing. Expected values are the answers of strtol and strtod (and, for
// the literals in the tables, of python3's int() and float()); every case runs
// on a string of each storage, native and UTF-16, which must agree.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation-fixture.h"
#include "foundation/number.h"
#include "foundation/tests/script-lines.h"

namespace {

enum class Kind { kNone, kInteger, kReal };

struct Outcome {
  Kind kind;
  double value;
};

class NumberParseTest : public KrFoundationTest {};

__KrString *NativeString(const std::string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), string));
  return string;
}

std::u16string Widen(const std::string &text) { return std::u16string(text.begin(), text.end()); }

__KrString *UnicodeString(const std::u16string &units) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateUnicodeWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  // The empty text is the native empty string whatever it was made from.
  EXPECT_TRUE(units.empty() || !KrStringIsNative(string));
  return string;
}

// Both storages of the same text.
std::vector<__KrString *> Storages(const std::string &text) { return {NativeString(text), UnicodeString(Widen(text))}; }

const char *StorageName(size_t index) { return index == 0 ? "native" : "UTF-16"; }

// Checks the result of a parse, and releases the number it made.
void ExpectOutcome(bool parsed, __KrNumber *number, Outcome expected, const std::string &context) {
  KrAutoValue<__KrNumber> owned(parsed ? number : nullptr);
  EXPECT_FALSE(KrErrorIsPending()) << context;
  ASSERT_EQ(parsed, expected.kind != Kind::kNone) << context;
  if (!parsed) return;
  EXPECT_EQ(KrNumberIsInteger(number), expected.kind == Kind::kInteger) << context;
  EXPECT_EQ(KrNumberFetchAsReal(number), expected.value) << context;
}

// What the C library makes of a whole text, for the cases the parser reads as
// a plain strtol or strtod.
double StrtolOf(const char *text, int base) { return static_cast<double>(std::strtol(text, nullptr, base)); }
double StrtodOf(const char *text) { return std::strtod(text, nullptr); }

struct FullCase {
  const char *text;
  Outcome parse;
  Kind integer_only;  // KrNumberParseInteger: none or integer of the same value
};

const FullCase kFullCases[] = {
    {"0", {Kind::kInteger, 0}, Kind::kInteger},
    {"42", {Kind::kInteger, 42}, Kind::kInteger},
    {"-42", {Kind::kInteger, -42}, Kind::kInteger},
    {"+7", {Kind::kInteger, 7}, Kind::kInteger},
    {"0010", {Kind::kInteger, 10}, Kind::kInteger},  // decimal, not octal
    {"  12", {Kind::kInteger, 12}, Kind::kInteger},
    {"\t\n 12", {Kind::kInteger, 12}, Kind::kInteger},
    {"2147483647", {Kind::kInteger, 2147483647}, Kind::kInteger},
    {"-2147483648", {Kind::kInteger, -2147483648.0}, Kind::kInteger},
    {"2147483648", {Kind::kReal, 2147483648.0}, Kind::kNone},
    {"-2147483649", {Kind::kReal, -2147483649.0}, Kind::kNone},
    {"99999999999999999999", {Kind::kReal, 1e20}, Kind::kNone},
    {"0x1A", {Kind::kInteger, 26}, Kind::kNone},
    {"0X1a", {Kind::kInteger, 26}, Kind::kNone},
    {"0x7FFFFFFF", {Kind::kInteger, 2147483647}, Kind::kNone},
    {"0x80000000", {Kind::kNone, 0}, Kind::kNone},
    {"0xFFFFFFFF", {Kind::kNone, 0}, Kind::kNone},
    {"0x", {Kind::kNone, 0}, Kind::kNone},
    {"0xg", {Kind::kNone, 0}, Kind::kNone},
    {"0x-5", {Kind::kNone, 0}, Kind::kNone},
    {"0x 5", {Kind::kNone, 0}, Kind::kNone},
    {" 0x1A", {Kind::kReal, 26}, Kind::kNone},  // not "0x" at the start: strtod reads it as hexadecimal
    {"1.5", {Kind::kReal, 1.5}, Kind::kNone},
    {".5", {Kind::kReal, 0.5}, Kind::kNone},
    {"5.", {Kind::kReal, 5}, Kind::kNone},
    {"-0", {Kind::kInteger, 0}, Kind::kInteger},
    {"1e3", {Kind::kReal, 1000}, Kind::kNone},
    {"1E-3", {Kind::kReal, 0.001}, Kind::kNone},
    {"-1.5e+2", {Kind::kReal, -150}, Kind::kNone},
    {"1.7976931348623157e308", {Kind::kReal, 1.7976931348623157e308}, Kind::kNone},
    {"1e400", {Kind::kNone, 0}, Kind::kNone},
    {"-1e400", {Kind::kNone, 0}, Kind::kNone},
    {"1e-400", {Kind::kNone, 0}, Kind::kNone},
    {"1e-310", {Kind::kReal, 1e-310}, Kind::kNone},
    {"-4.9406564584124654e-324", {Kind::kReal, -4.9406564584124654e-324}, Kind::kNone},
    {"", {Kind::kNone, 0}, Kind::kNone},
    {" ", {Kind::kNone, 0}, Kind::kNone},
    {"-", {Kind::kNone, 0}, Kind::kNone},
    {".", {Kind::kNone, 0}, Kind::kNone},
    {"12 ", {Kind::kNone, 0}, Kind::kNone},
    {"1.5 ", {Kind::kNone, 0}, Kind::kNone},
    {"1,5", {Kind::kNone, 0}, Kind::kNone},
    {"12abc", {Kind::kNone, 0}, Kind::kNone},
    {"abc", {Kind::kNone, 0}, Kind::kNone},
    {"1e", {Kind::kNone, 0}, Kind::kNone},
    {"- 1", {Kind::kNone, 0}, Kind::kNone},
};

TEST_F(NumberParseTest, WholeTexts) {
  for (const FullCase &c : kFullCases) {
    std::vector<__KrString *> strings = Storages(c.text);
    for (size_t i = 0; i < strings.size(); ++i) {
      std::string context = std::string("\"") + c.text + "\" " + StorageName(i);
      __KrNumber *number = nullptr;
      bool parsed = KrNumberParse(strings[i], number);
      ExpectOutcome(parsed, number, c.parse, context);
      Outcome integer_only = {c.integer_only, c.integer_only == Kind::kNone ? 0 : c.parse.value};
      parsed = KrNumberParseInteger(strings[i], number);
      ExpectOutcome(parsed, number, integer_only, context + " integer only");
      KrValueRelease(strings[i]);
    }
  }
}

TEST_F(NumberParseTest, ResultsAgreeWithTheCLibrary) {
  for (const FullCase &c : kFullCases) {
    if (c.parse.kind == Kind::kNone) continue;
    bool hex = std::strncmp(c.text, "0x", 2) == 0 || std::strncmp(c.text, "0X", 2) == 0;
    double expected = c.parse.kind == Kind::kInteger ? StrtolOf(c.text, hex ? 16 : 10) : StrtodOf(c.text);
    EXPECT_EQ(c.parse.value, expected) << c.text;
  }
  // The real failures are strtod's range errors that leave no finite
  // non-zero value; a subnormal result is flagged too, and is a number.
  for (const char *text : {"1e400", "-1e400", "1e-400", "1e-310"}) {
    errno = 0;
    std::strtod(text, nullptr);
    EXPECT_EQ(errno, ERANGE) << text;
  }
}

// Every line of number-hard-cases.py's table, bit for bit as python3's
// float() reads it, in both storages.
TEST_F(NumberParseTest, HardDecimalTextsReadAsPythonReadsThem) {
  size_t cases = KrTestScriptLines(KR_TEST_DIR, "number-hard-cases.py", [](const std::string &line) {
    size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    std::string text = line.substr(0, space);
    std::string expected = line.substr(space + 1);
    std::vector<__KrString *> strings = Storages(text);
    for (size_t i = 0; i < strings.size(); ++i) {
      __KrNumber *number = nullptr;
      bool parsed = KrNumberParse(strings[i], number);
      KrAutoValue<__KrNumber> owned(parsed ? number : nullptr);
      KrValueRelease(strings[i]);
      if (expected == "range") {
        EXPECT_FALSE(parsed) << text << " " << StorageName(i);
        continue;
      }
      EXPECT_TRUE(parsed) << text << " " << StorageName(i);
      if (!parsed) continue;
      double value = KrNumberFetchAsReal(number);
      uint64_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
      EXPECT_EQ(hex, expected) << text << " " << StorageName(i);
    }
  });
  EXPECT_GT(cases, 0u);
}

TEST_F(NumberParseTest, AZeroInsideTheTextEndsTheNumber) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateWithNativeChars("12\0" "3", 4, string.out()));
  __KrNumber *number = nullptr;
  bool parsed = KrNumberParse(string.get(), number);
  ExpectOutcome(parsed, number, {Kind::kNone, 0}, "12 NUL 3");
}

TEST_F(NumberParseTest, RangesParseExactlyTheirUnits) {
  struct Case {
    const char *text;
    uint32_t offset;
    uint32_t count;
    Outcome expected;
  };
  const Case kCases[] = {
      {"ab123cd", 2, 3, {Kind::kInteger, 123}},
      {"ab123cd", 2, 2, {Kind::kInteger, 12}},  // stops inside a longer number
      {"12345", 0, 3, {Kind::kInteger, 123}},
      {"x1.5e3", 1, 3, {Kind::kReal, 1.5}},
      {"x1.5e3", 1, 5, {Kind::kReal, 1500}},
      {"ab123", 2, 100, {Kind::kInteger, 123}},
      {"ab123", 2, UINT32_MAX, {Kind::kInteger, 123}},
      {"ab123cd", 1, 3, {Kind::kNone, 0}},
      {"ab123", 9, 2, {Kind::kNone, 0}},  // clamped to the empty end
      {"ab123", 2, 0, {Kind::kNone, 0}},
  };
  for (const Case &c : kCases) {
    std::vector<__KrString *> strings = Storages(c.text);
    for (size_t i = 0; i < strings.size(); ++i) {
      std::string context = std::string("\"") + c.text + "\" at " + std::to_string(c.offset) + " for " +
                            std::to_string(c.count) + " " + StorageName(i);
      __KrNumber *number = nullptr;
      bool parsed = KrNumberParseOffset(strings[i], c.offset, c.count, number);
      ExpectOutcome(parsed, number, c.expected, context);
      KrValueRelease(strings[i]);
    }
  }
}

TEST_F(NumberParseTest, PartialParsesTakeTheLongestNumberAtTheOffset) {
  struct Case {
    const char *text;
    uint32_t offset;
    Outcome expected;
    uint32_t used;
  };
  const Case kCases[] = {
      {"12abc", 0, {Kind::kInteger, 12}, 2},
      {"x 42!", 1, {Kind::kInteger, 42}, 3},  // the leading space counts as used
      {"1.5abc", 0, {Kind::kReal, 1.5}, 3},
      {"2e3+1", 0, {Kind::kReal, 2000}, 3},
      {"7e", 0, {Kind::kInteger, 7}, 1},
      {".25;", 0, {Kind::kReal, 0.25}, 3},
      {"0x1Ag", 0, {Kind::kInteger, 26}, 4},
      {"0x80000000", 0, {Kind::kNone, 0}, 0},
      {"4294967296 ", 0, {Kind::kReal, 4294967296.0}, 10},
      {"1e400x", 0, {Kind::kInteger, 1}, 1},  // the real would overflow
      {"abc", 0, {Kind::kNone, 0}, 0},
      {"-x", 0, {Kind::kNone, 0}, 0},
      {"", 0, {Kind::kNone, 0}, 0},
      {"12", 5, {Kind::kNone, 0}, 0},
      {"a12", 1, {Kind::kInteger, 12}, 2},
  };
  for (const Case &c : kCases) {
    std::vector<__KrString *> strings = Storages(c.text);
    for (size_t i = 0; i < strings.size(); ++i) {
      std::string context = std::string("\"") + c.text + "\" from " + std::to_string(c.offset) + " " + StorageName(i);
      __KrNumber *number = nullptr;
      uint32_t used = 999;
      bool parsed = KrNumberParseOffsetPartial(strings[i], c.offset, used, number);
      if (parsed) {
        EXPECT_EQ(used, c.used) << context;
      }
      ExpectOutcome(parsed, number, c.expected, context);
      KrValueRelease(strings[i]);
    }
  }
}

TEST_F(NumberParseTest, PartialParsesReadLongNumbersWhole) {
  // Longer than any window a parser might look through first.
  std::string digits = "1" + std::string(100, '0');
  std::u16string units = Widen(digits) + u"\u03B1";
  KrAutoValue<__KrString> string(UnicodeString(units));
  __KrNumber *number = nullptr;
  uint32_t used = 0;
  bool parsed = KrNumberParseOffsetPartial(string.get(), 0, used, number);
  EXPECT_EQ(used, digits.size());
  ExpectOutcome(parsed, number, {Kind::kReal, 1e100}, "1e100 in digits");

  std::string exponent = std::string(70, '0') + "1e5";
  KrAutoValue<__KrString> padded(UnicodeString(Widen(exponent) + u"\u03B1"));
  parsed = KrNumberParseOffsetPartial(padded.get(), 0, used, number);
  EXPECT_EQ(used, exponent.size());
  ExpectOutcome(parsed, number, {Kind::kReal, 1e5}, "zeros then 1e5");
}

TEST_F(NumberParseTest, UnitsWithoutANativeFormAreNoPartOfANumber) {
  struct Case {
    std::u16string units;
    Outcome expected;
  };
  const Case kCases[] = {
      {u"42", {Kind::kInteger, 42}},
      {u"1.25", {Kind::kReal, 1.25}},
      {u"", {Kind::kNone, 0}},
      {u"4\u00B2", {Kind::kNone, 0}},  // superscript two
      {u"\u0661", {Kind::kNone, 0}},   // Arabic-Indic digit one
      {u"\u20AC5", {Kind::kNone, 0}},
      {u"\u00A05", {Kind::kNone, 0}},  // no-break space is not C white space
      {u"5\u0100", {Kind::kNone, 0}},
  };
  for (const Case &c : kCases) {
    __KrNumber *number = nullptr;
    bool parsed = KrNumberParseUnicodeChars(c.units.data(), static_cast<uint32_t>(c.units.size()), number);
    ExpectOutcome(parsed, number, c.expected, "units of length " + std::to_string(c.units.size()));
    if (c.units.empty()) continue;
    KrAutoValue<__KrString> string(UnicodeString(c.units));
    parsed = KrNumberParse(string.get(), number);
    ExpectOutcome(parsed, number, c.expected, "as a string");
  }
}

TEST_F(NumberParseTest, NativeCharsReportWhatTheyUsed) {
  const char kText[] = "-17.5 apples";
  __KrNumber *number = nullptr;
  uint32_t used = 0;
  ASSERT_TRUE(KrNumberParseNativeChars(kText, sizeof kText - 1, false, false, used, number));
  EXPECT_EQ(used, 5u);
  ExpectOutcome(true, number, {Kind::kReal, -17.5}, kText);
  EXPECT_FALSE(KrNumberParseNativeChars(kText, sizeof kText - 1, true, false, used, number));
  ASSERT_TRUE(KrNumberParseNativeChars(kText, sizeof kText - 1, false, true, used, number));
  EXPECT_EQ(used, 3u);
  ExpectOutcome(true, number, {Kind::kInteger, -17}, "integer only");
}

}  // namespace
