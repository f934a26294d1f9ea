// Text chunks: resolution of chunk numbers, and the iterators' walks,
// offsets, counts and membership for every kind, with chars, sentences and
// true words checked against ICU's own break iterators.
#include "foundation/text-chunk.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/data.h"
#include "foundation/proper-list.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Each test builds a string with Make, gets an iterator from Create and compares what it yields
// with a table or with ICU. Chunks are pairs of offset and length, counted in UTF-16 code units
// from the start of the whole string, even when the walk covers a range. The resolver tests at the
// end need no iterator and check how chunk numbers become a start and a count.
class TextChunkTest : public KrFoundationTest {};

using Chunks = std::vector<std::pair<uint32_t, uint32_t>>;
using Iterator = std::unique_ptr<KrTextChunkIterator>;

constexpr KrStringOptions kExact = kKrStringOptionCompareExact;
constexpr KrStringOptions kCaseless = kKrStringOptionCompareCaseless;
// Create uses this unless told otherwise. It ignores case, which is why the delimiter x also
// splits at X and the needle BANANA finds banana in the tables below.
constexpr KrStringOptions kDefault = kKrStringOptionCompareCaselessNonliteral;

// A string of the units, native when they fit unless wide asks for UTF-16
// (the shared empty string stays as it is).
__KrString *Make(const std::u16string &units, bool wide = false) {
  // The caller owns the result; the tests hand it to a KrAutoValue.
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), string));
  if (wide && !units.empty()) {
    // Asking for the UTF-16 pointer is what switches the storage, so this call does real work and
    // must stay even if the check is dropped.
    EXPECT_NE(KrStringGetCharPtr(string), nullptr);
  }
  return string;
}

std::string Trace(const std::u16string &text) {
  std::string out;
  for (char16_t unit : text) {
    // The longest piece is a unit in brackets, such as <FFFF>: six characters and the terminator
    // fit in eight.
    char buffer[8];
    snprintf(buffer, sizeof buffer, unit < 0x80 && unit >= 0x20 ? "%c" : "<%X>", unit);
    out += buffer;
  }
  return out;
}

// With no range the walk covers the whole string. Both delimiters are passed for every kind, and
// the kind decides which of them, if either, is used.
Iterator Create(__KrString *string, KrTextChunkType kind, const KrRange *range = nullptr,
                __KrString *line = kKrLineEndString, __KrString *item = kKrCommaString,
                KrStringOptions options = kDefault) {
  // The factory gives a plain pointer, and the unique_ptr takes it over so that each iterator is
  // deleted with its test.
  Iterator iterator(KrTextChunkIteratorCreate(string, range, kind, line, item, options));
  EXPECT_NE(iterator, nullptr);
  return iterator;
}

// This uses the iterator up. A test that also wants a count or a search has to create another one.
Chunks Walk(KrTextChunkIterator *iterator) {
  Chunks chunks;
  while (iterator->next()) {
    chunks.emplace_back(iterator->getChunk().offset, iterator->getChunk().length);
    // Stopping on the iterator's word lets the check after the loop test that word: if a chunk
    // were still left, next would answer true there. The same check shows that a finished iterator
    // stays finished.
    if (iterator->isLastChunk()) break;
  }
  EXPECT_FALSE(iterator->next());
  return chunks;
}

Chunks WalkKind(const std::u16string &text, KrTextChunkType kind, bool wide = true) {
  KrAutoValue<__KrString> string(Make(text, wide));
  Iterator iterator = Create(*string, kind);
  return Walk(iterator.get());
}

// ICU's segments of the text for a break iterator kind; keep, when given,
// picks the segments to answer.
template <typename Keep>
Chunks IcuSegments(const std::u16string &text, UBreakIteratorType type, Keep &&keep) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU keeps a pointer to the text and makes no copy, so the text has to stay unchanged until
  // ubrk_close.
  UBreakIterator *breaks = ubrk_open(type, "en_US", reinterpret_cast<const UChar *>(text.data()),
                                     static_cast<int32_t>(text.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status));
  Chunks chunks;
  int32_t from = ubrk_first(breaks);
  // Boundaries come one at a time, and each neighbouring pair encloses a segment: "A b. C" has
  // sentence boundaries 0, 5 and 6, giving {0, 5} and {5, 1}. The order in the loop's step
  // matters, as from has to take the old end before to moves on. An empty text has no second
  // boundary and gives no chunks.
  for (int32_t to = ubrk_next(breaks); to != UBRK_DONE; from = to, to = ubrk_next(breaks))
    if (keep(from, to)) chunks.emplace_back(from, to - from);
  ubrk_close(breaks);
  return chunks;
}

Chunks IcuSegments(const std::u16string &text, UBreakIteratorType type) {
  return IcuSegments(text, type, [](int32_t, int32_t) { return true; });
}

