// Strings: storage choice, creation, copy-on-write sharing, hints, narrowing,
// growth, the numeric cache, equality and hashing, and appending.
#include <unicode/uchar.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string-private.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/value-private.h"

namespace {

using Units = std::vector<char16_t>;

class StringTest : public KrFoundationTest {};

// The library picks the storage here, so the result may be native or UTF-16. The caller owns the
// returned reference, which is why the tests wrap it in a KrAutoValue or release it themselves.
__KrString *Chars(const Units &units) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  return string;
}

// Unlike Chars, this leaves the string in UTF-16 even when every unit would fit natively, and
// without the can-be-native hint. Tests use it to reach the paths that must work without that
// hint.
__KrString *UnicodeChars(const Units &units) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateUnicodeWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  return string;
}

// Builds the text by appending to an empty mutable string, so the content sits in a buffer of the
// string's own. strlen ends the text at its first zero byte.
__KrString *Mutable(const char *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateMutable(0, string));
  EXPECT_TRUE(KrStringAppendNativeChars(string, text, static_cast<uint32_t>(std::strlen(text))));
  return string;
}

// Reads either storage as UTF-16. The vector is sized from the length first, and the oversized
// range is clipped to that length, so the copy fills it exactly; the returned count is checked
// against it.
Units UnitsOf(__KrString *string) {
  Units units(KrStringGetLength(string));
  EXPECT_EQ(KrStringGetChars(string, {0, 0xFFFFFFFFu}, units.data()), units.size());
  return units;
}

KrStringCell *Cell(__KrString *string) { return KrStringCellOf(string); }

// A single unit that does not fit puts the whole string in UTF-16. Native byte 0x80 stands for
// U+20AC, so the unit 0x20AC fits while the unit 0x80 has no byte left to represent it; 0x81 and
// 0x8D map to themselves and fit.
TEST_F(StringTest, CreationStoresNativelyWhenEveryUnitFits) {
  struct Case {
    Units units;
    bool native;
  };
  const Case kCases[] = {
      {{'A', 0xE9, 0x20AC}, true},
      {{'A', 0xE9, 0x20AC, 0x3B1}, false},
      {{0x81, 0x8D}, true},
      {{0x80}, false},
      {{0xD83D, 0xDE00}, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> string(Chars(test.units));
    EXPECT_EQ(KrStringIsNative(*string), test.native);
    EXPECT_EQ(UnitsOf(*string), test.units);
  }
  KrAutoValue<__KrString> native(Chars({'A', 0xE9, 0x20AC}));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*native), "A\xE9\x80");
}

TEST_F(StringTest, EmptyResultsShareTheEmptyString) {
  __KrString *results[8];
  const char16_t empty_wide[] = {0};
  const unsigned char empty_pascal[] = {0};
  ASSERT_TRUE(KrStringCreateWithChars(nullptr, 0, results[0]));
  ASSERT_TRUE(KrStringCreateWithNativeChars("abc", 0, results[1]));
  ASSERT_TRUE(KrStringCreateWithCString(nullptr, results[2]));
  ASSERT_TRUE(KrStringCreateWithCString("", results[3]));
  ASSERT_TRUE(KrStringCreateWithWString(empty_wide, results[4]));
  ASSERT_TRUE(KrStringCreateWithPascalString(empty_pascal, results[5]));
  KrAutoValue<__KrString> hello(KrTestString("hello"));
  // The start lies inside "hello" but the length is zero, so the result is the shared empty string
  // and not a new record.
  ASSERT_TRUE(KrStringCopySubstring(*hello, {2, 0}, results[6]));
  ASSERT_TRUE(KrStringCreateWithWString(nullptr, results[7]));
  for (__KrString *result : results) {
    EXPECT_EQ(result, kKrEmptyString);
    // Each successful creation handed over a reference, so each one is given back, even though all
    // eight results are the same constant.
    KrValueRelease(result);
  }
  __KrString *joined;
  ASSERT_TRUE(KrStringCreateWithStrings(joined, kKrEmptyString, kKrEmptyString));
  // Joining makes a new record even when the total length is zero. Comparing a pointer with
  // kKrEmptyString is therefore no test for emptiness; the length is.
  EXPECT_NE(joined, kKrEmptyString);
  EXPECT_EQ(KrStringGetLength(joined), 0u);
  KrValueRelease(joined);
}

TEST_F(StringTest, PascalStringsOtherThanEmptyFailWithoutError) {
  // The first byte is the length, here 3, followed by the text without a terminator.
  const unsigned char pascal[] = {3, 'a', 'b', 'c'};
  __KrString *string;
  EXPECT_FALSE(KrStringCreateWithPascalString(pascal, string));
  // The false return is the only signal, so a caller that waits for a pending error would miss
  // this failure.
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(StringTest, BstrLengthComesFromItsPrefix) {
  // The prefix counts bytes; the embedded zero unit is part of the text.
  struct {
    // The count sits directly before the units, with no padding between the two members, so
    // passing the address of the units lets the function find the prefix four bytes in front. Six
    // bytes make three units, and the last zero is only the terminator.
    uint32_t bytes;
    char16_t units[4];
  } bstr = {6, {'a', 0, 0x3B1, 0}};
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateWithBSTR(bstr.units, string.out()));
  EXPECT_EQ(UnitsOf(*string), (Units{'a', 0, 0x3B1}));
  KrAutoValue<__KrString> none;
  ASSERT_TRUE(KrStringCreateWithBSTR(nullptr, none.out()));
  EXPECT_EQ(*none, kKrEmptyString);
}

