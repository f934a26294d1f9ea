// The NUL-terminated text helpers against the C library's own answers:
// strcmp, strcasecmp, strstr, strrchr, strsep and snprintf.
#include "engine/runtime/cstring.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/system.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, since the C library fixes the sign of strcasecmp but
// not its size. A result of -32 gives 0 - 1 = -1.
int Sign(int value) { return (value > 0) - (value < 0); }

struct Pair {
  const char *a;
  const char *b;
};

// Several pairs are traps for case folding. "@" (0x40) and "`" (0x60) differ by the same 0x20 as a
// letter's two cases yet are not letters, and neither do bytes 0xE9 and 0xC9 fold in the C locale.
// "Z" sorts before "a" by byte value but after it once case is ignored.
const Pair kPairs[] = {
    {"", ""},         {"a", ""},          {"", "a"},          {"abc", "abc"},      {"abc", "ABC"},
    {"abc", "abd"},   {"ABD", "abc"},     {"abc", "ab"},      {"Card", "card"},    {"card", "cards"},
    {"a[", "A_"},     {"Z", "a"},         {"z", "A"},         {"\xE9", "\xC9"},    {"\xE9t\xE9", "\xE9T\xE9"},
    {"hello", "help"}, {"HELLO", "hello!"}, {"@", "`"},       {"MiXeD cAsE", "mixed CASE"},
};

TEST(CStringCompareTest, AgreesWithTheCLibrary) {
  for (const Pair &p : kPairs) {
    SCOPED_TRACE(std::string(p.a) + " | " + p.b);
    EXPECT_EQ(KrCStringIsEqual(p.a, p.b), std::strcmp(p.a, p.b) == 0);
    EXPECT_EQ(KrCStringIsEqualCaseless(p.a, p.b), strcasecmp(p.a, p.b) == 0);
    EXPECT_EQ(Sign(KrCStringCompareCaseless(p.a, p.b)), Sign(strcasecmp(p.a, p.b)));
    EXPECT_EQ(KrCStringIsEqualCaselessOrSame(p.a, p.b), strcasecmp(p.a, p.b) == 0);
    // The counts run from 0, where every pair is equal, to past the end of the shorter texts,
    // where the comparison has to stop at the NUL. "hello" and "help" agree up to 3 and part at 4.
    for (uint32_t n = 0; n < 6; ++n) {
      EXPECT_EQ(KrCStringIsEqualPrefix(p.a, p.b, n), std::strncmp(p.a, p.b, n) == 0) << n;
      EXPECT_EQ(KrCStringIsEqualPrefixOrBothNull(p.a, p.b, n), std::strncmp(p.a, p.b, n) == 0) << n;
      EXPECT_EQ(KrCStringIsEqualPrefixCaseless(p.a, p.b, n), strncasecmp(p.a, p.b, n) == 0) << n;
    }
    std::string a(p.a), b(p.b);
    // The size check comes first because a.size() - b.size() is unsigned and would wrap when b is
    // longer. For "abc" and "ab" the prefix matches, but the suffix test compares "bc" with "ab"
    // and fails.
    bool begins = a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
    bool ends = a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
    EXPECT_EQ(KrCStringBeginsWith(p.a, p.b), begins);
    EXPECT_EQ(KrCStringEndsWith(p.a, p.b), ends);
    EXPECT_EQ(KrCStringBeginsWithCaseless(p.a, p.b),
              a.size() >= b.size() && strncasecmp(p.a, p.b, b.size()) == 0);
    // The pointer to the tail of p.a is formed only once the size check has passed, so it never
    // points before the text.
    EXPECT_EQ(KrCStringEndsWithCaseless(p.a, p.b),
              a.size() >= b.size() && strncasecmp(p.a + a.size() - b.size(), p.b, b.size()) == 0);
  }
}

TEST(CStringCompareTest, CountedComparisonGoesPastNuls) {
  // The count alone sets the length here: the NUL at index 1 is compared like any other byte. In
  // the next check it is therefore index 2, 'a' against 'b', that decides.
  EXPECT_EQ(KrCStringCompareCaselessN("A\0b", "a\0B", 3), 0);
  EXPECT_LT(KrCStringCompareCaselessN("a\0a", "a\0b", 3), 0);
  EXPECT_EQ(KrCStringCompareCaseless("a", "b"), 'a' - 'b');
  // Bytes count as unsigned: 0xE9 - 'a' is 233 - 97 = 136. Read as a signed char, 0xE9 would be
  // -23 and the result would turn negative.
  EXPECT_EQ(KrCStringCompareCaseless("\xE9", "a"), 0xE9 - 'a');
}

