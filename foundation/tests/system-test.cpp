// The portable half of the system layer: integers in a base and the
// remembered command line.
#include "foundation/system.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/proper-list.h"
#include "foundation/system-private.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using SystemTest = KrFoundationTest;

// A row gives the sign apart from the magnitude, as the writer takes them, so the full range of
// uint32_t can be written with either sign and a negative zero can be asked for.
struct WriteCase {
  uint32_t magnitude;
  bool negative;
  uint32_t base;
  const char *text;
};

// Digits above 9 come out as capitals, and the sign is written even before a zero. 1295 is 35 * 36
// + 35, so base 36 gives ZZ. UINT32_MAX in base 2 needs 32 digits, the most an unsigned magnitude
// can take, and the hexadecimal row puts a sign before its longest form.
const WriteCase kWriteCases[] = {
    {255, false, 16, "FF"},       {0, true, 10, "-0"},          {5, false, 2, "101"},
    {0, false, 2, "0"},           {35, false, 36, "Z"},          {UINT32_MAX, false, 2, "11111111111111111111111111111111"},
    {UINT32_MAX, true, 16, "-FFFFFFFF"}, {1295, false, 36, "ZZ"}, {12345, false, 10, "12345"},
};

TEST_F(SystemTest, WritesIntegersInBase) {
  for (const WriteCase &c : kWriteCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithIntegerInBase(c.magnitude, c.negative, c.base, text.out()));
    EXPECT_STREQ(KrStringGetCString(text.get()), c.text) << c.magnitude << " in base " << c.base;
  }
}

// The sign and magnitude of a row count only when parses is true; rows that fail carry false and 0
// there, which the test does not compare.
struct ParseCase {
  const char *text;
  uint32_t base;
  bool parses;
  bool negative;
  uint32_t magnitude;
};

// A sign alone reads as zero and keeps its sign, while an empty text fails. 100000000 in base 16
// and 4294967296 in base 10 are both 2 to the 32nd, one more than fits. The colon and the bracket
// come just after 9 and Z in ASCII, so a digit range one too wide would take them. Letters of
// either case are digits, but a trailing space, a second sign or a letter outside ASCII fails.
const ParseCase kParseCases[] = {
    {"ff", 16, true, false, 255},
    {"-10", 2, true, true, 2},
    {"2", 2, false, false, 0},
    {"", 10, false, false, 0},
    {"+", 10, true, false, 0},
    {"-", 10, true, true, 0},
    {"100000000", 16, false, false, 0},
    {"FFFFFFFF", 16, true, false, UINT32_MAX},
    {"4294967295", 10, true, false, UINT32_MAX},
    {"4294967296", 10, false, false, 0},
    {"zz", 36, true, false, 1295},
    {"g", 16, false, false, 0},
    {"1 ", 10, false, false, 0},
    {"1:", 16, false, false, 0},
    {"[", 36, false, false, 0},
    {"--1", 10, false, false, 0},
    {"\xC3\xA9", 36, false, false, 0},
};

TEST_F(SystemTest, ParsesIntegersInBase) {
  for (const ParseCase &c : kParseCases) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithBytes(c.text, static_cast<uint32_t>(strlen(c.text)), kKrStringEncodingUTF8, false,
                                        text.out()));
    bool negative = false;
    uint32_t magnitude = 0;
    // The parser leaves a raised flag raised, so it has to start false for each case or one
    // failure would show up in the cases after it.
    bool invalid = false;
    bool parsed = KrStringParseIntegerInBase(text.get(), c.base, negative, magnitude, invalid);
    EXPECT_EQ(parsed, c.parses) << '"' << c.text << "\" in base " << c.base;
    // The return value and the flag must tell the same story, and a text that does not parse
    // leaves no error pending: the caller decides whether it is one.
    EXPECT_EQ(invalid, !c.parses) << c.text;
    EXPECT_FALSE(KrErrorIsPending()) << c.text;
    if (parsed) {
      EXPECT_EQ(negative, c.negative) << c.text;
      EXPECT_EQ(magnitude, c.magnitude) << c.text;
    }
  }
}

TEST_F(SystemTest, ParseNeverClearsTheInvalidFlag) {
  KrAutoValue<__KrString> text(KrTestString("7"));
  bool negative;
  uint32_t magnitude;
  // Starting from true shows that a good parse returns true and still leaves the flag alone. A
  // caller may thus parse several texts and look at the flag once, but must reset it before a new
  // round.
  bool invalid = true;
  EXPECT_TRUE(KrStringParseIntegerInBase(text.get(), 10, negative, magnitude, invalid));
  EXPECT_TRUE(invalid);
}