TEST_F(StringTest, ConcatenationKeepsTheNarrowestStorage) {
  KrAutoValue<__KrString> ab(KrTestString("ab"));
  KrAutoValue<__KrString> alpha(Chars({0x3B1}));
  KrAutoValue<__KrString> wide_native(KrTestString("x"));
  // Asking for the UTF-16 pointer converts the string itself. Its units came from native
  // characters, so it keeps the can-be-native hint, which the third join below depends on.
  ASSERT_NE(KrStringGetCharPtr(*wide_native), nullptr);  // widened in place: can be native

  KrAutoValue<__KrString> joined;
  ASSERT_TRUE(KrStringCreateWithStringsAndSeparator(joined.out(), ',', *ab, *ab));
  EXPECT_TRUE(KrStringIsNative(*joined));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*joined), "ab,ab");

  ASSERT_TRUE(KrStringCreateWithStrings(joined.out(), *ab, *alpha));
  EXPECT_FALSE(KrStringIsNative(*joined));
  EXPECT_FALSE(KrStringCanBeNative(*joined));
  EXPECT_EQ(UnitsOf(*joined), (Units{'a', 'b', 0x3B1}));

  // One UTF-16 part is enough to make the result UTF-16, but both parts are known to fit natively,
  // so the hint carries over to the joined string.
  ASSERT_TRUE(KrStringCreateWithStrings(joined.out(), *ab, *wide_native));
  EXPECT_FALSE(KrStringIsNative(*joined));
  EXPECT_TRUE(KrStringCanBeNative(*joined));

  // The separator counts as content: both parts are native, yet U+03B1 between them forces UTF-16
  // and rules out the hint.
  ASSERT_TRUE(KrStringCreateWithStringsAndSeparator(joined.out(), 0x3B1, *ab, *ab));
  EXPECT_FALSE(KrStringCanBeNative(*joined));
  EXPECT_EQ(UnitsOf(*joined), (Units{'a', 'b', 0x3B1, 'a', 'b'}));
}

TEST_F(StringTest, NativeBufferIsKeptAsStorage) {
  void *block;
  ASSERT_TRUE(KrMemoryAllocate(16, block));
  char *buffer = static_cast<char *>(block);
  std::memcpy(buffer, "abc", 3);
  KrAutoValue<__KrString> string;
  // The string takes over the block, so the test must not free it. Of the 16 bytes one is kept for
  // the terminator, which gives a capacity of 15.
  ASSERT_TRUE(KrStringCreateWithNativeCharBufferAndRelease(buffer, 3, 16, string.out()));
  EXPECT_EQ(KrStringGetNativeCharPtr(*string), buffer);
  // Only three bytes were copied in, so this also checks that creation wrote the terminator behind
  // them.
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(Cell(*string)->capacity, 15u);

  // The text fills this block completely. The terminator needs a byte beyond it, and the string
  // must still read as zero-terminated.
  ASSERT_TRUE(KrMemoryAllocate(2, block));
  std::memcpy(block, "xy", 2);
  ASSERT_TRUE(KrStringCreateWithNativeCharsAndRelease(static_cast<char *>(block), 2, string.out()));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*string), "xy");
}

TEST_F(StringTest, CopiesShareContent) {
  KrAutoValue<__KrString> hello(KrTestString("hello"));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringCopy(*hello, copy.out()));
  EXPECT_EQ(*copy, *hello);
  // A range from zero with the maximum length is recognised as the whole string and returns the
  // same record. The range {0, 5} below covers the same text but yields a separate, equal record.
  ASSERT_TRUE(KrStringCopySubstring(*hello, {0, 0xFFFFFFFFu}, copy.out()));
  EXPECT_EQ(*copy, *hello);
  ASSERT_TRUE(KrStringCopySubstring(*hello, {0, 5}, copy.out()));
  EXPECT_NE(*copy, *hello);
  EXPECT_TRUE(KrStringIsEqualTo(*copy, *hello, kKrStringOptionCompareExact));
  // The length is far too large but not the maximum, and it is clipped to the two units left after
  // index 3, giving "lo".
  ASSERT_TRUE(KrStringCopySubstring(*hello, {3, 0xFFFFFFF0u}, copy.out()));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*copy), "lo");

  KrAutoValue<__KrString> text(Mutable("abc"));
  KrAutoValue<__KrString> first;
  KrAutoValue<__KrString> second;
  ASSERT_TRUE(KrStringCopy(*text, first.out()));
  ASSERT_TRUE(KrStringCopy(*text, second.out()));
  // Copying a mutable string twice without a change in between yields one immutable record, so the
  // second copy costs no new content. The source stays mutable throughout.
  EXPECT_EQ(*first, *second);
  EXPECT_FALSE(KrStringIsMutable(*first));
  EXPECT_TRUE(KrStringIsMutable(*text));
}