// ICU's clusters, except that CR and LF stay two chars, as the system's
// cluster rule keeps them so that either may delimit lines.
Chunks IcuChars(const std::u16string &text) {
  Chunks chunks;
  for (auto [offset, count] : IcuSegments(text, UBRK_CHARACTER)) {
    // The comparison is with the whole cluster, so a lone CR or LF passes through unchanged. In
    // the second text the pair at offset 7 becomes {7, 1} and {8, 1}.
    if (text.compare(offset, count, u"\r\n") == 0) {
      chunks.emplace_back(offset, 1);
      chunks.emplace_back(offset + 1, 1);
    } else {
      chunks.emplace_back(offset, count);
    }
  }
  return chunks;
}

// ICU's word segments that hold a letter or a decimal digit.
Chunks IcuTrueWords(const std::u16string &text) {
  // ICU's word breaker also returns spaces and punctuation as segments, and this filter drops
  // them. From "$3.50 " it keeps 3.50 for its digits and drops the dollar sign and the space.
  return IcuSegments(text, UBRK_WORD, [&](int32_t from, int32_t to) {
    for (int32_t at = from; at < to;) {
      UChar32 codepoint;
      // Reading whole code points matters for letters beyond U+FFFF, such as the ideographs in the
      // texts: neither half of a surrogate pair is a letter by itself.
      U16_NEXT(text.data(), at, to, codepoint);
      if (u_hasBinaryProperty(codepoint, UCHAR_ALPHABETIC) || u_charType(codepoint) == U_DECIMAL_DIGIT_NUMBER)
        return true;
    }
    return false;
  });
}

// UTF-16 texts with marks, surrogate pairs, right-to-left scripts and line
// endings, on whose clusters ICU and the pairwise cluster rule agree.
const char16_t *const kTexts[] = {
    u"e\u0301x",
    u"a\u0308\u0323b c\u0327\r\nd\re\n",
    u"\U0001F600 smile\U0001F600. Done? Yes!",
    u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD. \u05DE\u05D4?",
    u"\u0627\u0644\u0633\u064E\u0651\u0644\u0627\u0645\u064F \u0639\u0644\u064A\u0643\u0645. \u0661\u0662\u0663 ok",
    u"Mr. Smith paid $3.50 for 2,000 items. Then he left!\r\nNext line\u2029para",
    u"\U0001D400\U0001D401 math \U00020000\U00020001 ideographs. Next one!",
    u"\u4E00e\u0301 \u65E5\u672C\u8A9E\u3002\u3053\u308C\u3002",
    u"tab\there \u00A0 nbsp, \u201Cquoted\u201D words.",
    u"",
};

TEST_F(TextChunkTest, CharsSentencesAndTrueWordsFollowIcu) {
  for (const char16_t *text : kTexts) {
    SCOPED_TRACE(Trace(text));
    // WalkKind asks for UTF-16 storage unless told otherwise, so these walks take the same units
    // that ICU reads.
    EXPECT_EQ(WalkKind(text, kKrTextChunkTypeChar), IcuChars(text));
    EXPECT_EQ(WalkKind(text, kKrTextChunkTypeSentence), IcuSegments(text, UBRK_SENTENCE));
    EXPECT_EQ(WalkKind(text, kKrTextChunkTypeTrueword), IcuTrueWords(text));
  }
}

// The same walks over a range: ICU's answers for the range's text, moved by
// the range's start.
TEST_F(TextChunkTest, RangeWalksFollowIcuOverTheRange) {
  for (const char16_t *text : kTexts) {
    std::u16string units(text);
    // The range leaves out three units at the front and two at the end, so a text needs at least
    // six for one unit to remain.
    if (units.size() < 6) continue;
    SCOPED_TRACE(Trace(units));
    // The fixed start may fall in the middle of something. In the text of mathematical letters
    // index 3 is the second half of a surrogate pair. The walk has to treat the range as a text of
    // its own and not look at the units before it, just as ICU sees the cut-out part.
    uint32_t start = 3;
    uint32_t length = static_cast<uint32_t>(units.size()) - 5;
    std::u16string part = units.substr(start, length);
    KrAutoValue<__KrString> string(Make(units, true));
    KrRange range = {start, length};
    struct {
      KrTextChunkType kind;
      Chunks expected;
    } const kinds[] = {{kKrTextChunkTypeSentence, IcuSegments(part, UBRK_SENTENCE)},
                       {kKrTextChunkTypeTrueword, IcuTrueWords(part)}};
    for (const auto &k : kinds) {
      Chunks expected;
      // ICU counts from the start of the part, the iterator from the start of the string, so a
      // segment {0, 4} is expected at {3, 4}.
      for (auto [offset, count] : k.expected) expected.emplace_back(offset + start, count);
      Iterator iterator = Create(*string, k.kind, &range);
      EXPECT_EQ(Walk(iterator.get()), expected);
    }
  }
}

