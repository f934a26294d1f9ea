// Changing mutable strings: adding at the end, the start and an index,
// replacing and removing ranges, padding, find-and-replace, and the storage
// and hints each change leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/string-private.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

class StringMutateTest : public KrFoundationTest {};

// Each change runs on a fresh mutable string of start; the argument strings
// it makes are released by the holder.
struct Case {
  // The name appears in the trace of a failure. The native field is the storage expected after the
  // change: native text stays native as long as what is added has native equivalents, and UTF-16
  // storage stays UTF-16 even when what is left would fit.
  const char *name;
  std::u16string start;
  std::function<bool(__KrString *)> change;
  std::u16string result;
  bool native;
};

bool With(const std::u16string &text, const std::function<bool(__KrString *)> &use) {
  // The argument string lives only as long as the call. The content is compared after it is gone,
  // so a change must copy the units it takes and not refer to them.
  KrAutoValue<__KrString> other(KrTestImmutableString(text));
  return use(other.get());
}

// Ranges and indexes past the end are cut to the string, and the call still succeeds. Padding puts
// the pad in count times at the index; a null pad means spaces, and the string may pad itself:
// "ab" at 1, twice, gives a, abab, b.
const Case kCases[] = {
    {"append native-able unit", u"caf", [](__KrString *s) { return KrStringAppendChar(s, u'\u00E9'); }, u"caf\u00E9",
     true},
    {"append unit without native", u"ab", [](__KrString *s) { return KrStringAppendChar(s, u'\u03B1'); }, u"ab\u03B1",
     false},
    {"append string", u"ab",
     [](__KrString *s) { return With(u"cd", [s](__KrString *o) { return KrStringAppend(s, o); }); }, u"abcd", true},
    {"append UTF-16 string", u"ab",
     [](__KrString *s) { return With(u"\u05D0\u05D1", [s](__KrString *o) { return KrStringAppend(s, o); }); },
     u"ab\u05D0\u05D1", false},
    {"append substring clamped", u"x",
     [](__KrString *s) {
       // Only two units remain from offset 3, so the length of 100 is cut and "lo" is added.
       return With(u"hello", [s](__KrString *o) { return KrStringAppendSubstring(s, o, {3, 100}); });
     },
     u"xlo", true},
    {"append native chars to UTF-16", u"\u03B1",
     [](__KrString *s) { return KrStringAppendNativeChars(s, "\x80\xE9", 2); }, u"\u03B1\u20AC\u00E9", false},
    {"append native char", u"a", [](__KrString *s) { return KrStringAppendNativeChar(s, '\x80'); }, u"a\u20AC", true},
    {"append codepoint above BMP", u"a", [](__KrString *s) { return KrStringAppendCodepoint(s, 0x1F600); },
     u"a\U0001F600", false},
    {"append codepoint past the last", u"a", [](__KrString *s) { return KrStringAppendCodepoint(s, 0x110000); },
     u"a\uFFFD", false},
    {"prepend substring", u"xyz",
     [](__KrString *s) {
       return With(u"hello", [s](__KrString *o) { return KrStringPrependSubstring(s, o, {0, 2}); });
     },
     u"hexyz", true},
    {"prepend chars widening", u"bc", [](__KrString *s) { return KrStringPrependChars(s, u"\u0627a", 2); },
     u"\u0627abc", false},
    {"prepend native chars", u"\u03B2", [](__KrString *s) { return KrStringPrependNativeChars(s, "ab", 2); },
     u"ab\u03B2", false},
    {"prepend codepoint", u"b", [](__KrString *s) { return KrStringPrependCodepoint(s, 'a'); }, u"ab", true},
    {"prepend native char", u"b", [](__KrString *s) { return KrStringPrependNativeChar(s, 'a'); }, u"ab", true},
    {"prepend char", u"b", [](__KrString *s) { return KrStringPrependChar(s, u'\u0301'); }, u"\u0301b", false},
    {"insert in the middle", u"ab",
     [](__KrString *s) { return With(u"XY", [s](__KrString *o) { return KrStringInsert(s, 1, o); }); }, u"aXYb", true},
    {"insert past the end appends", u"ab",
     [](__KrString *s) { return With(u"XY", [s](__KrString *o) { return KrStringInsert(s, 99, o); }); }, u"abXY", true},
    {"insert substring", u"ab",
     [](__KrString *s) {
       return With(u"0123", [s](__KrString *o) { return KrStringInsertSubstring(s, 1, o, {1, 2}); });
     },
     u"a12b", true},
    {"insert surrogate pair", u"ab", [](__KrString *s) { return KrStringInsertCodepoint(s, 1, 0x10400); },
     u"a\U00010400b", false},
    {"insert combining mark", u"eb", [](__KrString *s) { return KrStringInsertChars(s, 1, u"\u0301", 1); }, u"e\u0301b",
     false},
    {"insert char", u"ab", [](__KrString *s) { return KrStringInsertChar(s, 1, u'-'); }, u"a-b", true},
    {"insert native chars", u"ab", [](__KrString *s) { return KrStringInsertNativeChars(s, 1, "\x9F", 1); },
     u"a\u0178b", true},
    {"insert native char into UTF-16", u"\u03B1\u03B2",
     [](__KrString *s) { return KrStringInsertNativeChar(s, 1, '\xE9'); }, u"\u03B1\u00E9\u03B2", false},
    {"replace longer", u"abcd",
     [](__KrString *s) { return With(u"XYZ", [s](__KrString *o) {
                           // Three units take the place of two, so the d must move up before the
                           // new units go in, or it would be overwritten.
                           return KrStringReplace(s, {1, 2}, o);
                         }); }, u"aXYZd",
     true},
    {"replace shorter", u"abcd",
     [](__KrString *s) { return With(u"X", [s](__KrString *o) {
                           return KrStringReplace(s, {0, 3}, o);
                         }); }, u"Xd",
     true},
    {"replace by empty", u"abcd",
     [](__KrString *s) { return With(u"", [s](__KrString *o) {
                           return KrStringReplace(s, {1, 2}, o);
                         }); }, u"ad",
     true},
    // Widening halfway through the gap must bring back the former length.
    {"replace shorter widening", u"abcd",
     [](__KrString *s) { return With(u"x\u03B1", [s](__KrString *o) {
                           return KrStringReplace(s, {0, 3}, o);
                         }); },
     u"x\u03B1d", false},
    {"replace longer widening", u"abcd",
     [](__KrString *s) {
       return With(u"xy\u03B1\u03B3", [s](__KrString *o) { return KrStringReplace(s, {1, 1}, o); });
     },
     u"axy\u03B1\u03B3cd", false},
    {"replace past the end", u"abc",
     [](__KrString *s) { return With(u"Z", [s](__KrString *o) {
                           // Only the c lies within the range, so one unit is replaced and not a
                           // hundred.
                           return KrStringReplace(s, {2, 100}, o);
                         }); }, u"abZ",
     true},
    {"replace in UTF-16", u"\u05D0\u05D1\u05D2",
     [](__KrString *s) { return With(u"12", [s](__KrString *o) {
                           return KrStringReplace(s, {1, 1}, o);
                         }); },
     u"\u05D012\u05D2", false},
    {"remove past the end", u"abc",
     [](__KrString *s) {
       return KrStringRemove(s, {1, 100});
     },
     u"a", true},
    {"remove from UTF-16", u"a\U0001F600b",
     [](__KrString *s) {
       // The range covers both halves of the surrogate pair. What is left would fit native
       // storage, but the string is not narrowed.
       return KrStringRemove(s, {1, 2});
     },
     u"ab", false},
    {"remove nothing", u"abc",
     [](__KrString *s) {
       // The range starts past the end, which is no error: nothing is removed and the call returns
       // true.
       return KrStringRemove(s, {5, 1});
     },
     u"abc", true},
    {"substring", u"abcd",
     [](__KrString *s) {
       return KrStringSubstring(s, {1, 2});
     },
     u"bc", true},
    {"substring of UTF-16", u"\u03B1\u03B2\u03B3",
     [](__KrString *s) {
       return KrStringSubstring(s, {1, 1});
     },
     u"\u03B2", false},
    {"substring past the end", u"abcd",
     [](__KrString *s) {
       // A range past the end keeps nothing, so the string becomes empty, and its storage stays
       // native.
       return KrStringSubstring(s, {9, 1});
     },
     u"", true},
    {"pad", u"ab", [](__KrString *s) { return With(u"xy", [s](__KrString *o) { return KrStringPad(s, 1, 3, o); }); },
     u"axyxyxyb", true},
    {"pad widening", u"ab",
     [](__KrString *s) { return With(u"\u03B1", [s](__KrString *o) { return KrStringPad(s, 9, 2, o); }); },
     u"ab\u03B1\u03B1", false},
    {"pad native-able UTF-16 onto native", u"ab",
     [](__KrString *s) { return With(u"\u20AC", [s](__KrString *o) { return KrStringPad(s, 0, 2, o); }); },
     u"\u20AC\u20ACab", true},
    {"pad UTF-16 with native", u"\u03B1",
     [](__KrString *s) { return With(u"-", [s](__KrString *o) { return KrStringPad(s, 0, 3, o); }); }, u"---\u03B1",
     false},
    {"pad without pad", u"ab", [](__KrString *s) { return KrStringPad(s, 1, 2, nullptr); }, u"a  b", true},
    {"pad with itself", u"ab", [](__KrString *s) { return KrStringPad(s, 1, 2, s); }, u"aababb", true},
    {"pad none", u"ab",
     [](__KrString *s) { return With(u"x", [s](__KrString *o) { return KrStringPad(s, 1, 0, o); }); }, u"ab", true},
};