TEST_F(StringTest, MutableCopyCopiesContentOnlyWhenShared) {
  KrAutoValue<__KrString> source(KrTestString("shared"));
  const char *source_chars = KrStringGetNativeCharPtr(*source);
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringMutableCopy(*source, copy.out()));
  // The copy holds no characters yet; it points at the source and retains it. That is the second
  // reference counted on the next line.
  EXPECT_TRUE(KrStringCellHas(Cell(*copy), kKrStringFlagIsIndirect));
  EXPECT_EQ(KrValueGetRetainCount(*source), 2u);

  // Writing ends the sharing: the copy gets content of its own and lets go of the source, whose
  // count falls back from 2 to 1 with its text unchanged.
  ASSERT_TRUE(KrStringAppendNativeChars(*copy, "!", 1));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*source), "shared");
  EXPECT_STREQ(KrStringGetNativeCharPtr(*copy), "shared!");
  EXPECT_EQ(KrValueGetRetainCount(*source), 1u);

  ASSERT_TRUE(KrStringMutableCopy(*source, copy.out()));
  // Dropping the source before the append leaves the copy as the only holder of the content.
  // Nothing needs duplicating then, so the characters must still be at the address read at the
  // start.
  source.reset();
  ASSERT_TRUE(KrStringAppendNativeChars(*copy, "", 0));
  EXPECT_EQ(KrStringGetNativeCharPtr(*copy), source_chars);
}

TEST_F(StringTest, MutableCopyOfAMutableStringPublishesItsBuffer) {
  KrAutoValue<__KrString> text(Mutable("abc"));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringMutableCopy(*text, copy.out()));
  EXPECT_TRUE(KrStringCellHas(Cell(*text), kKrStringFlagIsIndirect));
  // The source cannot lend out a buffer it may still change, so its content moves to a record that
  // both strings point at. Whichever string is written to first detaches, as the append to the
  // source shows.
  EXPECT_EQ(Cell(*text)->target, Cell(*copy)->target);
  ASSERT_TRUE(KrStringAppendNativeChars(*text, "d", 1));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*text), "abcd");
  EXPECT_STREQ(KrStringGetNativeCharPtr(*copy), "abc");
}

TEST_F(StringTest, OwnershipEndingCopiesReuseTheRecord) {
  __KrString *text = Mutable("abc");
  __KrString *frozen;
  // The call consumes the caller's reference. Here that is the only one, so the record is frozen
  // in place and the same pointer comes back. The thawing below works likewise, which is why a
  // single release at the end balances all of it.
  ASSERT_TRUE(KrStringCopyAndRelease(text, frozen));
  EXPECT_EQ(frozen, text);
  EXPECT_FALSE(KrStringIsMutable(frozen));
  __KrString *thawed;
  ASSERT_TRUE(KrStringMutableCopyAndRelease(frozen, thawed));
  EXPECT_EQ(thawed, frozen);
  EXPECT_TRUE(KrStringIsMutable(thawed));
  KrValueRelease(thawed);

  // With another holder the copy is a new record and the caller's reference goes.
  KrAutoValue<__KrString> shared(KrTestString("abc"));
  __KrString *mutable_copy;
  // The extra retain supplies the reference that the call consumes. The count of 2 afterwards is
  // the test's own reference plus the one the mutable copy holds on the shared content.
  ASSERT_TRUE(KrStringMutableCopyAndRelease(KrValueRetain(*shared), mutable_copy));
  EXPECT_NE(mutable_copy, *shared);
  EXPECT_EQ(KrValueGetRetainCount(*shared), 2u);
  KrValueRelease(mutable_copy);
}