TEST_F(TextChunkTest, CodePointsFollowTheSurrogatePairs) {
  for (const char16_t *text : kTexts) {
    std::u16string units(text);
    SCOPED_TRACE(Trace(units));
    Chunks expected;
    for (uint32_t at = 0; at < units.size();) {
      // The macro moves at past the code point, by one unit or by two for a pair, so the start has
      // to be saved first.
      uint32_t from = at;
      UChar32 codepoint;
      U16_NEXT(units.data(), at, units.size(), codepoint);
      expected.emplace_back(from, at - from);
    }
    EXPECT_EQ(WalkKind(units, kKrTextChunkTypeCodepoint), expected);
  }
  // A range that ends inside a pair ends the last code point with it.
  KrAutoValue<__KrString> string(Make(u"a\U0001F600b", true));
  // The pair takes up indexes 1 and 2, so this range holds its first half alone. The length must
  // be 1; a walker that finished the pair would run past the range.
  const KrRange range = {1, 1};
  Iterator iterator = Create(*string, kKrTextChunkTypeCodepoint, &range);
  EXPECT_EQ(Walk(iterator.get()), (Chunks{{1, 1}}));
}

TEST_F(TextChunkTest, DelimitedWalks) {
  struct Case {
    std::u16string text;
    KrTextChunkType kind;
    std::u16string delimiter;
    std::vector<std::u16string> chunks;
  };
  // A delimiter ends a chunk and does not open another, so "a,b," has two items, "," has one empty
  // item and an empty text has none. An empty delimiter matches nowhere and leaves the text whole.
  // Paragraphs end at a line feed whatever delimiter is passed. Lines use just the delimiter they
  // are given, so with a line feed the CR stays in the chunk.
  const Case kCases[] = {
      {u"a,,b", kKrTextChunkTypeItem, u",", {u"a", u"", u"b"}},
      {u"a,b,", kKrTextChunkTypeItem, u",", {u"a", u"b"}},
      {u",", kKrTextChunkTypeItem, u",", {u""}},
      {u",,", kKrTextChunkTypeItem, u",", {u"", u""}},
      {u"", kKrTextChunkTypeItem, u",", {}},
      {u"abc", kKrTextChunkTypeItem, u"", {u"abc"}},
      {u"aXbxc", kKrTextChunkTypeItem, u"x", {u"a", u"b", u"c"}},
      {u"one\r\ntwo\r\n\r\n", kKrTextChunkTypeLine, u"\r\n", {u"one", u"two", u""}},
      {u"one\rtwo\r", kKrTextChunkTypeLine, u"\r", {u"one", u"two"}},
      {u"one\r\ntwo", kKrTextChunkTypeLine, u"\n", {u"one\r", u"two"}},
      {u"p1\np2\n\np3", kKrTextChunkTypeParagraph, u"ignored", {u"p1", u"p2", u"", u"p3"}},
      {u"\u05D0\u05B8,\U0001F600,", kKrTextChunkTypeItem, u",", {u"\u05D0\u05B8", u"\U0001F600"}},
      {u"a\u2192\u2192b", kKrTextChunkTypeItem, u"\u2192", {u"a", u"", u"b"}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(Trace(c.text));
    // Each text runs in both storages, because the search for a delimiter must give the same
    // offsets whether the string is native or UTF-16.
    for (bool wide : {false, true}) {
      KrAutoValue<__KrString> string(Make(c.text, wide));
      KrAutoValue<__KrString> delimiter(Make(c.delimiter));
      // One string serves as line and item delimiter, so a row can be of either kind without
      // saying which one it means.
      Iterator iterator = Create(*string, c.kind, nullptr, *delimiter, *delimiter);
      std::vector<std::u16string> chunks;
      for (auto [offset, count] : Walk(iterator.get())) chunks.push_back(c.text.substr(offset, count));
      EXPECT_EQ(chunks, c.chunks);
    }
  }
}

TEST_F(TextChunkTest, WordsAndQuotedWords) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> words;
  };
  // White space of any length separates words, including the no-break, ideographic and line
  // separator characters. A quote at the start of a word makes a quoted word, which keeps its
  // quotes and ends at the next quote even with no space after it. If the quote is not closed, the
  // word runs through the end of the line, with the line feed, or to the end of the text.
  const Case kCases[] = {
      {u"  one two\tthree  ", {u"one", u"two", u"three"}},
      {u"say \"hello world\" now", {u"say", u"\"hello world\"", u"now"}},
      {u"x \"never closed\nnext line", {u"x", u"\"never closed\n", u"next", u"line"}},
      {u"x \"to the end", {u"x", u"\"to the end"}},
      {u"\"a\"b c", {u"\"a\"", u"b", u"c"}},
      {u"a\u00A0b\u3000c\u2028d", {u"a", u"b", u"c", u"d"}},
      {u"\u05E9\u05DC\u05D5\u05DD \U0001F600x", {u"\u05E9\u05DC\u05D5\u05DD", u"\U0001F600x"}},
      {u"   ", {}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(Trace(c.text));
    for (bool wide : {false, true}) {
      KrAutoValue<__KrString> string(Make(c.text, wide));
      std::vector<std::u16string> words;
      for (auto [offset, count] : WalkKind(c.text, kKrTextChunkTypeWord, wide))
        words.push_back(c.text.substr(offset, count));
      EXPECT_EQ(words, c.words);
    }
  }
}