TEST_F(StringMutateTest, ChangesTheContentAndKeepsTheNarrowestStorage) {
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    // A new string for each row, since the change alters it and may widen its storage for good.
    KrAutoValue<__KrString> string(KrTestMutableString(test.start));
    ASSERT_TRUE(test.change(string.get()));
    EXPECT_EQ(KrTestUnitsOf(string.get()), test.result);
    EXPECT_EQ(KrStringIsNative(string.get()), test.native);
    // The stored zero after the content.
    KrStringCell *cell = KrStringCellOf(string.get());
    // The cell holds either bytes or UTF-16 units, so the storage has to be asked before the
    // matching member is read. After a change that shortens the text, the zero must have moved
    // with the end: "abcd" cut to "Xd" needs it at index 2.
    if (KrStringCellIsNative(cell))
      EXPECT_EQ(cell->native[cell->length], 0);
    else
      EXPECT_EQ(cell->units[cell->length], 0);
  }
}

TEST_F(StringMutateTest, AddingToItselfUsesTheContentBeforeTheCall) {
  KrAutoValue<__KrString> string(KrTestMutableString(u"abcd"));
  // Source and target are the same string, so growing it may move or overwrite the units still to
  // be read.
  ASSERT_TRUE(KrStringAppend(*string, *string));
  EXPECT_EQ(KrTestUnitsOf(*string), u"abcdabcd");
  KrAutoValue<__KrString> other(KrTestMutableString(u"abcd"));
  ASSERT_TRUE(KrStringAppendSubstring(*other, *other, {1, 2}));
  EXPECT_EQ(KrTestUnitsOf(*other), u"abcdbc");
  // The range {0, 1} is the leading a of "abcdbc". It gives way to the whole former content, and
  // "bcdbc" follows it.
  ASSERT_TRUE(KrStringReplace(*other, {0, 1}, *other));
  EXPECT_EQ(KrTestUnitsOf(*other), u"abcdbcbcdbc");
}