// The check is on spelling, not on range: the twenty-digit number passes although it exceeds 64
// bits. A minus sign is allowed, even before a lone zero, but a plus sign, a space or a leading
// zero is not.
TEST_F(StringTest, IsIntegerAcceptsOnlyPlainDecimalIntegers) {
  struct Case {
    const char *text;
    bool integer;
  };
  const Case kCases[] = {
      {"0", true},   {"-0", true},  {"123", true}, {"-45", true},  {"98765432109876543210", true},
      {"", false},   {"-", false},  {"+1", false}, {"01", false},  {" 1", false},
      {"1.0", false}, {"1a", false}, {"--1", false}, {"-01", false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> string(KrTestString(test.text));
    EXPECT_EQ(KrStringIsInteger(*string), test.integer) << test.text;
  }
}

TEST_F(StringTest, CodepointAtIndexCombinesOnlyValidPairs) {
  KrAutoValue<__KrString> string(Chars({0xD83D, 0xDE00, 0xD800, 'a'}));
  // The index counts UTF-16 units. The pair gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, while
  // index 1 lands on the low half and returns it alone. The 0xD800 at index 2 is followed by 'a',
  // so it also stands by itself.
  EXPECT_EQ(KrStringGetCodepointAtIndex(*string, 0), 0x1F600u);
  EXPECT_EQ(KrStringGetCodepointAtIndex(*string, 1), 0xDE00u);
  EXPECT_EQ(KrStringGetCodepointAtIndex(*string, 2), 0xD800u);
  KrAutoValue<__KrString> native(KrTestString("\x80"));
  EXPECT_EQ(KrStringGetCodepointAtIndex(*native, 0), 0x20ACu);
  EXPECT_EQ(KrStringGetCharAtIndex(*native, 0), 0x20AC);
  KrAutoValue<__KrString> alpha(Chars({0x3B1, 0xE9}));
  // A unit without a native equivalent reads as a question mark, so this result cannot be told
  // apart from a real one.
  EXPECT_EQ(KrStringGetNativeCharAtIndex(*alpha, 0), '?');
  EXPECT_EQ(KrStringGetNativeCharAtIndex(*alpha, 1), '\xE9');
}

TEST_F(StringTest, GetCharsClipsTheRange) {
  KrAutoValue<__KrString> string(Chars({'a', 0x3B1, 'c'}));
  char native[4] = {};
  // The range asks for ten units from index 1 but only two exist; the return value is the number
  // written. A start past the end, as in {5, 1} below, gives zero and is no failure.
  EXPECT_EQ(KrStringGetNativeChars(*string, {1, 10}, native), 2u);
  EXPECT_EQ(std::string(native, 2), "?c");
  char16_t units[4] = {};
  EXPECT_EQ(KrStringGetChars(*string, {5, 1}, units), 0u);
  KrAutoValue<__KrString> text(KrTestString("\x80xy"));
  EXPECT_EQ(KrStringGetChars(*text, {0, 2}, units), 2u);
  EXPECT_EQ(units[0], 0x20AC);
}

// Conversion works on whole clusters after composing them, so the length can shrink. 'e' with
// U+0301 becomes the single byte 0xE9; 'q' with U+0301 has no composed form and becomes one
// question mark, as does a surrogate pair.
TEST_F(StringTest, NarrowingMapsClustersOfTheNormalForm) {
  struct Case {
    Units units;
    const char *native;
  };
  const Case kCases[] = {
      {{'e', 0x301, 'x'}, "\xE9x"},
      {{'a', 0x3B1}, "a?"},
      {{0xD83D, 0xDE00, 'z'}, "?z"},
      {{'a', 0x20AC}, "a\x80"},
      {{'q', 0x301}, "?"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> string(UnicodeChars(test.units));
    uint32_t length = 0;
    const char *chars = KrStringGetNativeCharPtrAndLength(*string, length);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(std::string(chars, length), test.native);
    // Asking for the native pointer converted the string itself, so whatever was replaced by a
    // question mark is gone from it.
    EXPECT_TRUE(KrStringIsNative(*string));
  }
}

TEST_F(StringTest, LossyNarrowingLeavesAnInternedStringAlone) {
  __KrString *string = UnicodeChars({'a', 0x3B1});
  __KrValue *interned;
  ASSERT_TRUE(KrValueInterAndRelease(string, interned));
  __KrString *unique = static_cast<__KrString *>(interned);
  // Narrowing would turn U+03B1 into a question mark and so change the content of a value that
  // others share by that content. The call returns null instead and leaves no pending error, so
  // callers must check the pointer.
  EXPECT_EQ(KrStringGetCString(unique), nullptr);
  EXPECT_FALSE(KrErrorIsPending());
  EXPECT_EQ(UnitsOf(unique), (Units{'a', 0x3B1}));
  uint32_t count = KrInterTableGetCount();
  KrValueRelease(unique);
  // The last release must remove the entry from the table, which the drop by one confirms.
  EXPECT_EQ(KrInterTableGetCount(), count - 1);
}

TEST_F(StringTest, AMutableCopyOfAnInternedStringLeavesItsEntryIntact) {
  __KrValue *interned;
  ASSERT_TRUE(KrValueInterAndRelease(KrTestString("interned text"), interned));
  uint32_t count = KrInterTableGetCount();
  __KrString *copy;
  ASSERT_TRUE(KrStringMutableCopy(static_cast<__KrString *>(interned), copy));
  // After this release the copy alone keeps the interned content alive. The append that follows
  // must not strip the buffer from a record still listed in the table, and the entry must be gone
  // by the final count.
  KrValueRelease(interned);
  ASSERT_TRUE(KrStringAppendNativeChars(copy, "!", 1));
  KrValueRelease(copy);
  EXPECT_EQ(KrInterTableGetCount(), count - 1);
}

TEST_F(StringTest, GrowthLeavesUpToSixtyFourUnitsOfSlack) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateMutable(0, string.out()));
  // Sixty-four units are allocated and one is reserved for the terminator. The loop below fills
  // the string to exactly 63 without moving the buffer, and the 64th character raises the capacity
  // to 127, again one less than a multiple of 64.
  EXPECT_EQ(Cell(*string)->capacity, 63u);
  ASSERT_TRUE(KrStringAppendNativeChars(*string, "x", 1));
  const char *buffer = Cell(*string)->native;
  for (int i = 1; i < 63; ++i) ASSERT_TRUE(KrStringAppendNativeChars(*string, "x", 1));
  EXPECT_EQ(Cell(*string)->native, buffer);
  EXPECT_EQ(Cell(*string)->capacity, 63u);
  ASSERT_TRUE(KrStringAppendNativeChars(*string, "x", 1));
  EXPECT_EQ(Cell(*string)->capacity, 127u);
  EXPECT_EQ(KrStringGetLength(*string), 64u);
  EXPECT_EQ(std::string(KrStringGetNativeCharPtr(*string)), std::string(64, 'x'));
}