TEST(CStringCompareTest, NullsAreEqualOnlyWhereAllowed) {
  const char *text = "x";
  EXPECT_TRUE(KrCStringIsEqualOrBothNull(nullptr, nullptr));
  EXPECT_TRUE(KrCStringIsEqualOrBothNull(text, text));
  // Null and the empty text are different values for these comparisons, although KrCStringLength
  // and KrCStringIsEmpty treat them alike below.
  EXPECT_FALSE(KrCStringIsEqualOrBothNull(nullptr, ""));
  EXPECT_FALSE(KrCStringIsEqualCaselessOrSame(nullptr, ""));
  EXPECT_TRUE(KrCStringIsEqualCaselessOrSame(nullptr, nullptr));
  EXPECT_TRUE(KrCStringIsEqualPrefixOrBothNull(nullptr, nullptr, 3));
  // A null on one side only is unequal even with a count of 0, where two real texts would be equal
  // whatever they hold.
  EXPECT_FALSE(KrCStringIsEqualPrefixOrBothNull("abc", nullptr, 0));
  EXPECT_EQ(KrCStringLength(nullptr), 0u);
  EXPECT_TRUE(KrCStringIsEmpty(nullptr));
  EXPECT_TRUE(KrCStringIsEmpty(""));
  EXPECT_FALSE(KrCStringIsEmpty(" "));
  // An empty text passes because it holds no character that is not a digit, while null fails. A
  // caller that needs at least one digit has to check for emptiness itself.
  EXPECT_TRUE(KrCStringIsDigits(""));
  EXPECT_TRUE(KrCStringIsDigits("0123456789"));
  EXPECT_FALSE(KrCStringIsDigits("12a"));
  EXPECT_FALSE(KrCStringIsDigits(nullptr));
}

TEST(CStringSearchTest, AgreesWithTheCLibrary) {
  const char *texts[] = {"", "a", "abcabc", "aaaa", "banana", "mississippi"};
  // Overlapping matches separate the first index from the last: "aa" in "aaaa" is at 0 and 2,
  // "ana" in "banana" at 1 and 3, "issi" in "mississippi" at 1 and 4. "banana!" matches all of
  // "banana" and then runs off its end.
  const char *parts[] = {"", "a", "bc", "aa", "ana", "issi", "x", "banana!"};
  for (const char *text : texts) {
    for (const char *part : parts) {
      SCOPED_TRACE(std::string(text) + " / " + part);
      // 99 lies beyond the end of each text, so an offset that was not written cannot pass for a
      // real position.
      uint32_t offset = 99;
      const char *found = std::strstr(text, part);
      ASSERT_EQ(KrCStringFirstIndexOfString(text, part, offset), found != nullptr);
      if (found != nullptr) {
        EXPECT_EQ(offset, found - text);
      }
      EXPECT_EQ(KrCStringContains(text, part), found != nullptr);
      // The C library has no strstr from the end, so std::string::rfind gives the answer. For an
      // empty part it returns the text's length, 6 for "banana", whereas the first index is 0.
      size_t last = std::string(text).rfind(part);
      ASSERT_EQ(KrCStringLastIndexOfString(text, part, offset), last != std::string::npos);
      if (last != std::string::npos) {
        EXPECT_EQ(offset, last);
      }
    }
    for (char c : {'a', 'b', 's', 'z'}) {
      uint32_t offset = 99;
      const char *first = std::strchr(text, c);
      ASSERT_EQ(KrCStringFirstIndexOf(text, c, offset), first != nullptr);
      if (first != nullptr) {
        EXPECT_EQ(offset, first - text);
      }
      const char *last = std::strrchr(text, c);
      ASSERT_EQ(KrCStringLastIndexOfChar(text, c, offset), last != nullptr);
      if (last != nullptr) {
        EXPECT_EQ(offset, last - text);
      }
    }
  }
  uint32_t offset;
  EXPECT_FALSE(KrCStringFirstIndexOf(nullptr, 'a', offset));
  // A null text holds nothing, not even the empty part that is found at 0 in the text "".
  EXPECT_FALSE(KrCStringFirstIndexOfString(nullptr, "", offset));
  EXPECT_FALSE(KrCStringLastIndexOfString(nullptr, "a", offset));
}

class CStringTest : public KrFoundationTest {};

// Copies the items into strings of their own, so that they are compared by content and not by
// address. With a count of 0 the table is not read and may be null.
std::vector<std::string> Parts(char **parts, uint32_t count) {
  std::vector<std::string> list;
  for (uint32_t i = 0; i < count; ++i) list.emplace_back(parts[i]);
  return list;
}