TEST_F(StringMutateTest, AMutableCopyChangesWithoutTouchingItsSource) {
  KrAutoValue<__KrString> source(KrTestImmutableString(u"shared"));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringMutableCopy(*source, copy.out()));
  // The alpha widens the copy to UTF-16. The source is checked for its storage as well as its
  // text, so widening must not reach through to it.
  ASSERT_TRUE(KrStringInsertChars(*copy, 0, u"\u03B1", 1));
  ASSERT_TRUE(KrStringRemove(*copy, {1, 1}));
  EXPECT_EQ(KrTestUnitsOf(*copy), u"\u03B1hared");
  EXPECT_EQ(KrTestUnitsOf(*source), u"shared");
  EXPECT_TRUE(KrStringIsNative(*source));
}

TEST_F(StringMutateTest, TheCanBeNativeHintFollowsTheAddedUnits) {
  KrAutoValue<__KrString> string(KrTestMutableString(u"ab"));
  // Moves the text to UTF-16 although each unit has a native equivalent, which is the state the
  // hint describes: not native, but able to be.
  ASSERT_TRUE(KrStringMakeUnicode(*string));
  ASSERT_TRUE(KrStringAppendChar(*string, u'a'));
  EXPECT_FALSE(KrStringIsNative(*string));
  EXPECT_TRUE(KrStringCanBeNative(*string));
  // The byte 0xE9 has a native equivalent by its nature, so the hint survives; the alpha added
  // next has none and must clear it.
  ASSERT_TRUE(KrStringAppendNativeChars(*string, "\xE9", 1));
  EXPECT_TRUE(KrStringCanBeNative(*string));
  ASSERT_TRUE(KrStringAppendChar(*string, u'\u03B1'));
  EXPECT_FALSE(KrStringCanBeNative(*string));
  // Taking text out leaves the hints to be worked out again.
  ASSERT_TRUE(KrStringRemove(*string, {4, 1}));
  // The content is now a, b, a, U+00E9. The raw flags are read before KrStringIsBasic is called,
  // since such a question may work a hint out and store it.
  EXPECT_EQ(KrStringCellOf(*string)->flags & kKrStringFlagHints, 0u);
  EXPECT_TRUE(KrStringIsBasic(*string));
}