TEST_F(TextChunkTest, SkipWordPassesWhiteSpaceOnRequest) {
  KrAutoValue<__KrString> string(Make(u"ab  \"c d\"  e"));
  uint32_t index = 0;
  // In this text ab takes 0 and 1, the quoted word 4 to 8 and e 11, and the length is 12. Without
  // the request the index stops right behind the word, at 2.
  KrStringSkipWord(*string, kKrLineEndString, kDefault, false, index);
  EXPECT_EQ(index, 2u);
  // At white space the word is empty.
  KrStringSkipWord(*string, kKrLineEndString, kDefault, true, index);
  EXPECT_EQ(index, 4u);
  index = 0;
  KrStringSkipWord(*string, kKrLineEndString, kDefault, true, index);
  EXPECT_EQ(index, 4u);
  // From 4 the quoted word is passed as one, with the space inside it, up to 9; the two spaces
  // after it bring the index to 11.
  KrStringSkipWord(*string, kKrLineEndString, kDefault, true, index);
  EXPECT_EQ(index, 11u);
  KrStringSkipWord(*string, kKrLineEndString, kDefault, true, index);
  EXPECT_EQ(index, 12u);
  // At the end of the text there is nothing to skip, so the index stays put; a loop must test for
  // the end and not wait for a change.
  KrStringSkipWord(*string, kKrLineEndString, kDefault, true, index);
  EXPECT_EQ(index, 12u);
}

TEST_F(TextChunkTest, CountsOfEachKind) {
  struct Case {
    std::u16string text;
    KrTextChunkType kind;
    uint32_t count;
  };
  // The same text gives different counts by kind: a letter with a combining mark is one char but
  // two code points, and an emoji is one code point but two code units. A final delimiter adds no
  // line, yet a second one adds an empty line. For true words, "it's 3.5 -- ok" has three, as the
  // dashes hold no letter or digit.
  const Case kCases[] = {
      {u"a\u0301bc", kKrTextChunkTypeChar, 3},
      {u"a\u0301bc", kKrTextChunkTypeCodepoint, 4},
      {u"a\u0301bc", kKrTextChunkTypeCodeunit, 4},
      {u"abc", kKrTextChunkTypeChar, 3},
      {u"abc", kKrTextChunkTypeCodepoint, 3},
      {u"abc", kKrTextChunkTypeCodeunit, 3},
      {u"\U0001F600\U0001F600", kKrTextChunkTypeChar, 2},
      {u"\U0001F600\U0001F600", kKrTextChunkTypeCodepoint, 2},
      {u"\U0001F600\U0001F600", kKrTextChunkTypeCodeunit, 4},
      {u"a,,b", kKrTextChunkTypeItem, 3},
      {u"a,b,", kKrTextChunkTypeItem, 2},
      {u"l1\nl2\n", kKrTextChunkTypeLine, 2},
      {u"l1\nl2\n\n", kKrTextChunkTypeLine, 3},
      {u"", kKrTextChunkTypeLine, 0},
      {u"", kKrTextChunkTypeChar, 0},
      {u"", kKrTextChunkTypeCodeunit, 0},
      {u"one \"two three\" four", kKrTextChunkTypeWord, 3},
      {u"One. Two! Three?", kKrTextChunkTypeSentence, 3},
      {u"it's 3.5 -- ok", kKrTextChunkTypeTrueword, 3},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(Trace(c.text) + " kind " + std::to_string(c.kind));
    KrAutoValue<__KrString> string(Make(c.text));
    // Counting uses a fresh iterator that has not moved yet, so the number covers all chunks.
    Iterator iterator = Create(*string, c.kind);
    EXPECT_EQ(iterator->countChunks(), c.count);
  }
}

TEST_F(TextChunkTest, RangesRunToTheirEndOrTheStringsEnd) {
  KrAutoValue<__KrString> string(Make(u"a,b,c,d"));
  struct Case {
    KrRange range;
    KrTextChunkType kind;
    Chunks chunks;
  };
  // The string has seven units. {2, 3} covers b,c and {2, 4} adds the comma, which gives no third
  // item. A length beyond the end, such as 100, is cut to the string, and a start at or past the
  // end gives an empty walk, not a failure. Commas don't separate words, so from offset 5 the word
  // is ",d".
  const Case kCases[] = {
      {{2, 3}, kKrTextChunkTypeItem, {{2, 1}, {4, 1}}},
      {{2, 4}, kKrTextChunkTypeItem, {{2, 1}, {4, 1}}},
      {{2, kKrChunkRangeToEnd}, kKrTextChunkTypeItem, {{2, 1}, {4, 1}, {6, 1}}},
      {{4, 100}, kKrTextChunkTypeItem, {{4, 1}, {6, 1}}},
      {{4, 0}, kKrTextChunkTypeItem, {}},
      {{7, 5}, kKrTextChunkTypeItem, {}},
      {{9, 5}, kKrTextChunkTypeCodeunit, {}},
      {{5, 100}, kKrTextChunkTypeCodeunit, {{5, 1}, {6, 1}}},
      {{5, 100}, kKrTextChunkTypeWord, {{5, 2}}},
      {{0, 3}, kKrTextChunkTypeWord, {{0, 3}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.range.offset) + " " + std::to_string(c.range.length));
    Iterator iterator = Create(*string, c.kind, &c.range);
    // Before the first move isLastChunk is true just when the range has no chunks, so a caller can
    // detect an empty walk without calling next.
    EXPECT_EQ(iterator->isLastChunk(), c.chunks.empty());
    EXPECT_EQ(Walk(iterator.get()), c.chunks);
    Iterator counted = Create(*string, c.kind, &c.range);
    EXPECT_EQ(counted->countChunks(), c.chunks.size());
  }
}