// strsep keeps the empty fields between separators, as the split must.
std::vector<std::string> SeparatedByStrsep(const char *text, char separator) {
  // strsep overwrites each separator with a NUL, so it has to work on a writable copy.
  std::string copy(text);
  char *cursor = copy.data();
  // strsep takes a set of separators as a text, so the single character needs a terminator after
  // it.
  const char separators[2] = {separator, '\0'};
  std::vector<std::string> list;
  while (cursor != nullptr) list.emplace_back(strsep(&cursor, separators));
  return list;
}

TEST_F(CStringTest, SplitAgreesWithStrsep) {
  const char *texts[] = {"", ",", "a", "a,,b", "a,b,", ",a", "one,two,three", ",,,"};
  for (const char *text : texts) {
    char **parts;
    uint32_t count;
    ASSERT_TRUE(KrCStringSplit(text, ',', parts, count));
    EXPECT_EQ(Parts(parts, count), SeparatedByStrsep(text, ',')) << text;
    char *joined;
    // Joining restores the source exactly because the split keeps empty fields: ",,," becomes four
    // empty items, and these are joined by three separators.
    ASSERT_TRUE(KrCStringJoin(parts, count, ',', joined));
    EXPECT_STREQ(joined, text);
    KrCStringFree(joined);
    KrCStringArrayFree(parts, count);
  }
  // Both outputs start with wrong values, to show that a null text succeeds and still sets them,
  // to null and 0.
  char **parts = reinterpret_cast<char **>(1);
  uint32_t count = 9;
  ASSERT_TRUE(KrCStringSplit(nullptr, ',', parts, count));
  EXPECT_EQ(parts, nullptr);
  EXPECT_EQ(count, 0u);
  KrCStringArrayFree(nullptr, 0);
}

TEST_F(CStringTest, JoinCountsNullItemsAsEmpty) {
  const char *texts[] = {"a", nullptr, "b"};
  char *joined;
  ASSERT_TRUE(KrCStringJoin(texts, 3, ';', joined));
  // The null item keeps its place between two separators. Dropping it would give "a;b" and shift
  // the items after it.
  EXPECT_STREQ(joined, "a;;b");
  KrCStringFree(joined);
  // No items still give an allocated empty text rather than null, and it has to be freed like any
  // other.
  ASSERT_TRUE(KrCStringJoin(texts, 0, ';', joined));
  EXPECT_STREQ(joined, "");
  KrCStringFree(joined);
}

TEST_F(CStringTest, SplitArgumentsKeepsQuotedParts) {
  struct Case {
    const char *text;
    std::vector<std::string> parts;
  };
  // Quotes stay in the part, and a closing quote ends it even with no space after it, so "x"y
  // makes two parts. An unclosed quote takes everything to the end, spaces included. Runs of
  // spaces make no empty parts, so an empty text gives none, where KrCStringSplit gives one.
  const Case kCases[] = {
      {"one \"two three\" four", {"one", "\"two three\"", "four"}},
      {"a \"open to the end", {"a", "\"open to the end"}},
      {"  spaced   out  ", {"spaced", "out"}},
      {"\"x\"y z", {"\"x\"", "y", "z"}},
      {"", {}},
      {"\"\"", {"\"\""}},
  };
  for (const Case &c : kCases) {
    char **parts;
    uint32_t count;
    ASSERT_TRUE(KrCStringSplitArguments(c.text, parts, count));
    EXPECT_EQ(Parts(parts, count), c.parts) << c.text;
    KrCStringArrayFree(parts, count);
  }
}

TEST_F(CStringTest, FormatAgreesWithSnprintf) {
  char *text;
  // The formatted text is "-42-mid- 3.14-ff": the width of 5 pads 3.14 with one space.
  ASSERT_TRUE(KrCStringFormat(text, "%d-%s-%5.2f-%x", -42, "mid", 3.14159, 255u));
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d-%s-%5.2f-%x", -42, "mid", 3.14159, 255u);
  EXPECT_STREQ(text, expected);
  // The append calls take the pointer by reference and may replace it, so text has to be read
  // again after each one and not kept in a second variable.
  ASSERT_TRUE(KrCStringAppendFormat(text, "+%c%03d", 'z', 7));
  EXPECT_EQ(std::string(text), std::string(expected) + "+z007");
  ASSERT_TRUE(KrCStringAppend(text, "!"));
  EXPECT_EQ(std::string(text), std::string(expected) + "+z007!");
  KrCStringFree(text);
  // The null start matters, because the append reads the pointer and takes null as an empty text.
  char *fresh = nullptr;
  ASSERT_TRUE(KrCStringAppendFormat(fresh, "%s", "new"));
  EXPECT_STREQ(fresh, "new");
  KrCStringFree(fresh);
}