// The options choose how the pattern is matched; the replacement goes in as it is. The native
// field again tells the storage expected afterwards.
struct ReplaceCase {
  std::u16string start;
  std::u16string pattern;
  std::u16string replacement;
  KrStringOptions options;
  std::u16string result;
  bool native;
};

// Matches do not overlap: "aa" in "aaaaa" is found at 0 and 2, and the last a stays. A replacement
// may have another length than the match, even where e and U+0301 together match one composed
// unit. Removing the last non-native unit leaves the storage UTF-16.
const ReplaceCase kReplaceCases[] = {
    {u"aaaaa", u"aa", u"b", kKrStringOptionCompareExact, u"bba", true},
    {u"aaaaa", u"", u"b", kKrStringOptionCompareExact, u"aaaaa", true},
    {u"aAbA", u"A", u"x", kKrStringOptionCompareCaseless, u"xxbx", true},
    {u"aAbA", u"A", u"x", kKrStringOptionCompareExact, u"axbx", true},
    {u"\u00C9t\u00E9", u"\u00E9", u"e", kKrStringOptionCompareCaseless, u"ete", true},
    {u"one two one", u"one", u"three", kKrStringOptionCompareExact, u"three two three", true},
    {u"ONE two one", u"one", u"1", kKrStringOptionCompareCaseless, u"1 two 1", true},
    {u"abc", u"x", u"y", kKrStringOptionCompareExact, u"abc", true},
    // A pattern that cannot be native text never matches native text.
    {u"abc", u"\u03B1", u"y", kKrStringOptionCompareExact, u"abc", true},
    {u"abcb", u"b", u"\u03B1\u03B2", kKrStringOptionCompareExact, u"a\u03B1\u03B2c\u03B1\u03B2", false},
    {u"\u0391\u03B1\u0392", u"\u03B1", u"x", kKrStringOptionCompareCaseless, u"xx\u0392", false},
    {u"x\U0001F600y\U0001F600", u"\U0001F600", u"\u00E9", kKrStringOptionCompareExact, u"x\u00E9y\u00E9", false},
    {u"\u05E9\u05DC\u05D5\u05DD 12", u"12", u"\u0661\u0662", kKrStringOptionCompareExact,
     u"\u05E9\u05DC\u05D5\u05DD \u0661\u0662", false},
    // Under normalisation the match covers the decomposed units of the text.
    {u"e\u0301x", u"\u00E9", u"E", kKrStringOptionCompareNonliteral, u"Ex", false},
    {u"line\r\nline\r\n", u"\r\n", u"\n", kKrStringOptionCompareExact, u"line\nline\n", true},
    {u"\u03B1b\u03B1", u"\u03B1", u"", kKrStringOptionCompareExact, u"b", false},
};