// A text whose third chunk is the first to hold "x", for each kind.
TEST_F(TextChunkTest, ChunkOffsetAfterSkippedChunks) {
  struct Case {
    KrTextChunkType kind;
    std::u16string text;
  };
  const Case kCases[] = {
      {kKrTextChunkTypeLine, u"a\nb\nx\nx"},
      {kKrTextChunkTypeParagraph, u"a\nb\nx"},
      {kKrTextChunkTypeItem, u"a,b,x,x"},
      {kKrTextChunkTypeSentence, u"A b. C d. X x."},
      {kKrTextChunkTypeTrueword, u"a, b; x x"},
      {kKrTextChunkTypeWord, u"a  b x x"},
      {kKrTextChunkTypeChar, u"a\u0301b\u0301xx"},
      {kKrTextChunkTypeCodepoint, u"\U0001F600axx"},
      {kKrTextChunkTypeCodeunit, u"abxx"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(Trace(c.text));
    KrAutoValue<__KrString> string(Make(c.text));
    KrAutoValue<__KrString> needle(Make(u"x"));
    for (bool whole : {false, true}) {
      // Sentences hold more than the letter, so only containment finds it.
      if (whole && c.kind == kKrTextChunkTypeSentence) continue;
      // The answer counts from 1, starting after the skipped chunks, and 0 means not found. With x
      // first in chunk 3, skips of 0, 1 and 2 give 3, 2 and 1. Every search moves its iterator, so
      // each call gets a new one.
      for (int32_t skip : {0, 1, 2})
        EXPECT_EQ(Create(*string, c.kind)->chunkOffset(*needle, skip, nullptr, whole), 3u - skip);
      // The limit is the number of chunks to look at: two end the search just before the x, three
      // just reach it.
      for (uint32_t limit : {2u, 3u})
        EXPECT_EQ(Create(*string, c.kind)->chunkOffset(*needle, 0, &limit, whole), limit == 3 ? 3u : 0u);
      // Skipping more chunks than there are ends in not found.
      EXPECT_EQ(Create(*string, c.kind)->chunkOffset(*needle, 10, nullptr, whole), 0u);
    }
  }
}

TEST_F(TextChunkTest, ChunkOffsetOfDelimitedChunks) {
  struct Case {
    std::u16string text;
    std::u16string needle;
    int32_t skip;
    bool whole;
    uint32_t offset;
  };
  // With whole set the chunk must equal the needle, so ban does not find banana, and an empty
  // needle finds an empty item. Without it the needle may lie anywhere in a chunk and may even
  // hold the delimiter: a,b is found at item 1, where it starts. An empty needle is then contained
  // in nothing. After skipping one item of a,b,c, the c is the second of those left.
  const Case kCases[] = {
      {u"apple,banana,cherry", u"an", 0, false, 2},
      {u"apple,banana,cherry", u"banana", 0, true, 2},
      {u"apple,banana,cherry", u"BANANA", 0, true, 2},
      {u"apple,banana,cherry", u"ban", 0, true, 0},
      {u"ban,banana,b", u"banana", 0, true, 2},
      {u"banana,ban", u"ban", 0, true, 2},
      {u"aa,a", u"a", 0, true, 2},
      {u"a,,b", u"", 0, true, 2},
      {u"a,b", u"", 0, false, 0},
      {u"a,b,c", u"a,b", 0, false, 1},
      {u"a,b,c", u"a,b", 0, true, 0},
      {u"a,b,c", u"c", 1, true, 2},
      {u"x,y,x", u"x", 1, true, 2},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(Trace(c.text) + " / " + Trace(c.needle));
    for (bool wide : {false, true}) {
      KrAutoValue<__KrString> string(Make(c.text, wide));
      KrAutoValue<__KrString> needle(Make(c.needle));
      EXPECT_EQ(Create(*string, kKrTextChunkTypeItem)->chunkOffset(*needle, c.skip, nullptr, c.whole), c.offset);
    }
  }
}

TEST_F(TextChunkTest, IsAmongTheChunks) {
  struct Case {
    KrTextChunkType kind;
    std::u16string text;
    std::u16string needle;
    bool among;
  };
  // A needle has to equal a whole chunk, with case ignored. An empty needle matches an empty item
  // between two delimiters, but "a," has no such item. A quoted word matches with its quotes, and
  // a letter without its mark isn't among the chars when the text has it marked. A code unit chunk
  // is one unit long, so bc can't match.
  const Case kCases[] = {
      {kKrTextChunkTypeItem, u"a,b,c", u"b", true},
      {kKrTextChunkTypeItem, u"a,b,c", u"B", true},
      {kKrTextChunkTypeItem, u"a,bb,c", u"b", false},
      {kKrTextChunkTypeItem, u"a,b,c", u"a,b", false},
      {kKrTextChunkTypeItem, u"a,b,c", u"", false},
      {kKrTextChunkTypeItem, u"a,,c", u"", true},
      {kKrTextChunkTypeItem, u"a,", u"", false},
      {kKrTextChunkTypeItem, u"", u"", false},
      {kKrTextChunkTypeLine, u"one\ntwo", u"two", true},
      {kKrTextChunkTypeWord, u"one \"two three\"", u"\"two three\"", true},
      {kKrTextChunkTypeWord, u"one two", u"tw", false},
      {kKrTextChunkTypeChar, u"e\u0301x", u"e\u0301", true},
      {kKrTextChunkTypeChar, u"e\u0301x", u"e", false},
      {kKrTextChunkTypeCodeunit, u"abc", u"B", true},
      {kKrTextChunkTypeCodeunit, u"abc", u"bc", false},
      {kKrTextChunkTypeCodeunit, u"abc", u"", false},
      {kKrTextChunkTypeTrueword, u"Hello, world.", u"WORLD", true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(Trace(c.text) + " / " + Trace(c.needle));
    KrAutoValue<__KrString> string(Make(c.text));
    KrAutoValue<__KrString> needle(Make(c.needle));
    EXPECT_EQ(Create(*string, c.kind)->isAmongTheChunks(*needle), c.among);
  }
}

TEST_F(TextChunkTest, FactoryPicksTheWalker) {
  KrAutoValue<__KrString> trivial(Make(u"abc"));
  KrAutoValue<__KrString> marked(Make(u"e\u0301"));
  KrAutoValue<__KrString> paired(Make(u"\U0001F600"));
  // When every char is a single unit, as in abc, the walk can go by code units, which is simpler
  // and gives the same chunks. A combining mark or a surrogate pair rules that out, and the kind
  // asked for is kept.
  EXPECT_EQ(KrTextChunkIteratorSelect(*trivial, kKrTextChunkTypeChar), kKrTextChunkTypeCodeunit);
  EXPECT_EQ(KrTextChunkIteratorSelect(*trivial, kKrTextChunkTypeCodepoint), kKrTextChunkTypeCodeunit);
  EXPECT_EQ(KrTextChunkIteratorSelect(*marked, kKrTextChunkTypeChar), kKrTextChunkTypeChar);
  EXPECT_EQ(KrTextChunkIteratorSelect(*paired, kKrTextChunkTypeCodepoint), kKrTextChunkTypeCodepoint);
  EXPECT_EQ(KrTextChunkIteratorSelect(*trivial, kKrTextChunkTypeWord), kKrTextChunkTypeWord);
  EXPECT_EQ(KrTextChunkTypeForCodeUnitWidth(0), kKrTextChunkTypeCodeunit);
  EXPECT_EQ(KrTextChunkTypeForCodeUnitWidth(1), kKrTextChunkTypeCodepoint);
  EXPECT_EQ(KrTextChunkTypeForCodeUnitWidth(2), kKrTextChunkTypeChar);
  // A kind the factory does not build gives null, so a caller that takes the kind from elsewhere
  // must check the result.
  for (uint32_t kind : {6u, 10u, 0xFFFFFFFFu})
    EXPECT_EQ(KrTextChunkIteratorCreate(*trivial, nullptr, static_cast<KrTextChunkType>(kind), kKrLineEndString,
                                        kKrCommaString, kDefault),
              nullptr);
  // Null delimiters are allowed even for items; nothing then splits the text, and all of abc is
  // one item. The options come back just as they were passed.
  Iterator iterator = Create(*trivial, kKrTextChunkTypeItem, nullptr, nullptr, nullptr, kExact);
  EXPECT_EQ(iterator->getOptions(), kExact);
  EXPECT_EQ(iterator->getKind(), kKrTextChunkTypeItem);
  EXPECT_EQ(iterator->countChunks(), 1u);
}

// A loop may change the delimiter and the options between moves.
TEST_F(TextChunkTest, DelimiterAndOptionsChangeAtTheNextMove) {
  KrAutoValue<__KrString> string(Make(u"a,bxcXd"));
  Iterator iterator = Create(*string, kKrTextChunkTypeItem, nullptr, nullptr, kKrCommaString, kExact);
  // The cast relies on items being walked by KrDelimitedChunkIterator, whose setDelimiter the base
  // pointer does not offer here.
  auto *items = static_cast<KrDelimitedChunkIterator *>(iterator.get());
  ASSERT_TRUE(items->next());
  EXPECT_EQ(items->getChunk().length, 1u);
  KrAutoValue<__KrString> x(Make(u"x"));
  // The comma after a is not the delimiter any more when the next move comes, but that move must
  // still step over it: b is found at 2, and the x at 3 ends it.
  items->setDelimiter(*x);
  ASSERT_TRUE(items->next());
  EXPECT_EQ(items->getChunk().offset, 2u);
  EXPECT_EQ(items->getChunk().length, 1u);
  // The options now ignore case, so the X at 5 ends the chunk c. With the exact options kept, the
  // chunk would have run to the end as cXd.
  items->setOptions(kCaseless);
  ASSERT_TRUE(items->next());
  EXPECT_EQ(items->getChunk().offset, 4u);
  EXPECT_EQ(items->getChunk().length, 1u);
  ASSERT_TRUE(items->next());
  EXPECT_EQ(items->getChunk().offset, 6u);
  EXPECT_FALSE(items->next());
}

// A count callback that records how often it is asked.
struct Counter {
  uint32_t chunks;
  uint32_t calls = 0;
};

// The context carries the counter through the plain function pointer. The range is ignored, so
// each case sets the number of chunks directly, with no text behind it.
uint32_t CountCallback(void *context, const KrRange *) {
  Counter *counter = static_cast<Counter *>(context);
  ++counter->calls;
  return counter->chunks;
}

TEST_F(TextChunkTest, ResolveRange) {
  // Rows that fail leave out the last three fields, since the test does not compare them when ok
  // is false. The three flags stand in the order in which the resolver takes them.
  struct Case {
    bool strict, before, at_end;
    int32_t first, last;
    uint32_t chunks;
    bool ok;
    uint32_t start = 0, count = 0;
    uint32_t calls = 0;
  };
  // Numbers count from 1, or back from the end when negative: -2 to -1 of 5 are chunks 4 and 5, so
  // start 3 and count 2. Strict resolving refuses a reversed range or a number outside the chunks,
  // though before admits 0 and at_end admits one past the last. Otherwise numbers are clipped at
  // the front and a reversed range is empty, but 3 to 100 keeps its count of 98. In the last row
  // the huge count is held to 2147483647, so -1 starts at 2147483646.
  const Case kCases[] = {
      {false, false, false, -2, -1, 5, true, 3, 2, 1},
      {true, false, false, -2, -1, 5, true, 3, 2, 1},
      {false, false, false, 2, 1, 5, true, 1, 0, 0},
      {true, false, false, 2, 1, 5, false},
      {true, false, false, 5, 2, 5, false},
      {false, false, false, 5, 2, 5, true, 4, 0, 0},
      {false, false, false, 0, 2, 5, true, 0, 2, 0},
      {true, false, false, 0, 2, 5, false},
      {true, true, false, 0, 2, 5, true, 0, 2, 1},
      {false, false, false, 2, 4, 5, true, 1, 3, 0},
      {true, false, false, 2, 5, 5, true, 1, 4, 1},
      {true, false, false, 2, 6, 5, false},
      {true, false, true, 2, 6, 5, true, 1, 5, 1},
      {true, false, true, 2, 7, 5, false},
      {false, false, false, 3, 100, 5, true, 2, 98, 0},
      {false, false, false, -10, 2, 5, true, 0, 2, 1},
      {true, false, false, -10, 2, 5, false},
      {false, false, false, 1, -1, 0, true, 0, 0, 1},
      {true, false, false, 1, -1, 0, false},
      {false, false, false, -1, -1, 0xFFFFFFFFu, true, 2147483646, 1, 1},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last) + (c.strict ? " strict" : ""));
    Counter counter{c.chunks};
    // Both start at a value no row expects, so an output that was not written cannot pass for a
    // correct 0.
    uint32_t start = 99, count = 99;
    ASSERT_EQ(KrChunkResolveRange(c.strict, c.before, c.at_end, c.first, c.last, CountCallback, &counter, nullptr,
                                  start, count),
              c.ok);
    // Counting may mean walking the whole text, so the resolver may ask once at most. Lenient rows
    // with no negative number expect no call at all.
    EXPECT_LE(counter.calls, 1u);
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(counter.calls, c.calls);
  }
}