TEST_F(CStringTest, ClonesCopyExactly) {
  // Starts as a non-null value to show that cloning null succeeds and sets the output to null.
  char *text = reinterpret_cast<char *>(1);
  ASSERT_TRUE(KrCStringClone(nullptr, text));
  EXPECT_EQ(text, nullptr);
  ASSERT_TRUE(KrCStringClone("abc", text));
  EXPECT_STREQ(text, "abc");
  KrCStringFree(text);
  ASSERT_TRUE(KrCStringCloneSubstring("abcdef", 3, text));
  EXPECT_STREQ(text, "abc");
  KrCStringFree(text);
  EXPECT_EQ(KrCStringDuplicate(nullptr), nullptr);
  char *copy = KrCStringDuplicate("xyz");
  EXPECT_STREQ(copy, "xyz");
  // The clones that are returned directly are released with KrRawArrayFree, those delivered
  // through a reference with KrCStringFree, and the one from KrMemoryClone with std::free.
  KrRawArrayFree(copy);
  copy = KrCStringCloneN("xyzzy", 2);
  EXPECT_STREQ(copy, "xy");
  KrRawArrayFree(copy);
  void *bytes = KrMemoryClone("a\0b", 3);
  // Compared with memcmp, as a text comparison would stop at the NUL in the middle and miss the
  // last byte.
  EXPECT_EQ(std::memcmp(bytes, "a\0b", 3), 0);
  std::free(bytes);
}

TEST_F(CStringTest, AppendItemsAndLines) {
  char *items = nullptr;
  // The last argument marks the first item, which gets no separator before it. The later items
  // bring their own comma, even the empty one, which is why the list ends in "bc,".
  ASSERT_TRUE(KrCStringAppendItem(items, "a", true));
  ASSERT_TRUE(KrCStringAppendItem(items, "bc", false));
  ASSERT_TRUE(KrCStringAppendItem(items, "", false));
  EXPECT_STREQ(items, "a,bc,");
  ASSERT_TRUE(KrCStringAppendLine(items, "d", false));
  EXPECT_STREQ(items, "a,bc,\nd");
  KrRawArrayFree(items);
}

// A system object that keeps the error number, as the platform's does.
class ErrnoSystem : public KrSystemInterface {
 public:
  int32_t getErrno() override { return error_number; }
  void setErrno(int32_t value) override { error_number = value; }
  int32_t error_number = 0;
};

// The tokenizer is strsep without a final empty part.
TEST_F(CStringTest, TokenizeKeepsEmptyPartsButNotAFinalOne) {
  ErrnoSystem system;
  // KrTheSystem is global and is pointed at an object local to this test, so the old value has to
  // be back before the test returns. The checks in between are all EXPECT, because a failing
  // ASSERT would return early and skip the restore.
  KrSystemInterface *saved = KrTheSystem.get();
  KrTheSystem = &system;
  const char *texts[] = {"a,,b,", "a", ",x", "p,q;r", ""};
  for (const char *source : texts) {
    std::vector<std::string> expected;
    // Builds the expected tokens by hand. In "a,,b," the step over the last comma reaches the NUL
    // and ends the loop, leaving "a", "" and "b" without a final empty part.
    for (const char *at = source; *at != '\0';) {
      size_t length = std::strcspn(at, ",;");
      expected.emplace_back(at, length);
      at += length;
      // Steps over a separator but not over the NUL, which has to stay in reach for the loop to
      // end.
      if (*at != '\0') ++at;
    }
    std::string text(source);
    std::vector<std::string> tokens;
    // The first call passes the text, and the later ones pass null to go on from the saved
    // position.
    for (char *token = KrCStringTokenize(text.data(), ",;"); token != nullptr;
         token = KrCStringTokenize(nullptr, ",;"))
      tokens.emplace_back(token);
    EXPECT_EQ(tokens, expected) << source;
    std::vector<std::string> by_strsep = SeparatedByStrsep(source, ',');
    // strsep agrees only where the comma is the sole separator and the text does not end in an
    // empty field. That leaves "a" and ",x" from this list.
    if (std::strchr(source, ';') == nullptr && !by_strsep.back().empty()) {
      EXPECT_EQ(tokens, by_strsep) << source;
    }
  }
  // The text ends in a separator: its end is met with the position still
  // saved, so only the call after that finds nothing to continue.
  std::string text("a,,b,");
  KrCStringTokenize(text.data(), ",");
  KrCStringTokenize(nullptr, ",");
  KrCStringTokenize(nullptr, ",");
  // Cleared after the three tokens are taken, so that the checks below show which of the two null
  // results sets the error number.
  system.error_number = 0;
  EXPECT_EQ(KrCStringTokenize(nullptr, ","), nullptr);
  EXPECT_EQ(system.error_number, 0);
  EXPECT_EQ(KrCStringTokenize(nullptr, ","), nullptr);
  EXPECT_EQ(system.error_number, 22);
  KrTheSystem = saved;
}

}  // namespace