// The reference: every non-overlapping exact occurrence, left to right.
std::u16string ReplaceAll(std::u16string text, const std::u16string &pattern, const std::u16string &replacement) {
  // An empty pattern would be found again at every position and the loop would never end; the
  // tested function leaves the text unchanged for it too.
  if (pattern.empty()) return text;
  // The search goes on after the replacement, so a replacement that contains the pattern is not
  // matched again. Replacing b by "ab" in "ab" gives "aab" and stops.
  for (size_t at = text.find(pattern); at != std::u16string::npos; at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
  return text;
}

TEST_F(StringMutateTest, FindAndReplaceReplacesEveryOccurrence) {
  for (const ReplaceCase &test : kReplaceCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&test - kReplaceCases));
    // Checks the table against the plain search first. This works for exact rows only, as
    // std::u16string::find knows nothing of case or normalisation.
    if (test.options == kKrStringOptionCompareExact) {
      ASSERT_EQ(ReplaceAll(test.start, test.pattern, test.replacement), test.result);
    }
    KrAutoValue<__KrString> string(KrTestMutableString(test.start));
    KrAutoValue<__KrString> pattern(KrTestImmutableString(test.pattern));
    KrAutoValue<__KrString> replacement(KrTestImmutableString(test.replacement));
    ASSERT_TRUE(KrStringFindAndReplace(*string, *pattern, *replacement, test.options));
    EXPECT_EQ(KrTestUnitsOf(*string), test.result);
    EXPECT_EQ(KrStringIsNative(*string), test.native);
  }
}

TEST_F(StringMutateTest, FindAndReplaceGrowsPastTheFirstBuffer) {
  // Both replacements double the 5000 units to 10000. The first keeps the storage native, the
  // second has to widen as well as grow.
  const std::u16string kReplacements[] = {u"bb", u"\u03B2\u03B2"};
  for (const std::u16string &replacement_text : kReplacements) {
    std::u16string text(5000, u'a');
    KrAutoValue<__KrString> string(KrTestMutableString(text));
    KrAutoValue<__KrString> pattern(KrTestImmutableString(u"a"));
    KrAutoValue<__KrString> replacement(KrTestImmutableString(replacement_text));
    ASSERT_TRUE(KrStringFindAndReplace(*string, *pattern, *replacement, kKrStringOptionCompareExact));
    EXPECT_EQ(KrTestUnitsOf(*string), ReplaceAll(text, u"a", replacement_text));
  }
}

TEST_F(StringMutateTest, FindAndReplaceWithTheStringItself) {
  KrAutoValue<__KrString> string(KrTestMutableString(u"abc"));
  KrAutoValue<__KrString> x(KrTestImmutableString(u"x"));
  // The string is its own pattern, so the pattern must stay readable while the content it comes
  // from is replaced.
  ASSERT_TRUE(KrStringFindAndReplace(*string, *string, *x, kKrStringOptionCompareExact));
  EXPECT_EQ(KrTestUnitsOf(*string), u"x");
  KrAutoValue<__KrString> other(KrTestMutableString(u"ab\u03B1"));
  KrAutoValue<__KrString> b(KrTestImmutableString(u"b"));
  ASSERT_TRUE(KrStringFindAndReplace(*other, *b, *other, kKrStringOptionCompareExact));
  EXPECT_EQ(KrTestUnitsOf(*other), u"aab\u03B1\u03B1");
  KrAutoValue<__KrString> native(KrTestMutableString(u"ab"));
  ASSERT_TRUE(KrStringFindAndReplace(*native, *b, *native, kKrStringOptionCompareExact));
  EXPECT_EQ(KrTestUnitsOf(*native), u"aab");
}

