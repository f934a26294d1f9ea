// String splitting and delimited chunks: arrays, keyed arrays and proper
// lists of the elements, division in two, chunk ranges, the chunk that holds
// a needle and the span of a run of chunks, over native and UTF-16 storage.
#include <string>
#include <utility>
#include <vector>

#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Splits strings by a delimiter into arrays, keyed arrays, proper lists and ranges, and locates
// chunks without splitting. Make and Units convert between std::u16string and the strings under
// test, so the tables hold plain literals. ForEachStorage repeats a check over the storage
// pairings. One table serves both the array and the list test, which keeps the two ways of
// splitting in step. Offsets and lengths count UTF-16 units.
class StringSplitTest : public KrFoundationTest {};

// The length exceeds every text here, so a call given this range has to cut it down to the
// string's end.
constexpr KrRange kAll = {0, 0xFFFFFFFFu};
constexpr KrStringOptions kExact = kKrStringOptionCompareExact;
constexpr KrStringOptions kCaseless = kKrStringOptionCompareCaseless;

// A string of the units, native when they fit unless wide asks for UTF-16
// (the shared empty string stays as it is).
__KrString *Make(const std::u16string &units, bool wide) {
  __KrString *string = nullptr;
  // The new string is handed to the caller, which puts it in a KrAutoValue.
  EXPECT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  // Asking for the character pointer is the step that moves the string to UTF-16 storage. It is
  // skipped for empty text because that string is shared with other users.
  if (wide && !units.empty()) {
    EXPECT_NE(KrStringGetCharPtr(string), nullptr);
  }
  return string;
}

// Copies the units out, so the result can be compared with the tables. The buffer gets its full
// length first because the copy writes into it and does not grow it.
std::u16string Units(__KrValue *value) {
  EXPECT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeString);
  __KrString *string = static_cast<__KrString *>(value);
  std::u16string units(KrStringGetLength(string), u'\0');
  KrStringGetChars(string, kAll, units.data());
  return units;
}

// Runs the check on every pairing of native and UTF-16 storage of the text
// and its delimiter.
template <typename Check>
void ForEachStorage(const std::u16string &text, const std::u16string &delimiter, Check &&check) {
  // Bit 0 asks for a wide text and bit 1 for a wide delimiter, so pair 2 is a native text with a
  // wide delimiter. A text that does not fit native storage is UTF-16 in all four.
  for (int pair = 0; pair < 4; ++pair) {
    KrAutoValue<__KrString> string(Make(text, (pair & 1) != 0));
    KrAutoValue<__KrString> separator(Make(delimiter, (pair & 2) != 0));
    SCOPED_TRACE(pair);
    check(*string, *separator);
  }
}

struct SplitCase {
  std::u16string text;
  std::u16string delimiter;
  KrStringOptions options;
  std::vector<std::u16string> elements;
};

// A delimiter at the very end adds no empty element, while leading and doubled ones do: "a,,b,"
// gives "a", "" and "b", and "," alone gives one empty element. An empty delimiter leaves the text
// whole, and an empty text has no elements at all.
const SplitCase kSplitCases[] = {
    {u"a,,b,", u",", kExact, {u"a", u"", u"b"}},
    {u",a", u",", kExact, {u"", u"a"}},
    {u",", u",", kExact, {u""}},
    {u",,", u",", kExact, {u"", u""}},
    {u"abc", u",", kExact, {u"abc"}},
    {u"abc", u"", kExact, {u"abc"}},
    {u"", u",", kExact, {}},
    {u"one\r\ntwo\r\n\r\nthree", u"\r\n", kExact, {u"one", u"two", u"", u"three"}},
    {u"one\rtwo\nthree", u"\n", kExact, {u"one\rtwo", u"three"}},
    {u"aXbxc", u"x", kExact, {u"aXb", u"c"}},
    {u"aXbxc", u"x", kCaseless, {u"a", u"b", u"c"}},
    {u"1abc2ABC3", u"abc", kCaseless, {u"1", u"2", u"3"}},
    {u"\u00C9t\u00E9", u"\u00E9", kCaseless, {u"", u"t"}},
    {u"\u05D0\u05D1,\u05D2,", u",", kExact, {u"\u05D0\u05D1", u"\u05D2"}},
    {u"x\U0001F600y\U0001F600", u"\U0001F600", kExact, {u"x", u"y"}},
    {u"a\u2192b\u2192\u2192c", u"\u2192", kExact, {u"a", u"b", u"", u"c"}},
    {u"e\u0301,e", u",", kExact, {u"e\u0301", u"e"}},
    // Under normalisation the delimiter's match covers its own count of units.
    {u"a\u00E9b\u00E9", u"e\u0301", kKrStringOptionCompareNonliteral, {u"a", u"b"}},
    {u"ae\u0301be\u0301", u"\u00E9", kKrStringOptionCompareNonliteral, {u"a", u"b"}},
};