// A text built one unit at a time must not move its whole buffer every 64
// units: the capacity grows by half again, so it changes a few dozen times
// over a million appends, not fifteen thousand.
TEST_F(StringTest, AppendingOneUnitAtATimeGrowsTheBufferGeometrically) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateMutable(0, string.out()));
  uint32_t capacity = Cell(*string)->capacity;
  uint32_t changes = 0;
  for (int i = 0; i < 1000000; ++i) {
    ASSERT_TRUE(KrStringAppendNativeChars(*string, i % 2 == 0 ? "x" : "y", 1));
    if (Cell(*string)->capacity != capacity) ++changes;
    capacity = Cell(*string)->capacity;
  }
  EXPECT_EQ(KrStringGetLength(*string), 1000000u);
  // From 127, growing by half each time passes a million after about 23 steps, so 40 leaves a
  // margin without letting linear growth through.
  EXPECT_LE(changes, 40u);
  EXPECT_GE(capacity, 1000000u);
  // Index 999998 is even and holds 'x', the next holds 'y', and the terminator must follow.
  // Alternating letters would reveal a unit lost or misplaced during a move.
  EXPECT_EQ(std::string(KrStringGetNativeCharPtr(*string) + 999998), "xy");
}

TEST_F(StringTest, LengthsPastTheLimitFailAsOutOfMemory) {
  KrAutoValue<__KrString> string(Mutable("ab"));
  // With two units present, the request would bring the length to 0x7FFFFFFF. It must be refused
  // before anything changes, so the length is still 2 at the end.
  EXPECT_FALSE(KrStringMakeRoom(*string, 2, 0x7FFFFFFD));
  __KrError *error;
  ASSERT_TRUE(KrErrorCatch(error));
  EXPECT_EQ(error, kKrOutOfMemoryError);
  KrValueRelease(error);
  EXPECT_EQ(KrStringGetLength(*string), 2u);
}

TEST_F(StringTest, NumericValueIsCachedOnImmutableStringsOnly) {
  KrAutoValue<__KrString> string(KrTestString("42"));
  double value = 0;
  // Nothing has been stored yet, and the getter does not parse the text "42"; false means only
  // that there is no cached number.
  EXPECT_FALSE(KrStringGetNumericValue(*string, value));
  ASSERT_TRUE(KrStringSetNumericValue(*string, 42.0));
  ASSERT_TRUE(KrStringGetNumericValue(*string, value));
  EXPECT_EQ(value, 42.0);

  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringMutableCopy(*string, copy.out()));
  ASSERT_TRUE(KrStringAppendNativeChars(*copy, "0", 1));
  // The copy now reads "420", so a cached 42 carried over from the source would be wrong. Storing
  // a number on a mutable string is refused for the same reason, without raising an error.
  EXPECT_FALSE(KrStringGetNumericValue(*copy, value));
  EXPECT_FALSE(KrStringSetNumericValue(*copy, 420.0));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(StringTest, HintsAreComputedOnDemand) {
  struct Case {
    Units units;
    bool basic;
    bool trivial;
    bool can_be_native;
  };
  const Case kCases[] = {
      {{'a', 0xE9}, true, true, true},
      {{'e', 0x301}, false, false, false},
      {{'a', 0xD83D, 0xDE00}, false, false, false},
      {{0x3B1, 0x3B2}, false, false, false},
      {{'\r', '\n'}, true, true, true},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> string(UnicodeChars(test.units));
    // The order of these calls matters. KrStringCanBeNative reports only what is already known, so
    // it is false even for units that fit; the basic and trivial queries then examine the content
    // and record the hints it reads afterwards.
    EXPECT_FALSE(KrStringCanBeNative(*string));
    EXPECT_EQ(KrStringIsBasic(*string), test.basic);
    EXPECT_EQ(KrStringIsTrivial(*string), test.trivial);
    EXPECT_EQ(KrStringCanBeNative(*string), test.can_be_native);
  }
}