// Both from and to are code points, so either may take two UTF-16 units and the length of the text
// can change.
struct CharCase {
  std::u16string start;
  uint32_t from;
  uint32_t to;
  KrStringOptions options;
  std::u16string result;
  bool native;
};

// A value above 0x10FFFF behaves differently on each side: as from it matches nothing, not even a
// U+FFFD in the text, while as to it is written as U+FFFD.
const CharCase kCharCases[] = {
    {u"caf\u00E9", 0xE9, 0x20AC, kKrStringOptionCompareExact, u"caf\u20AC", true},
    {u"aba", 'a', 0x3B1, kKrStringOptionCompareExact, u"\u03B1b\u03B1", false},
    {u"aba", 0x3B1, 'x', kKrStringOptionCompareExact, u"aba", true},
    {u"\u03B1\u03B2\u03B1", 0x3B1, 'a', kKrStringOptionCompareExact, u"a\u03B2a", false},
    {u"a\U0001F600b", 0x1F600, 'c', kKrStringOptionCompareExact, u"acb", false},
    {u"abc", 'b', 0x1F600, kKrStringOptionCompareExact, u"a\U0001F600c", false},
    {u"aAbA", 'a', 'x', kKrStringOptionCompareCaseless, u"xxbx", true},
    {u"a\uFFFDb", 0x110000, 'x', kKrStringOptionCompareExact, u"a\uFFFDb", false},
    {u"ab", 'b', 0x110000, kKrStringOptionCompareExact, u"a\uFFFD", false},
};

TEST_F(StringMutateTest, FindAndReplaceCharRewritesEveryUnit) {
  for (const CharCase &test : kCharCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&test - kCharCases));
    KrAutoValue<__KrString> string(KrTestMutableString(test.start));
    // The call returns true even when the character does not occur, as in the row that looks for
    // an alpha in "aba".
    ASSERT_TRUE(KrStringFindAndReplaceChar(*string, test.from, test.to, test.options));
    EXPECT_EQ(KrTestUnitsOf(*string), test.result);
    EXPECT_EQ(KrStringIsNative(*string), test.native);
  }
  // The euro sign is the byte 0x80 of the native code page.
  KrAutoValue<__KrString> string(KrTestMutableString(u"\u00E9"));
  ASSERT_TRUE(KrStringFindAndReplaceChar(*string, 0xE9, 0x20AC, kKrStringOptionCompareExact));
  // Reads the stored byte itself, because comparing UTF-16 units would not show which byte the
  // text was saved as.
  EXPECT_EQ(KrStringGetNativeCharPtr(*string)[0], '\x80');
}

// The hints a string carries must hold of its units: can-be-native that
// each has a native equivalent, trivial that no two form one cluster, basic
// that none is half of a surrogate pair.
void ExpectHintsHold(__KrString *string, const std::u16string &units) {
  KrStringCell *cell = KrStringCellOf(string);
  // Native storage is left out; the checks below concern only the hints of UTF-16 text. They go
  // one way: a hint that is set must be true, but one that is not set proves nothing and is not
  // reported.
  if (KrStringCellIsNative(cell)) return;
  for (size_t i = 0; i < units.size(); ++i) {
    char native;
    // The last unit has no neighbour to join with, so the length is tested before units[i + 1] is
    // read.
    bool joins = i + 1 < units.size() && !KrUnicodeIsGraphemeClusterBoundary(units[i], units[i + 1]);
    bool surrogate = units[i] >= 0xD800 && units[i] <= 0xDFFF;
    EXPECT_FALSE(KrStringCellHas(cell, kKrStringFlagCanBeNative) && !KrUnicodeCharToNative(units[i], native)) << i;
    EXPECT_FALSE(KrStringCellHas(cell, kKrStringFlagIsTrivial) && joins) << i;
    EXPECT_FALSE(KrStringCellHas(cell, kKrStringFlagIsBasic) && surrogate) << i;
  }
}