TEST_F(StringSplitTest, SplitNumbersTheElements) {
  for (const SplitCase &c : kSplitCases) {
    // Narrows each unit to a char just to label failures, so text outside ASCII is unreadable in
    // the trace but does not affect the checks.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ForEachStorage(c.text, c.delimiter, [&](__KrString *string, __KrString *delimiter) {
      KrAutoValue<__KrArray> array;
      // With a null key delimiter the elements are numbered instead of keyed.
      ASSERT_TRUE(KrStringSplit(string, delimiter, nullptr, c.options, array.out()));
      EXPECT_FALSE(KrArrayIsMutable(*array));
      // Stops before the elements are fetched if the count is wrong. It returns from the lambda
      // only, so the other storage pairings still run.
      ASSERT_EQ(KrArrayGetCount(*array), c.elements.size());
      for (size_t k = 0; k < c.elements.size(); ++k) {
        __KrValue *element;
        // Array keys start at 1, so element k of the table is stored under k + 1.
        ASSERT_TRUE(KrArrayFetchValueAtIndex(*array, static_cast<int32_t>(k + 1), element));
        EXPECT_EQ(Units(element), c.elements[k]);
      }
    });
  }
}

TEST_F(StringSplitTest, SplitByDelimiterListsTheElements) {
  for (const SplitCase &c : kSplitCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ForEachStorage(c.text, c.delimiter, [&](__KrString *string, __KrString *delimiter) {
      KrAutoValue<__KrProperList> list;
      ASSERT_TRUE(KrStringSplitByDelimiter(string, delimiter, c.options, list.out()));
      ASSERT_EQ(KrProperListGetLength(*list), c.elements.size());
      // List positions start at 0, unlike the array keys of the test above.
      for (size_t k = 0; k < c.elements.size(); ++k)
        EXPECT_EQ(Units(KrProperListFetchElementAtIndex(*list, static_cast<uint32_t>(k))), c.elements[k]);
    });
  }
}

TEST_F(StringSplitTest, EmptyTextGivesTheSharedEmptyValues) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrStringSplit(kKrEmptyString, kKrCommaString, kKrCommaString, kExact, array.out()));
  // Compares pointers: an empty text must give the shared empty array itself, not a new array with
  // no elements. Passing a key delimiter makes no difference.
  EXPECT_EQ(*array, kKrEmptyArray);
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrStringSplitByDelimiter(kKrEmptyString, kKrCommaString, kExact, list.out()));
  EXPECT_EQ(*list, kKrEmptyProperList);
}

TEST_F(StringSplitTest, LongTextsSplitIntoEveryElement) {
  std::u16string text;
  // Every item ends with a comma, the last one too, so there are 5000 elements and no empty one
  // after them.
  for (int k = 0; k < 5000; ++k) text += u"item" + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)) + u",";
  KrAutoValue<__KrString> string(Make(text, false));
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrStringSplitByDelimiter(*string, kKrCommaString, kExact, list.out()));
  ASSERT_EQ(KrProperListGetLength(*list), 5000u);
  // The last item has k = 4999, and 4999 % 26 is 7, which gives 'h'.
  EXPECT_EQ(Units(KrProperListFetchElementAtIndex(*list, 4999)), u"itemh");
}