TEST_F(TextChunkTest, ResolveIndex) {
  struct Case {
    bool strict, before, at_end;
    int32_t index;
    uint32_t chunks;
    bool ok;
    uint32_t start = 0, count = 0;
  };
  // The start is the number less one, and the count is 1 for a real chunk. A position before the
  // first chunk gives 0 and 0: strict resolving allows it for 0 and -6 of 5 if before is set, and
  // lenient resolving gives it for -9 too. One past the end, 6 of 5, gives start 5 and needs
  // at_end when strict. A lenient 9 is passed on as start 8 without being checked against the
  // chunks.
  const Case kCases[] = {
      {true, false, false, 1, 5, true, 0, 1},   {true, false, false, 5, 5, true, 4, 1},
      {true, false, false, -1, 5, true, 4, 1},  {true, false, false, -5, 5, true, 0, 1},
      {true, false, false, -6, 5, false},       {true, true, false, -6, 5, true, 0, 0},
      {true, false, false, -7, 5, false},       {true, false, false, 0, 5, false},
      {true, true, false, 0, 5, true, 0, 0},    {true, false, false, 6, 5, false},
      {true, false, true, 6, 5, true, 5, 1},    {true, false, true, 7, 5, false},
      {false, false, false, 0, 5, true, 0, 0},  {false, false, false, 9, 5, true, 8, 1},
      {false, false, false, -9, 5, true, 0, 0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.strict ? " strict" : ""));
    Counter counter{c.chunks};
    uint32_t start = 99, count = 99;
    ASSERT_EQ(KrChunkResolveIndex(c.strict, c.before, c.at_end, c.index, CountCallback, &counter, nullptr, start,
                                  count),
              c.ok);
    EXPECT_LE(counter.calls, 1u);
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(count, c.count);
  }
  // A positive number can be resolved without knowing how many chunks there are, so lenient
  // resolving must skip the count altogether.
  Counter counter{5};
  uint32_t start, count;
  ASSERT_TRUE(KrChunkResolveIndex(false, false, false, 3, CountCallback, &counter, nullptr, start, count));
  EXPECT_EQ(counter.calls, 0u);
}