// Random changes of one string, each checked against the same change of a
// plain copy of its units.
TEST_F(StringMutateTest, RandomChangesMatchPlainUnits) {
  // The pieces mix bytes, units that need UTF-16, a combining mark, a surrogate pair,
  // right-to-left text and a CRLF, so that the changes widen the storage and turn the hints on and
  // off.
  const std::u16string kPieces[] = {u"a",      u"B",          u"\u00E9", u"\u20AC", u"\u00DF", u"\u03B1",
                                    u"\u0301", u"\U0001F600", u"\u05D0", u"\r\n",   u"ab"};
  // A fixed seed makes each run the same, so the round and step of a failure can be found again.
  // Each draw moves the sequence on: adding or reordering one changes all the cases after it.
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    // Takes the upper half of the state, since the low bits of such a generator repeat after short
    // periods. The result is below the bound, which must not be 0.
    return (seed >> 16) % bound;
  };
  auto piece = [&]() {
    std::u16string text;
    // Joins none, one or two pieces, so empty arguments come up often.
    for (uint32_t n = next(3); n > 0; --n) text += kPieces[next(std::size(kPieces))];
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    KrAutoValue<__KrString> string(KrTestMutableString(u""));
    std::u16string model;
    for (int step = 0; step < 40; ++step) {
      std::u16string other = piece();
      KrAutoValue<__KrString> other_string(KrTestImmutableString(other));
      auto size = static_cast<uint32_t>(model.size());
      // Reaches up to two past the end, to try indexes that the string functions must cut.
      uint32_t index = next(size + 3);
      KrRange range = {index, next(5)};
      // The same range cut by hand for the model, as std::u16string throws when a position lies
      // past its end. With size 4, index 6 becomes start 4 and span 0.
      uint32_t start = std::min(index, size);
      uint32_t span = std::min(range.length, size - start);
      // Yields 0 to 8; 8 has no case of its own and falls to the default.
      uint32_t op = next(9);
      bool ok = false;
      switch (op) {
        case 0:
          ok = KrStringAppendChars(*string, other.data(), static_cast<uint32_t>(other.size()));
          model += other;
          break;
        case 1:
          ok = KrStringPrepend(*string, *other_string);
          model = other + model;
          break;
        case 2:
          ok = KrStringInsert(*string, index, *other_string);
          model.insert(start, other);
          break;
        case 3:
          ok = KrStringReplace(*string, range, *other_string);
          model.replace(start, span, other);
          break;
        case 4:
          ok = KrStringRemove(*string, range);
          model.erase(start, span);
          break;
        case 5:
          ok = KrStringSubstring(*string, range);
          model = model.substr(start, span);
          break;
        case 6:
          ok = KrStringPad(*string, index, range.length, *other_string);
          // The copies are alike, so putting each at the same place gives the same text as adding
          // them one after another. The index is cut to the end, as KrStringPad is expected to do.
          for (uint32_t n = 0; n < range.length; ++n) model.insert(start, other);
          break;
        case 7: {
          // Drawn from the pieces directly, so the pattern is never empty. Its draw happens only
          // in this case and shifts the sequence for the steps that follow.
          std::u16string pattern = kPieces[next(std::size(kPieces))];
          KrAutoValue<__KrString> pattern_string(KrTestImmutableString(pattern));
          ok = KrStringFindAndReplace(*string, *pattern_string, *other_string, kKrStringOptionCompareExact);
          model = ReplaceAll(model, pattern, other);
          break;
        }
        default:
          ok = KrStringAppendNativeChars(*string, "x\x80", 2);
          model += u"x\u20AC";
          break;
      }
      ASSERT_TRUE(ok);
      // Compared after each step, and ASSERT ends the test at the first difference, so the step
      // named is the one that caused it and not a later one that inherited it.
      ASSERT_EQ(KrTestUnitsOf(*string), model) << "round " << round << " step " << step << " op " << op;
      // Uses the model's units, which the check above has just shown to equal those of the string.
      ExpectHintsHold(*string, model);
    }
  }
}

}  // namespace