TEST_F(StringSplitTest, KeyDelimiterMakesPairs) {
  struct Case {
    std::u16string text;
    std::u16string key_delimiter;
    KrStringOptions options;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
  };
  // Only the first key delimiter in an element divides it, so "k=v=w" has the value "v=w". An
  // element without one becomes a key with an empty value, and an empty key is allowed. When a key
  // repeats, the later value replaces the earlier: "a=1,a=2" leaves one entry, "2". Keys that
  // differ in case stay apart.
  const Case kCases[] = {
      {u"x=1,y,z=3", u"=", kExact, {{u"x", u"1"}, {u"y", u""}, {u"z", u"3"}}},
      {u"x=>1,yy", u"=>", kExact, {{u"x", u"1"}, {u"yy", u""}}},
      {u"a=1,a=2", u"=", kExact, {{u"a", u"2"}}},
      {u"a=1,A=2", u"=", kExact, {{u"a", u"1"}, {u"A", u"2"}}},
      {u"k=v=w,", u"=", kExact, {{u"k", u"v=w"}}},
      {u"=v,k=", u"=", kExact, {{u"", u"v"}, {u"k", u""}}},
      {u"kXv,jxw", u"x", kCaseless, {{u"k", u"v"}, {u"j", u"w"}}},
      {u"\u03B1=\u03B2,\U0001F600=smile", u"=", kExact, {{u"\u03B1", u"\u03B2"}, {u"\U0001F600", u"smile"}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ForEachStorage(c.text, c.key_delimiter, [&](__KrString *string, __KrString *key_delimiter) {
      KrAutoValue<__KrArray> array;
      ASSERT_TRUE(KrStringSplit(string, kKrCommaString, key_delimiter, c.options, array.out()));
      // The lookups below would miss an extra entry, so the count is checked first.
      ASSERT_EQ(KrArrayGetCount(*array), c.pairs.size());
      for (const auto &[key, value] : c.pairs) {
        KrAutoValue<__KrName> name;
        // The arrays are keyed by name, so each expected key is turned into a name before the
        // lookup.
        ASSERT_TRUE(KrNameCreateWithChars(key.data(), static_cast<uint32_t>(key.size()), name.out()));
        __KrValue *element;
        ASSERT_TRUE(KrArrayFetchValue(*array, true, *name, element));
        EXPECT_EQ(Units(element), value);
      }
    });
  }
}

TEST_F(StringSplitTest, DivideKeepsNeitherSideOfTheDivider) {
  struct Case {
    std::u16string text;
    char32_t divider;  // 0: divide at the index instead
    uint32_t index;
    std::u16string head;
    std::u16string tail;
  };
  // The divider belongs to neither side, and dividing at an index drops the unit there too: "abcd"
  // at 1 gives "a" and "cd". A surrogate pair is dropped whole. If the divider is absent, or the
  // index is at or past the end, the head is the whole text and the tail is empty.
  const Case kCases[] = {
      {u"key=value", U'=', 0, u"key", u"value"},
      {u"novalue", U'=', 0, u"novalue", u""},
      {u"=x", U'=', 0, u"", u"x"},
      {u"x=", U'=', 0, u"x", u""},
      {u"aXbx", U'x', 0, u"aXb", u""},
      {u"a\U0001F600b", U'\U0001F600', 0, u"a", u"b"},
      {u"\u05D0:\u05D1", U':', 0, u"\u05D0", u"\u05D1"},
      {u"abcd", 0, 1, u"a", u"cd"},
      {u"abcd", 0, 3, u"abc", u""},
      {u"abcd", 0, 4, u"abcd", u""},
      {u"abcd", 0, 0xFFFFFFFFu, u"abcd", u""},
      {u"", 0, 0, u"", u""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    for (bool wide : {false, true}) {
      KrAutoValue<__KrString> string(Make(c.text, wide));
      KrAutoValue<__KrString> head, tail;
      if (c.divider != 0)
        ASSERT_TRUE(KrStringDivideAtChar(*string, c.divider, kExact, head.out(), tail.out()));
      else
        ASSERT_TRUE(KrStringDivideAtIndex(*string, c.index, head.out(), tail.out()));
      EXPECT_EQ(Units(*head), c.head);
      EXPECT_EQ(Units(*tail), c.tail);
    }
  }
}

TEST_F(StringSplitTest, BreakIntoChunksGivesRanges) {
  struct Case {
    std::u16string text;
    char delimiter;
    KrStringOptions options;
    // Pairs of offset and length, with the delimiters left out.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
  };
  // A trailing delimiter opens no further chunk, as with the splits, but an empty text gives one
  // empty range here where a split gives no elements. In the last row the emoji takes units 0 and
  // 1 and the delimiter unit 2, so the second chunk starts at 3.
  const Case kCases[] = {
      {u"a,b,", ',', kExact, {{0, 1}, {2, 1}}},
      {u"a,b", ',', kExact, {{0, 1}, {2, 1}}},
      {u"", ',', kExact, {{0, 0}}},
      {u",", ',', kExact, {{0, 0}}},
      {u",,a", ',', kExact, {{0, 0}, {1, 0}, {2, 1}}},
      {u"aXbx", 'x', kExact, {{0, 3}}},
      {u"aXbx", 'x', kCaseless, {{0, 1}, {2, 1}}},
      {u"aXbX", 'x', kCaseless, {{0, 1}, {2, 1}}},
      {u"\U0001F600;\u05D0;", ';', kExact, {{0, 2}, {3, 1}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    for (bool wide : {false, true}) {
      KrAutoValue<__KrString> string(Make(c.text, wide));
      // The call allocates the array and the caller has to free it.
      KrRange *ranges = nullptr;
      uint32_t count = 0;
      ASSERT_TRUE(KrStringBreakIntoChunks(*string, c.delimiter, c.options, ranges, count));
      // The ranges are copied out so that the array can be freed before the comparison, whatever
      // its outcome.
      std::vector<std::pair<uint32_t, uint32_t>> got;
      for (uint32_t k = 0; k < count; ++k) got.emplace_back(ranges[k].offset, ranges[k].length);
      KrMemoryDeleteArray(ranges);
      EXPECT_EQ(got, c.ranges);
    }
  }
}

// Stands in for KrRange in the expectations, with the equality and printing that EXPECT_EQ uses to
// compare values and show them on failure.
struct Span {
  uint32_t offset, length;
  bool operator==(const Span &) const = default;
};
Span SpanOf(KrRange range) { return {range.offset, range.length}; }
// Kept in the same namespace as Span so that argument-dependent lookup finds it from inside the
// test library.
std::ostream &operator<<(std::ostream &out, const Span &span) {
  return out << "(" << span.offset << ", " << span.length << ")";
}

TEST_F(StringSplitTest, DelimitedOffsetFindsTheChunkOfTheNeedle) {
  struct Case {
    std::u16string text;
    KrRange range;
    std::u16string needle;
    std::u16string delimiter;
    // Chunks to pass over before the search starts. They still count towards the index: in "a;b;a"
    // with skip 1 the second "a" is reported as chunk 2.
    uint32_t skip;
    KrStringOptions options;
    bool found;
    uint32_t index = 0;
    // The needle's own range, then the delimiters on either side of its chunk. Where the chunk
    // touches an edge of the range there is no delimiter, and an empty span marks that edge
    // instead: {0, 0} before "a" and {5, 0} after "c" in "a,b,c".
    Span match{}, before{}, after{};
  };
  // The needle need only lie within a chunk: with an empty delimiter "abc" is one chunk and "b" is
  // found at 1 inside it. Chunks are numbered from the start of the range, while offsets count
  // from the start of the string, so {2, 3} of "x;a;b;a" has "a" in chunk 0 at offset 2. An empty
  // needle is not found, nor is one that lies only in skipped chunks.
  const Case kCases[] = {
      {u"a,b,c", kAll, u"b", u",", 0, kExact, true, 1, {2, 1}, {1, 1}, {3, 1}},
      {u"a,b,c", kAll, u"b", u",", 1, kExact, true, 1, {2, 1}, {1, 1}, {3, 1}},
      {u"a,b,c", kAll, u"b", u",", 2, kExact, false},
      {u"a,b,c", kAll, u"b", u",", 3, kExact, false},
      {u"a,b,c", kAll, u"a", u",", 0, kExact, true, 0, {0, 1}, {0, 0}, {1, 1}},
      {u"a,b,c", kAll, u"c", u",", 0, kExact, true, 2, {4, 1}, {3, 1}, {5, 0}},
      {u"a,b,c", kAll, u"", u",", 0, kExact, false},
      {u"a,b,c", kAll, u"x", u",", 0, kExact, false},
      {u"x;a;b;a", {2, 5}, u"a", u";", 1, kExact, true, 2, {6, 1}, {5, 1}, {7, 0}},
      {u"x;a;b;a", {2, 3}, u"a", u";", 0, kExact, true, 0, {2, 1}, {2, 0}, {3, 1}},
      {u"oneXtwoxthree", kAll, u"THREE", u"x", 0, kCaseless, true, 2, {8, 5}, {7, 1}, {13, 0}},
      {u"l1\r\nl2\r\nl3", kAll, u"l3", u"\r\n", 0, kExact, true, 2, {8, 2}, {6, 2}, {10, 0}},
      {u"\u05D0,\U0001F600,\u05D1", kAll, u"\u05D1", u",", 0, kExact, true, 2, {5, 1}, {4, 1}, {6, 0}},
      {u"abc", kAll, u"b", u"", 0, kExact, true, 0, {1, 1}, {0, 0}, {3, 0}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " skip " + std::to_string(c.skip));
    ForEachStorage(c.text, c.needle, [&](__KrString *string, __KrString *needle) {
      // The storage pairings go to the text and the needle here, so the delimiter stays native
      // where it fits.
      KrAutoValue<__KrString> delimiter(Make(c.delimiter, false));
      uint32_t index = 99;
      KrRange match{}, before{}, after{};
      ASSERT_EQ(KrStringDelimitedOffset(string, c.range, needle, *delimiter, c.skip, c.options, index, &match,
                                        &before, &after),
                c.found);
      // Leaves this pairing only. The out values are not checked after a miss.
      if (!c.found) return;
      EXPECT_EQ(index, c.index);
      EXPECT_EQ(SpanOf(match), c.match);
      EXPECT_EQ(SpanOf(before), c.before);
      EXPECT_EQ(SpanOf(after), c.after);
      // The three range results are optional, and leaving them out must not change the verdict.
      EXPECT_TRUE(KrStringDelimitedOffset(string, c.range, needle, *delimiter, c.skip, c.options, index, nullptr,
                                          nullptr, nullptr));
    });
  }
  uint32_t index;
  // A null needle is a plain miss, even with none of the ranges asked for.
  EXPECT_FALSE(KrStringDelimitedOffset(kKrCommaString, kAll, nullptr, kKrCommaString, 0, kExact, index, nullptr,
                                       nullptr, nullptr));
}

TEST_F(StringSplitTest, ForwardDelimitedRegionSpansChunks) {
  struct Case {
    std::u16string text;
    KrRange range;
    std::u16string delimiter;
    // The region starts after skip chunks and runs over count of them.
    uint32_t skip, count;
    KrStringOptions options;
    Span region;
  };
  // The region keeps the delimiters between its chunks but not those around them: skip 1 and count
  // 2 in "a,b,c,d" give "b,c", or {2, 3}. A count beyond the last chunk stops there, and a count
  // of 0 gives an empty region where the chunk starts. Skipping past every chunk gives an empty
  // region at the end, {7, 0}. With an empty delimiter the whole text is one chunk.
  const Case kCases[] = {
      {u"a,b,c,d", kAll, u",", 1, 2, kExact, {2, 3}},
      {u"a,b,c,d", kAll, u",", 5, 1, kExact, {7, 0}},
      {u"a,b,c,d", kAll, u",", 3, 1, kExact, {6, 1}},
      {u"a,b,c,d", kAll, u",", 3, 5, kExact, {6, 1}},
      {u"a,b,c,d", kAll, u",", 0, 1, kExact, {0, 1}},
      {u"a,b,c,d", kAll, u",", 0, 0, kExact, {0, 0}},
      {u"a,b,c,d", kAll, u",", 2, 0, kExact, {4, 0}},
      {u"a,b,c,d", {2, 3}, u",", 1, 1, kExact, {4, 1}},
      {u"a,b,c,d", {2, 3}, u",", 0, 0, kExact, {2, 0}},
      {u"a,b,c,d", {4, 100}, u",", 1, 1, kExact, {6, 1}},
      {u"a,b,", kAll, u",", 2, 1, kExact, {4, 0}},
      {u"a,,b", kAll, u",", 1, 1, kExact, {2, 0}},
      {u"aXbxc", kAll, u"x", 1, 1, kCaseless, {2, 1}},
      {u"abc", kAll, u"", 0, 2, kExact, {0, 3}},
      {u"abc", kAll, u"", 1, 1, kExact, {3, 0}},
      {u"\U0001F600\u2192\u05D0\u2192z", kAll, u"\u2192", 1, 1, kExact, {3, 1}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " skip " + std::to_string(c.skip));
    ForEachStorage(c.text, c.delimiter, [&](__KrString *string, __KrString *delimiter) {
      // No row expects 99, so a region left unwritten fails the comparison.
      KrRange region{99, 99};
      // The call succeeds for every row, even when the skip runs past the last chunk, so an empty
      // region and not a false result tells that nothing was there.
      ASSERT_TRUE(KrStringForwardDelimitedRegion(string, c.range, delimiter, c.skip, c.count, c.options, region));
      EXPECT_EQ(SpanOf(region), c.region);
    });
  }
}

}  // namespace