TEST_F(SystemTest, RemembersTheCommandLine) {
  // The remembered command line lies outside the test, so whatever an earlier test stored is
  // dropped first. After that the getters still succeed and answer empty values instead of
  // failing.
  KrSCommandLineClear();
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  KrAutoValue<__KrString> filename;
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  ASSERT_TRUE(KrSCommandLineGetArguments(arguments.out()));
  ASSERT_TRUE(KrSCommandLineGetFilename(filename.out()));
  EXPECT_TRUE(KrStringIsEmpty(name.get()));
  EXPECT_TRUE(KrProperListIsEmpty(arguments.get()));
  EXPECT_TRUE(KrStringIsEmpty(filename.get()));

  KrAutoValue<__KrString> set_name(KrTestString("installer"));
  KrAutoValue<__KrString> set_filename(KrTestString("C:/setup/installer.exe"));
  ASSERT_TRUE(KrSCommandLineSetName(set_name.get()));
  ASSERT_TRUE(KrSCommandLineSetFilename(set_filename.get()));
  // The holders filled above are used again, so the getters must put the new values in place of
  // the empty ones.
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  ASSERT_TRUE(KrSCommandLineGetFilename(filename.out()));
  EXPECT_STREQ(KrStringGetCString(name.get()), "installer");
  EXPECT_STREQ(KrStringGetCString(filename.get()), "C:/setup/installer.exe");
  KrSCommandLineClear();
}

TEST_F(SystemTest, CapturesArgumentsAsUTF8) {
  // The first entry is the name and the rest are the arguments. It has six bytes but five
  // characters, since C3 A9 is one letter in UTF-8; the last entry has five bytes and three
  // characters.
  const char *const argv[] = {"prog\xC3\xA9", "-ui", "", "\xE2\x82\xAC 5"};
  ASSERT_TRUE(KrSCommandLineCapture(4, argv));
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  ASSERT_TRUE(KrSCommandLineGetArguments(arguments.out()));
  EXPECT_EQ(KrStringGetLength(name.get()), 5u);
  EXPECT_EQ(KrStringGetCharAtIndex(name.get(), 4), u'\u00E9');
  EXPECT_FALSE(KrProperListIsMutable(arguments.get()));
  // Three arguments, with the euro text at index 2, means that the empty one kept its place at
  // index 1.
  ASSERT_EQ(KrProperListGetLength(arguments.get()), 3u);
  auto *euro = static_cast<__KrString *>(KrProperListFetchElementAtIndex(arguments.get(), 2));
  EXPECT_EQ(KrStringGetCharAtIndex(euro, 0), u'\u20AC');
  EXPECT_EQ(KrStringGetLength(euro), 3u);

  // A count of one leaves just the name, so the new capture has to replace the three earlier
  // arguments with an empty list, not keep or extend them.
  ASSERT_TRUE(KrSCommandLineCapture(1, argv));
  ASSERT_TRUE(KrSCommandLineGetArguments(arguments.out()));
  EXPECT_TRUE(KrProperListIsEmpty(arguments.get()));

  // With a count of zero there is not even a name; a null argv is accepted and the name becomes
  // empty.
  ASSERT_TRUE(KrSCommandLineCapture(0, nullptr));
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  EXPECT_TRUE(KrStringIsEmpty(name.get()));
  KrSCommandLineClear();
}

// Heavy escaping over many arguments, for the sanitizers' sake as much as the
// answers: each "a\\\"b" is one argument a\"b.
TEST_F(SystemTest, SplitsALongEscapedLine) {
  std::u16string line = u"prog";
  // After C++ escaping each piece is a space, a, three backslashes, a quote and b. Three
  // backslashes before a quote give one backslash and a plain quote, so no quoted part opens and
  // the next space ends the argument. The whole line is 4 + 300 * 7 = 2104 units.
  for (int i = 0; i < 300; ++i) line += u" a\\\\\\\"b";
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  ASSERT_TRUE(KrSCommandLineSplit(line.data(), static_cast<uint32_t>(line.size()), name.out(), arguments.out()));
  EXPECT_STREQ(KrStringGetCString(name.get()), "prog");
  ASSERT_EQ(KrProperListGetLength(arguments.get()), 300u);
  for (uint32_t i = 0; i < 300; ++i) {
    auto *argument = static_cast<__KrString *>(KrProperListFetchElementAtIndex(arguments.get(), i));
    EXPECT_STREQ(KrStringGetCString(argument), "a\\\"b");
  }
}

}  // namespace