TEST_F(StringTest, CantBeEqualToNativeTrustsOnlyWhatItKnows) {
  struct Case {
    uint32_t hints;
    bool exact;
    bool caseless;
  };
  // U+03B1 and its fold have no native equivalent, whatever the hints say;
  // only the can-be-native hint, which implies the rest, says otherwise.
  const Case kCases[] = {
      {0, true, true},
      {kKrStringFlagIsChecked, true, true},
      {kKrStringFlagIsChecked | kKrStringFlagIsTrivial, true, true},
      {kKrStringFlagIsChecked | kKrStringFlagIsBasic, true, true},
      {kKrStringFlagCanBeNative, false, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> string(UnicodeChars({0x3B1}));
    // The flags are set by hand, some of them untrue for U+03B1, to show which hints the shortcut
    // believes.
    Cell(*string)->flags |= test.hints;
    EXPECT_EQ(KrStringCantBeEqualToNative(*string, kKrStringOptionCompareExact), test.exact);
    EXPECT_EQ(KrStringCantBeEqualToNative(*string, kKrStringOptionCompareCaseless), test.caseless);
    // Normalisation can make native text of almost anything.
    EXPECT_FALSE(KrStringCantBeEqualToNative(*string, kKrStringOptionCompareNonliteral));
    EXPECT_FALSE(KrStringCantBeEqualToNative(*string, kKrStringOptionCompareCaselessNonliteral));
    // An option value outside the four known ones gets the cautious answer: false means that a
    // full comparison is still needed.
    EXPECT_FALSE(KrStringCantBeEqualToNative(*string, static_cast<KrStringOptions>(7)));
  }
  KrAutoValue<__KrString> native(KrTestString("abc"));
  EXPECT_FALSE(KrStringCantBeEqualToNative(*native, kKrStringOptionCompareExact));
}

// Over every code point, alone in a UTF-16 string with its hints clear: the
// shortcut rules out exactly those that no native character equals (exact)
// or folds alike with (caseless), by ICU's simple case folding.
TEST_F(StringTest, CantBeEqualToNativeRulesOutWhatNoNativeCharacterMatches) {
  // Exact matches are looked up by UTF-16 unit, folded ones by code point, hence the different
  // sizes. The Kelvin sign U+212A shows why both are needed: no native character equals it, but it
  // folds to 'k', so only the exact comparison may rule it out.
  std::vector<bool> native_unit(0x10000), native_fold(0x110000);
  for (int byte = 0; byte < 256; ++byte) {
    char16_t unit = KrNativeCharToUnicode(static_cast<char>(byte));
    native_unit[unit] = true;
    native_fold[static_cast<uint32_t>(u_foldCase(unit, U_FOLD_CASE_DEFAULT))] = true;
  }
  for (uint32_t codepoint = 0; codepoint < 0x110000; ++codepoint) {
    char16_t units[2];
    uint32_t count = KrStringCodepointToSurrogates(codepoint, units);
    KrAutoValue<__KrString> string(UnicodeChars(Units(units, units + count)));
    // The bound must be tested first, because code points above 0xFFFF lie outside this table. No
    // native character maps there, so they cannot match exactly.
    bool unit_matches = codepoint < 0x10000 && native_unit[codepoint];
    uint32_t fold = static_cast<uint32_t>(u_foldCase(static_cast<UChar32>(codepoint), U_FOLD_CASE_DEFAULT));
    bool fold_matches = native_fold[fold];
    ASSERT_EQ(KrStringCantBeEqualToNative(*string, kKrStringOptionCompareExact), !unit_matches) << codepoint;
    ASSERT_EQ(KrStringCantBeEqualToNative(*string, kKrStringOptionCompareCaseless), !fold_matches) << codepoint;
  }
}

// The order of clusters is reversed, not that of units. Reversing units would put U+0301 after 'x'
// instead of 'e' and swap the halves of a surrogate pair.
TEST_F(StringTest, ReversalKeepsClustersWhole) {
  struct Case {
    Units units;
    Units reversed;
  };
  const Case kCases[] = {
      {{'a', 'b', 'c'}, {'c', 'b', 'a'}},
      {{'e', 0x301, 'x', 0x3B1}, {0x3B1, 'x', 'e', 0x301}},
      {{'a', 0xD83D, 0xDE00, 'b'}, {'b', 0xD83D, 0xDE00, 'a'}},
      {{'z'}, {'z'}},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> string(Chars(test.units));
    KrAutoValue<__KrString> reversed;
    ASSERT_TRUE(KrStringCopyReversed(*string, reversed.out()));
    EXPECT_EQ(UnitsOf(*reversed), test.reversed);
    EXPECT_EQ(UnitsOf(*string), test.units);
  }
}

TEST_F(StringTest, StorageCopiesConvert) {
  KrAutoValue<__KrString> native(KrTestString("abc"));
  KrAutoValue<__KrString> wide;
  ASSERT_TRUE(KrStringUnicodeCopy(*native, wide.out()));
  EXPECT_FALSE(KrStringIsNative(*wide));
  EXPECT_FALSE(KrStringIsMutable(*wide));
  EXPECT_TRUE(KrStringIsNative(*native));
  KrAutoValue<__KrString> narrow;
  ASSERT_TRUE(KrStringNativeCopy(*wide, narrow.out()));
  EXPECT_TRUE(KrStringIsNative(*narrow));
  EXPECT_STREQ(KrStringGetNativeCharPtr(*narrow), "abc");
  ASSERT_TRUE(KrStringNativeCopy(*native, narrow.out()));
  // A string that is already native and immutable needs no conversion, so the same record comes
  // back.
  EXPECT_EQ(*narrow, *native);
}

TEST_F(StringTest, MutableSubstringsCopyInTheSourceStorage) {
  KrAutoValue<__KrString> string(Chars({'a', 0x3B1, 'c', 'd'}));
  KrAutoValue<__KrString> part;
  ASSERT_TRUE(KrStringMutableCopySubstring(*string, {1, 2}, part.out()));
  EXPECT_TRUE(KrStringIsMutable(*part));
  EXPECT_EQ(UnitsOf(*part), (Units{0x3B1, 'c'}));
  ASSERT_TRUE(KrStringAppendNativeChars(*part, "!", 1));
  EXPECT_EQ(UnitsOf(*part), (Units{0x3B1, 'c', '!'}));
}

// Equality and hashing: a native string and its widened copy agree under
// every option; other pairs as the options say.
TEST_F(StringTest, EqualityAndHashFollowTheOptions) {
  struct Case {
    Units a;
    bool a_unicode;
    Units b;
    bool b_unicode;
    // Indexed by the option value: 0 is exact, 1 nonliteral, 2 caseless and 3 both. For example,
    // 'E' with U+0301 equals U+00E9 only at index 3, since it needs composing as well as folding.
    bool equal[4];
  };
  const Case kCases[] = {
      {{'a', 'b', 'c'}, false, {'a', 'b', 'c'}, false, {true, true, true, true}},
      {{0xC0, 'B'}, false, {0xE0, 'b'}, false, {false, false, true, true}},
      {{0x160, 0x178}, false, {0x161, 0xFF}, false, {false, false, true, true}},
      {{0x3B1}, true, {'a'}, false, {false, false, false, false}},
      {{0x391, 0x392}, true, {0x3B1, 0x3B2}, true, {false, false, true, true}},
      {{'e', 0x301}, true, {0xE9}, true, {false, true, false, true}},
      {{'E', 0x301}, true, {0xE9}, true, {false, false, false, true}},
      {{'e', 0x301}, true, {0xE9}, false, {false, true, false, true}},
      {{0xD83D, 0xDE00}, true, {0xD83D, 0xDE00}, true, {true, true, true, true}},
      {{}, false, {'a'}, false, {false, false, false, false}},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> a(test.a_unicode ? UnicodeChars(test.a) : Chars(test.a));
    KrAutoValue<__KrString> b(test.b_unicode ? UnicodeChars(test.b) : Chars(test.b));
    EXPECT_EQ(KrStringIsNative(*a), !test.a_unicode);
    EXPECT_EQ(KrStringIsNative(*b), !test.b_unicode);
    for (uint32_t options = 0; options < 4; ++options) {
      KrStringOptions option = static_cast<KrStringOptions>(options);
      EXPECT_EQ(KrStringIsEqualTo(*a, *b, option), test.equal[options]) << "options " << options;
      // Both orders are tried because the two sides may differ in storage, and the result must not
      // depend on which one comes first.
      EXPECT_EQ(KrStringIsEqualTo(*b, *a, option), test.equal[options]) << "options " << options;
      // Equal strings must hash alike under the same option, or a hashed lookup would miss them.
      // Unequal strings may collide, so nothing is claimed about their hashes.
      if (test.equal[options]) {
        EXPECT_EQ(KrStringHash(*a, option), KrStringHash(*b, option));
      }
    }
  }
}

TEST_F(StringTest, AWidenedCopyEqualsItsNativeOriginal) {
  // Byte 0 is left out because it would end the C string and leave an empty text.
  for (int byte = 1; byte < 256; ++byte) {
    char text[2] = {static_cast<char>(byte), 0};
    KrAutoValue<__KrString> native(KrTestString(text));
    KrAutoValue<__KrString> wide(KrTestString(text));
    ASSERT_NE(KrStringGetCharPtr(*wide), nullptr);
    for (uint32_t options = 0; options < 4; ++options) {
      KrStringOptions option = static_cast<KrStringOptions>(options);
      EXPECT_TRUE(KrStringIsEqualTo(*native, *wide, option)) << byte << " " << options;
      EXPECT_EQ(KrStringHash(*native, option), KrStringHash(*wide, option)) << byte << " " << options;
    }
  }
}

// A missing can-be-native hint means unknown, not no. Treating it as no would make this UTF-16
// "abc" differ from the native one.
TEST_F(StringTest, UnitsWithoutTheHintStillEqualNativeText) {
  KrAutoValue<__KrString> native(KrTestString("abc"));
  KrAutoValue<__KrString> wide(UnicodeChars({'a', 'b', 'c'}));
  for (uint32_t options = 0; options < 4; ++options) {
    KrStringOptions option = static_cast<KrStringOptions>(options);
    EXPECT_TRUE(KrStringIsEqualTo(*native, *wide, option)) << options;
    EXPECT_EQ(KrStringHash(*native, option), KrStringHash(*wide, option)) << options;
  }
}

TEST_F(StringTest, HashIsFnvOverTheUtf16Form) {
  KrAutoValue<__KrString> native(KrTestString("a\x80"));
  KrAutoValue<__KrString> wide(Chars({'a', 0x20AC, 0x3B1}));
  const char16_t units[] = {'a', 0x20AC, 0x3B1};
  // The native byte 0x80 is hashed as the unit 0x20AC, not as a byte, so that both storages of a
  // text share one hash.
  EXPECT_EQ(KrStringHash(*native, kKrStringOptionCompareExact), KrHashChars(units, 2));
  EXPECT_EQ(KrStringHash(*wide, kKrStringOptionCompareExact), KrHashChars(units, 3));
  EXPECT_EQ(KrValueHash(*wide), KrHashChars(units, 3));
  // FNV-1a of "a": (0x811C9DC5 ^ 0x61) * 16777619, then the zero high byte.
  KrAutoValue<__KrString> a(KrTestString("a"));
  // Each unit is hashed as two bytes, low byte first. Exclusive-or with the zero high byte changes
  // nothing, so only its multiplication remains, and the unsigned arithmetic wraps at 32 bits as
  // the hash requires.
  uint32_t expected = ((0x811C9DC5u ^ 0x61u) * 16777619u) * 16777619u;
  EXPECT_EQ(KrStringHash(*a, kKrStringOptionCompareExact), expected);
}

TEST_F(StringTest, AppendingKeepsTheStorageNarrow) {
  KrAutoValue<__KrString> string(Mutable("ab"));
  const char16_t e_acute = 0xE9;
  const char16_t alpha = 0x3B1;
  ASSERT_TRUE(KrStringAppendChars(*string, &e_acute, 1));
  EXPECT_TRUE(KrStringIsNative(*string));
  ASSERT_TRUE(KrStringAppendChars(*string, &alpha, 1));
  EXPECT_FALSE(KrStringIsNative(*string));
  EXPECT_FALSE(KrStringCanBeNative(*string));
  EXPECT_EQ(UnitsOf(*string), (Units{'a', 'b', 0xE9, 0x3B1}));

  KrAutoValue<__KrString> widened(Mutable("ab"));
  // The string is now UTF-16 but known to fit natively. Appending 'c' and then byte 0x80, stored
  // as 0x20AC, keeps that hint; the suffix with U+03B2 at the end clears it.
  ASSERT_TRUE(KrStringMakeUnicode(*widened));
  ASSERT_TRUE(KrStringAppendChars(*widened, u"c", 1));
  EXPECT_TRUE(KrStringCanBeNative(*widened));
  ASSERT_TRUE(KrStringAppendNativeChars(*widened, "\x80", 1));
  EXPECT_EQ(UnitsOf(*widened), (Units{'a', 'b', 'c', 0x20AC}));
  EXPECT_TRUE(KrStringCanBeNative(*widened));

  // Source and target are the same string, so the append must cope with its own buffer changing
  // while it reads. The original four units are added once, giving eight.
  ASSERT_TRUE(KrStringAppend(*string, *string));
  EXPECT_EQ(UnitsOf(*string), (Units{'a', 'b', 0xE9, 0x3B1, 'a', 'b', 0xE9, 0x3B1}));
  KrAutoValue<__KrString> suffix(Chars({'x', 0x3B2}));
  ASSERT_TRUE(KrStringAppend(*widened, *suffix));
  EXPECT_FALSE(KrStringCanBeNative(*widened));
}

TEST_F(StringTest, DescriptionQuotesTheContent) {
  KrAutoValue<__KrString> string(Chars({'a', 0x3B1}));
  KrAutoValue<__KrString> description;
  ASSERT_TRUE(KrValueCopyDescription(*string, description.out()));
  EXPECT_EQ(UnitsOf(*description), (Units{'"', 'a', 0x3B1, '"'}));
}

TEST_F(StringTest, LiteralsAreInternedOnce) {
  __KrString *first = KrSTR("literal text");
  __KrString *again = KrSTR("literal text");
  EXPECT_EQ(first, again);
  EXPECT_TRUE(KrValueIsInterned(first));
  EXPECT_STREQ(KrStringGetCString(first), "literal text");
  // One call site is evaluated twice here, whereas the texts above come from two separate sites;
  // both ways must yield the same interned string.
  auto same_site = [] { return KrSTR("per site"); };
  EXPECT_EQ(same_site(), same_site());
}

TEST_F(StringTest, ConstantsHoldTheirTexts) {
  struct Case {
    __KrString *string;
    const char *text;
    // The length is given explicitly because strlen would report 0 for the constant that holds a
    // single zero character.
    uint32_t length;
  };
  const Case kCases[] = {
      {kKrEmptyString, "", 0},  {kKrTrueString, "true", 4}, {kKrFalseString, "false", 5},
      {kKrMixedString, "mixed", 5}, {kKrCommaString, ",", 1}, {kKrLineEndString, "\n", 1},
      {kKrTabString, "\t", 1},  {kKrNulString, "\0", 1},
  };
  for (const Case &test : kCases) {
    ASSERT_NE(test.string, nullptr);
    EXPECT_TRUE(KrStringIsNative(test.string));
    EXPECT_FALSE(KrStringIsMutable(test.string));
    ASSERT_EQ(KrStringGetLength(test.string), test.length);
    // One byte more than the length is compared, so the terminator is checked too; for the empty
    // string it is the only byte compared.
    EXPECT_EQ(std::memcmp(KrStringGetNativeCharPtr(test.string), test.text, test.length + 1), 0);
  }
}

}  // namespace