TEST_F(TextChunkTest, ReadyMadeResolversCountTheirUnits) {
  // Four chars in six units: e with its mark and the emoji take two units each, a and b one each.
  KrAutoValue<__KrString> text(Make(u"e\u0301\U0001F600ab"));
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes("abcdef", 6, data.out()));
  __KrValue *elements[] = {kKrTrue, kKrFalse, kKrNull};
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreate(elements, 3, list.out()));

  EXPECT_EQ(KrChunkCountChars(*text, nullptr), 4u);
  EXPECT_EQ(KrChunkCountCodeunits(*text, nullptr), 6u);
  EXPECT_EQ(KrChunkCountBytes(*data, nullptr), 6u);
  EXPECT_EQ(KrChunkCountElements(*list, nullptr), 3u);
  // For a string the range is in code units even when chars are counted. Starting at 2 passes the
  // marked e, leaving three chars in four units; the same range leaves four of six bytes and one
  // of three elements.
  const KrRange tail = {2, kKrChunkRangeToEnd};
  EXPECT_EQ(KrChunkCountChars(*text, &tail), 3u);
  EXPECT_EQ(KrChunkCountCodeunits(*text, &tail), 4u);
  EXPECT_EQ(KrChunkCountBytes(*data, &tail), 4u);
  EXPECT_EQ(KrChunkCountElements(*list, &tail), 1u);
  const KrRange past = {10, 2};
  EXPECT_EQ(KrChunkCountChars(*text, &past), 0u);
  EXPECT_EQ(KrChunkCountBytes(*data, &past), 0u);

  uint32_t start, count;
  // Start and count are in chars, not code units: the last two of four chars begin at 2, although
  // the a lies at unit 4.
  ASSERT_TRUE(KrChunkResolveCharRange(true, false, false, -2, -1, *text, nullptr, start, count));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(count, 2u);
  // With a range the start is relative to it. The tail has three chars, so its last one is at 2
  // within the tail, not at 3 as in the whole text.
  ASSERT_TRUE(KrChunkResolveCharIndex(true, false, false, -1, *text, &tail, start, count));
  EXPECT_EQ(start, 2u);
  EXPECT_FALSE(KrChunkResolveCodeunitIndex(true, false, false, 7, *text, nullptr, start, count));
  ASSERT_TRUE(KrChunkResolveCodeunitRange(true, false, false, 2, -1, *text, nullptr, start, count));
  EXPECT_EQ(count, 5u);
  ASSERT_TRUE(KrChunkResolveByteRange(true, false, false, -3, -1, *data, nullptr, start, count));
  EXPECT_EQ(start, 3u);
  // The at_end flag lets 7 stand for the place after the six bytes, as an append needs. Without it
  // the same number fails, as the code unit call above shows.
  ASSERT_TRUE(KrChunkResolveByteIndex(true, false, true, 7, *data, nullptr, start, count));
  EXPECT_EQ(start, 6u);
  ASSERT_TRUE(KrChunkResolveElementRange(true, false, false, 1, -1, *list, nullptr, start, count));
  EXPECT_EQ(count, 3u);
  EXPECT_FALSE(KrChunkResolveElementIndex(true, false, false, -4, *list, nullptr, start, count));
}

}  // namespace
