// Chunk extents on marks: filling missing items, delimiters taken in by
// deletes, caseless delimiters, reversed and empty ranges, words and quoted
// words, paragraphs, tokens, ordinals, bytes and the bad-ordinal error; the
// token iterator; and char, sentence and true-word boundaries beside ICU's
// own break iterators.
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <set>
#include <string>
#include <vector>

#include "engine/script/chunk.h"
#include "engine/script/tests/expression-fixture.h"

namespace {

__KrString *MakeText(const std::u16string &units) {
  __KrString *text = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(units.data(), uint32_t(units.size()), text));
  return text;
}

std::u16string Units(__KrString *text) {
  std::u16string units(KrStringGetLength(text), u'\0');
  KrStringGetChars(text, {0, uint32_t(units.size())}, units.data());
  return units;
}

std::string Ascii(const std::u16string &units) { return std::string(units.begin(), units.end()); }

// A mark over the whole of a text.
void MarkWhole(KrTextMark &r_mark, const std::u16string &text) { r_mark.setAndRelease(MakeText(text)); }

std::u16string Marked(KrExecContext &context, const KrTextMark &mark) {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(KrStringsCopyMarkedText(context, mark, text.out()));
  return Units(text.get());
}

class ChunkExtentsTest : public KrExpressionTest {
 protected:
  KrExecContext m_context{nullptr, nullptr, nullptr};
  KrTextMark m_mark;
};

// A range of one chunk type over a whole text, and the run it marks.
struct RangeCase {
  const char16_t *text;
  KrChunkType type;
  int32_t first;
  int32_t last;
  bool whole;
  uint32_t start;
  uint32_t finish;
};

const RangeCase kRanges[] = {
    // A trailing comma: item 2 is b, item 3 the empty one after the comma.
    {u"a,b,", kKrChunkItem, 2, 2, false, 2, 3},
    {u"a,b,", kKrChunkItem, 3, 3, false, 4, 4},
    // A trailing line feed: line 2 is empty at the end.
    {u"a\n", kKrChunkLine, 2, 2, false, 2, 2},
    // Deletes: a middle line takes the delimiter after it, the last line
    // the one before it, the only line nothing.
    {u"one\ntwo\nthree", kKrChunkLine, 2, 2, true, 4, 8},
    {u"one\ntwo\nthree", kKrChunkLine, 3, 3, true, 7, 13},
    {u"one\ntwo\nthree", kKrChunkLine, -1, -1, true, 7, 13},
    {u"one", kKrChunkLine, 1, 1, true, 0, 3},
    {u"a,b,c", kKrChunkItem, 1, 2, true, 0, 4},
    // Reversed ranges and chunk 0: nothing, at the start; for words and
    // chars the empty run where the chunk begins.
    {u"one\ntwo\nthree", kKrChunkLine, -1, -3, false, 0, 0},
    {u"Hi. Yo. Go.", kKrChunkSentence, 3, 1, false, 0, 0},
    {u"a b c", kKrChunkToken, 0, 0, false, 0, 0},
    {u"a b c", kKrChunkWord, 3, 1, false, 4, 4},
    {u"a b c", kKrChunkWord, 0, 0, false, 0, 0},
    {u"abc", kKrChunkChar, 3, 2, false, 2, 2},
    // Words between runs of white space.
    {u"  a   b  ", kKrChunkWord, 1, 1, false, 2, 3},
    {u"  a   b  ", kKrChunkWord, 2, 2, false, 6, 7},
    {u"  a   b  ", kKrChunkWord, 3, 3, false, 9, 9},
    {u"  a   b  ", kKrChunkWord, 1, 2, false, 2, 7},
    {u"a b c", kKrChunkWord, 2, 2, true, 2, 4},
    {u"a b c", kKrChunkWord, 3, 3, true, 3, 5},
    // A quoted word runs through its closing quote; an unclosed one ends
    // after the line delimiter, which is trimmed as white space.
    {u"a \"b c\" d", kKrChunkWord, 2, 2, false, 2, 7},
    {u"a \"b c\" d", kKrChunkWord, 3, 3, false, 8, 9},
    {u"a \"b\nc", kKrChunkWord, 2, 2, false, 2, 4},
    {u"a \"b\nc", kKrChunkWord, 3, 3, false, 5, 6},
    // A paragraph ends at a paragraph separator, but only line feeds are
    // counted to reach the next one.
    {u"ab\u2029cd", kKrChunkParagraph, 1, 1, false, 0, 2},
    {u"ab\u2029cd", kKrChunkParagraph, 2, 2, false, 5, 5},
    {u"ab\ncd\u2029e", kKrChunkParagraph, 2, 2, false, 3, 5},
    {u"ab\ncd", kKrChunkParagraph, 1, 1, true, 0, 3},
    // Tokens: a quoted string's chunk is its content.
    {u"put \"a b\" into x", kKrChunkToken, 1, 1, false, 0, 3},
    {u"put \"a b\" into x", kKrChunkToken, 2, 2, false, 5, 8},
    {u"put \"a b\" into x", kKrChunkToken, 3, 3, false, 10, 14},
    {u"put \"a b\" into x", kKrChunkToken, 4, 4, false, 15, 16},
    {u"put \"a b\" into x", kKrChunkToken, 2, -1, false, 5, 16},
    {u"put x; get y -- c", kKrChunkToken, 3, 4, false, 7, 12},
    // Code points and code units.
    {u"a\U0001F600b", kKrChunkCodepoint, 2, 2, false, 1, 3},
    {u"a\U0001F600b", kKrChunkCodeunit, 2, 9, false, 1, 4},
};

TEST_F(ChunkExtentsTest, MarkByRange) {
  for (const RangeCase &entry : kRanges) {
    SCOPED_TRACE(Ascii(entry.text) + " type " + std::to_string(entry.type) + " " + std::to_string(entry.first) +
                 " to " + std::to_string(entry.last));
    MarkWhole(m_mark, entry.text);
    const uint32_t answer =
        KrStringsMarkTextChunkByRange(m_context, entry.type, entry.first, entry.last, false, entry.whole, false, m_mark);
    EXPECT_FALSE(m_context.hasError());
    EXPECT_EQ(m_mark.start, entry.start);
    EXPECT_EQ(m_mark.finish, entry.finish);
    EXPECT_EQ(answer, entry.finish);
  }
}

// Item 5 of a, b: three items are missing, and filling adds their commas.
TEST_F(ChunkExtentsTest, ForceFillsMissingItems) {
  KrAutoValue<__KrString> text(MakeText(u"a,b"));
  uint32_t start, finish, missing;
  ASSERT_TRUE(KrStringsMarkTextChunk(m_context, text.get(), {0, 3}, kKrChunkItem, 4, 1, false, false, start, finish,
                                     missing));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(finish, 3u);
  EXPECT_EQ(missing, 3u);

  MarkWhole(m_mark, u"a,b");
  EXPECT_EQ(KrStringsMarkTextChunkByRange(m_context, kKrChunkItem, 5, 5, true, false, false, m_mark), 0u);
  EXPECT_EQ(Ascii(Units(m_mark.getText())), "a,b,,,");
  EXPECT_EQ(m_mark.start, 6u);
  EXPECT_EQ(m_mark.finish, 6u);
  EXPECT_EQ(m_mark.fill, 3u);
  // Another value sharing the text keeps it as it was.
  EXPECT_EQ(Ascii(Units(text.get())), "a,b");
}

// Filling multiplies by the delimiter's length; words and chars never fill.
TEST_F(ChunkExtentsTest, FillUsesTheDelimiter) {
  KrAutoValue<__KrString> delimiter(KrTestString("<>"));
  m_context.setLineDelimiter(delimiter.get());
  MarkWhole(m_mark, u"a");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkLine, 3, 3, true, false, false, m_mark);
  EXPECT_EQ(Ascii(Units(m_mark.getText())), "a<><>");
  EXPECT_EQ(m_mark.start, 5u);
  EXPECT_EQ(m_mark.fill, 4u);

  MarkWhole(m_mark, u"a");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkWord, 3, 3, true, false, false, m_mark);
  EXPECT_EQ(Ascii(Units(m_mark.getText())), "a");
  EXPECT_EQ(m_mark.fill, 0u);
}

// The match of a caseless delimiter is stepped over by its own length.
TEST_F(ChunkExtentsTest, CaselessTwoUnitItemDelimiter) {
  KrAutoValue<__KrString> delimiter(KrTestString("xY"));
  m_context.setItemDelimiter(delimiter.get());
  m_context.setStringOptions(kKrStringOptionCompareCaseless);
  const int32_t items[] = {1, 2, 3};
  const char *const expected[] = {"a", "bb", "c"};
  for (int i = 0; i < 3; ++i) {
    MarkWhole(m_mark, u"aXybbxYc");
    KrStringsMarkTextChunkByRange(m_context, kKrChunkItem, items[i], items[i], false, false, false, m_mark);
    EXPECT_EQ(Ascii(Marked(m_context, m_mark)), expected[i]);
  }
  MarkWhole(m_mark, u"aXybbxYc");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkItem, 2, 2, false, true, false, m_mark);
  EXPECT_EQ(Ascii(Marked(m_context, m_mark)), "bbxY");
  // Compared exactly, XY is no delimiter.
  m_context.setStringOptions(kKrStringOptionCompareExact);
  MarkWhole(m_mark, u"aXybbxYc");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkItem, 2, 2, false, false, false, m_mark);
  EXPECT_EQ(Ascii(Marked(m_context, m_mark)), "c");
}

// Inner components work inside the outer one's run and never look past it.
TEST_F(ChunkExtentsTest, NarrowingInsideAWindow) {
  MarkWhole(m_mark, u"a,b\nc,d,e\nf");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkLine, 2, 2, false, false, true, m_mark);
  KrStringsMarkTextChunkByRange(m_context, kKrChunkItem, -1, -1, false, true, false, m_mark);
  EXPECT_EQ(m_mark.start, 7u);
  EXPECT_EQ(m_mark.finish, 9u);

  // Item 5 of line 2 fills inside line 2.
  MarkWhole(m_mark, u"a\nb\nc");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkLine, 2, 2, true, false, true, m_mark);
  KrStringsMarkTextChunkByRange(m_context, kKrChunkItem, 3, 3, true, false, false, m_mark);
  EXPECT_EQ(Ascii(Units(m_mark.getText())), "a\nb,,\nc");
  EXPECT_EQ(m_mark.start, 5u);
  EXPECT_EQ(m_mark.fill, 2u);
}

// No chunks inside an outer chunk is the empty run at the outer chunk's
// start, so that a put there stays inside it; over a whole value that is
// offset 0.
TEST_F(ChunkExtentsTest, EmptyRangesStayInTheirWindow) {
  struct Case {
    KrChunkType type;
    int32_t first;
    int32_t last;
  };
  const Case cases[] = {{kKrChunkItem, -1, -2}, {kKrChunkSentence, 0, 0}, {kKrChunkToken, 2, 1}};
  for (const Case &entry : cases) {
    SCOPED_TRACE(entry.type);
    MarkWhole(m_mark, u"a,b\nc,d\ne");
    KrStringsMarkTextChunkByRange(m_context, kKrChunkLine, 2, 2, false, false, true, m_mark);
    KrStringsMarkTextChunkByRange(m_context, entry.type, entry.first, entry.last, false, false, false, m_mark);
    EXPECT_EQ(m_mark.start, 4u);
    EXPECT_EQ(m_mark.finish, 4u);
  }
  // The last item of an empty line, inside and at the start of the text.
  MarkWhole(m_mark, u"a\n\nb");
  KrStringsMarkTextChunkByRange(m_context, kKrChunkLine, 2, 2, false, false, true, m_mark);
  KrStringsMarkTextChunkByOrdinal(m_context, kKrChunkItem, kKrChunkSelectorLast, false, false, false, m_mark);
  EXPECT_EQ(m_mark.start, 2u);
  EXPECT_EQ(m_mark.finish, 2u);
  MarkWhole(m_mark, u"");
  KrStringsMarkTextChunkByOrdinal(m_context, kKrChunkLine, kKrChunkSelectorLast, false, false, false, m_mark);
  EXPECT_EQ(m_mark.start, 0u);
  EXPECT_EQ(m_mark.finish, 0u);
  EXPECT_FALSE(m_context.hasError());
}

// Lines and items by non-negative numbers: a reversed range is the empty run
// where its first chunk begins.
TEST_F(ChunkExtentsTest, DelimitedByNumber) {
  struct Case {
    uint32_t first;
    uint32_t last;
    bool force;
    const char *text;
    uint32_t start;
    uint32_t finish;
  };
  const Case cases[] = {
      {3, 1, false, "one\ntwo\nthree", 8, 8}, {0, 0, false, "one\ntwo\nthree", 0, 0},
      {0, 2, false, "one\ntwo\nthree", 0, 7}, {2, 2, false, "one\ntwo\nthree", 4, 7},
      {5, 1, true, "one\ntwo\nthree\n\n", 15, 15},
  };
  for (const Case &entry : cases) {
    SCOPED_TRACE(std::to_string(entry.first) + " to " + std::to_string(entry.last));
    MarkWhole(m_mark, u"one\ntwo\nthree");
    KrStringsMarkDelimitedByNumber(m_context, kKrChunkLine, entry.first, entry.last, entry.force, false, false, m_mark);
    EXPECT_EQ(Ascii(Units(m_mark.getText())), entry.text);
    EXPECT_EQ(m_mark.start, entry.start);
    EXPECT_EQ(m_mark.finish, entry.finish);
  }
}

TEST_F(ChunkExtentsTest, Ordinals) {
  struct Case {
    const char16_t *text;
    KrChunkType type;
    uint32_t ordinal;
    const char *chunk;
  };
  const Case cases[] = {
      {u"a b c d", kKrChunkWord, kKrChunkSelectorMiddle, "c"},
      {u"a b c", kKrChunkWord, kKrChunkSelectorMiddle, "b"},
      {u"a b", kKrChunkWord, kKrChunkSelectorMiddle, "b"},
      {u"a", kKrChunkWord, kKrChunkSelectorMiddle, "a"},
      {u"a,b,c", kKrChunkItem, kKrChunkSelectorLast, "c"},
      {u"a,b,c", kKrChunkItem, kKrChunkSelectorFirst + 1, "b"},
      {u"a,b,c", kKrChunkItem, kKrChunkSelectorTenth, ""},
      {u"a\nb\n", kKrChunkLine, kKrChunkSelectorLast, "b"},
      {u"put x into y", kKrChunkToken, kKrChunkSelectorLast, "y"},
  };
  for (const Case &entry : cases) {
    SCOPED_TRACE(Ascii(entry.text) + " " + std::to_string(entry.ordinal));
    MarkWhole(m_mark, entry.text);
    KrStringsMarkTextChunkByOrdinal(m_context, entry.type, entry.ordinal, false, false, false, m_mark);
    EXPECT_EQ(Ascii(Marked(m_context, m_mark)), entry.chunk);
  }
  std::set<std::string> drawn;
  for (int i = 0; i < 200; ++i) {
    MarkWhole(m_mark, u"a b c");
    KrStringsMarkTextChunkByOrdinal(m_context, kKrChunkWord, kKrChunkSelectorAny, false, false, false, m_mark);
    drawn.insert(Ascii(Marked(m_context, m_mark)));
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));
}

// An id that is no ordinal: the line on standard error, error 810, and the
// mark as it was.
TEST_F(ChunkExtentsTest, BadOrdinal) {
  MarkWhole(m_mark, u"a b c");
  m_mark.start = 2;
  testing::internal::CaptureStderr();
  EXPECT_EQ(KrStringsMarkTextChunkByOrdinal(m_context, kKrChunkWord, kKrChunkSelectorNext, false, false, false, m_mark),
            0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "KrChunk: ERROR bad extents\n");
  EXPECT_TRUE(m_context.hasError());
  EXPECT_EQ(errors(*KrExecErrors), "810,0,0");
  EXPECT_EQ(m_mark.start, 2u);
  EXPECT_EQ(m_mark.finish, 5u);
}

// Bytes of a text: the value becomes data, and stays data.
TEST_F(ChunkExtentsTest, BytesOfText) {
  MarkWhole(m_mark, u"abcd");
  EXPECT_TRUE(KrStringsMarkBytesByRange(m_context, 2, 9, m_mark));
  EXPECT_TRUE(m_mark.isData());
  EXPECT_EQ(m_mark.start, 1u);
  EXPECT_EQ(m_mark.finish, 4u);
  KrStringsMarkBytesByOrdinal(m_context, kKrChunkSelectorLast, m_mark);
  EXPECT_TRUE(m_mark.isData());
  EXPECT_EQ(m_mark.start, 3u);
  EXPECT_EQ(m_mark.finish, 4u);
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrStringsCopyMarkedData(m_context, m_mark, data.out()));
  ASSERT_EQ(KrDataGetLength(data.get()), 1u);
  EXPECT_EQ(KrDataGetBytePtr(data.get())[0], 'd');
  // Text types refuse data.
  KrStringsMarkTextChunkByRange(m_context, kKrChunkChar, 1, 1, false, false, false, m_mark);
  EXPECT_TRUE(m_context.hasError());
}

// A reversed mark copies as the empty text; a mark without a value as
// nothing.
TEST_F(ChunkExtentsTest, CopyOut) {
  MarkWhole(m_mark, u"abc");
  m_mark.start = 3;
  m_mark.finish = 1;
  EXPECT_EQ(Ascii(Marked(m_context, m_mark)), "");
  m_mark.setAndRelease(nullptr);
  EXPECT_EQ(Ascii(Marked(m_context, m_mark)), "");
  m_mark.finish = 2147483647;
  EXPECT_FALSE(m_context.hasError());
}

struct CountCase {
  const char16_t *text;
  KrChunkType type;
  uint32_t offset;
  uint32_t length;
  uint32_t count;
};

const CountCase kCounts[] = {
    {u"a,b,c", kKrChunkItem, 0, 5, 3},
    {u"a,b,c", kKrChunkItem, 2, 3, 2},
    {u"a,b,c", kKrChunkItem, 2, 0, 0},
    {u"a,b,c", kKrChunkItem, 9, 3, 0},
    {u"abc", kKrChunkChar, 1, kKrChunkRangeToEnd, 2},
    {u"ae\u0301b", kKrChunkChar, 0, 4, 3},
    {u"a\U0001F600", kKrChunkCodepoint, 0, 3, 2},
    {u"abc", kKrChunkCodeunit, 1, 9, 2},
    {u"", kKrChunkToken, 0, 0, 0},
    {u"-- a comment\n  /* and another */", kKrChunkToken, 0, 32, 0},
    {u"put 1 into x; put 2 into y", kKrChunkToken, 0, 26, 8},
    {u"a b \"c d", kKrChunkToken, 0, 8, 2},
    {u"put x into y", kKrChunkToken, 4, 8, 3},
};

TEST_F(ChunkExtentsTest, CountChunksInRange) {
  for (const CountCase &entry : kCounts) {
    SCOPED_TRACE(Ascii(entry.text) + " type " + std::to_string(entry.type));
    KrAutoValue<__KrString> text(MakeText(entry.text));
    uint32_t count = 99;
    EXPECT_TRUE(
        KrStringsCountChunksInRange(m_context, entry.type, text.get(), {entry.offset, entry.length}, count));
    EXPECT_EQ(count, entry.count);
    KrStringsChunkCountRequest request = {&m_context, text.get(), entry.type};
    const KrRange range = {entry.offset, entry.length};
    EXPECT_EQ(KrStringsChunkCountCallback(&request, &range), entry.count);
  }
}

// The chunks a token iterator walks, as start and length.
std::vector<KrRange> Walk(KrExecContext &context, KrTextChunkIterator *iterator) {
  std::vector<KrRange> chunks;
  EXPECT_NE(iterator, nullptr);
  if (iterator == nullptr) return chunks;
  while (context.stepTextChunkIterator(*iterator)) chunks.push_back(iterator->getChunk());
  delete iterator;
  return chunks;
}

TEST_F(ChunkExtentsTest, TokenIterator) {
  KrAutoValue<__KrString> text(MakeText(u"say \"a b\" now; x"));
  const std::vector<KrRange> whole = Walk(m_context, m_context.createTextChunkIterator(text.get(), kKrChunkToken));
  ASSERT_EQ(whole.size(), 4u);
  EXPECT_EQ(whole[1].offset, 5u);
  EXPECT_EQ(whole[1].length, 3u);
  EXPECT_EQ(whole[3].offset, 15u);
  // Over a range the offsets are into the range's own text.
  const std::vector<KrRange> part =
      Walk(m_context, m_context.createTextChunkIteratorInRange(text.get(), {10, 6}, kKrChunkToken));
  ASSERT_EQ(part.size(), 2u);
  EXPECT_EQ(part[0].offset, 0u);
  EXPECT_EQ(part[0].length, 3u);
  EXPECT_EQ(part[1].offset, 5u);
  KrTextChunkIterator *iterator = m_context.createTextChunkIteratorInRange(text.get(), {10, 6}, kKrChunkToken);
  ASSERT_NE(iterator, nullptr);
  KrAutoValue<__KrString> needle(KrTestString("X"));
  EXPECT_EQ(iterator->chunkOffset(needle.get(), 0, nullptr, true), 2u);
  delete iterator;
  // Unterminated: the string and what follows it are no tokens.
  KrAutoValue<__KrString> open(MakeText(u"a \"b c\nd"));
  EXPECT_EQ(Walk(m_context, m_context.createTextChunkIterator(open.get(), kKrChunkToken)).size(), 1u);
  EXPECT_EQ(KrParseErrors->getCount(), 0);
}

// A change of delimiter or options between steps counts from the next one.
TEST_F(ChunkExtentsTest, StepFollowsTheContext) {
  KrAutoValue<__KrString> text(MakeText(u"a,b;c;d"));
  KrTextChunkIterator *iterator = m_context.createTextChunkIterator(text.get(), kKrChunkItem);
  ASSERT_NE(iterator, nullptr);
  ASSERT_TRUE(m_context.stepTextChunkIterator(*iterator));
  EXPECT_EQ(iterator->getChunk().length, 1u);
  KrAutoValue<__KrString> semicolon(KrTestString(";"));
  m_context.setItemDelimiter(semicolon.get());
  m_context.setStringOptions(kKrStringOptionCompareExact);
  ASSERT_TRUE(m_context.stepTextChunkIterator(*iterator));
  EXPECT_EQ(iterator->getChunk().offset, 2u);
  EXPECT_EQ(iterator->getChunk().length, 1u);
  EXPECT_EQ(iterator->getOptions(), kKrStringOptionCompareExact);
  delete iterator;
}

// Chunk boundaries as ICU's own iterators give them for the same text.
std::vector<uint32_t> IcuBoundaries(icu::BreakIterator *breaks, const std::u16string &text) {
  icu::UnicodeString icu_text(false, text.data(), int32_t(text.size()));
  breaks->setText(icu_text);
  std::vector<uint32_t> boundaries;
  for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
    boundaries.push_back(uint32_t(at));
  return boundaries;
}

TEST_F(ChunkExtentsTest, CharsAndSentencesAsIcuBreaksThem) {
  // The pairwise rule keeps CR and LF apart and knows no conjuncts, so the
  // text has neither.
  const std::u16string chars = u"ae\u0301\U0001F1EB\U0001F1F7g\u1100\u1161\u11A8\u0915\u093Fz\U0001F600";
  const std::u16string sentences = u"Mr. Smith went home. Did he? Yes! He did.\nNew line";
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> char_breaks(icu::BreakIterator::createCharacterInstance("en_US", status));
  std::unique_ptr<icu::BreakIterator> sentence_breaks(icu::BreakIterator::createSentenceInstance("en_US", status));
  ASSERT_TRUE(U_SUCCESS(status));
  struct Case {
    const std::u16string *text;
    KrChunkType type;
    icu::BreakIterator *breaks;
  };
  const Case cases[] = {{&chars, kKrChunkChar, char_breaks.get()}, {&sentences, kKrChunkSentence, sentence_breaks.get()}};
  for (const Case &entry : cases) {
    SCOPED_TRACE(entry.type);
    const std::vector<uint32_t> boundaries = IcuBoundaries(entry.breaks, *entry.text);
    KrAutoValue<__KrString> text(MakeText(*entry.text));
    uint32_t count;
    ASSERT_TRUE(KrStringsCountChunks(m_context, entry.type, text.get(), count));
    ASSERT_EQ(count + 1, boundaries.size());
    for (uint32_t i = 0; i < count; ++i) {
      MarkWhole(m_mark, *entry.text);
      KrStringsMarkTextChunkByRange(m_context, entry.type, int32_t(i + 1), int32_t(i + 1), false, false, false,
                                    m_mark);
      EXPECT_EQ(m_mark.start, boundaries[i]) << i;
      EXPECT_EQ(m_mark.finish, boundaries[i + 1]) << i;
    }
  }
}

// True words are ICU's word segments that hold a letter or a digit.
TEST_F(ChunkExtentsTest, TrueWordsAsIcuBreaksThem) {
  const std::u16string text = u"it's a dog-eat-dog world, 42 times; \u00E9t\u00E9!";
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createWordInstance("en_US", status));
  ASSERT_TRUE(U_SUCCESS(status));
  const std::vector<uint32_t> boundaries = IcuBoundaries(breaks.get(), text);
  std::vector<KrRange> words;
  for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
    bool letters = false;
    for (uint32_t at = boundaries[i]; at < boundaries[i + 1]; ++at)
      letters = letters || u_isalpha(text[at]) || u_isdigit(text[at]);
    if (letters) words.push_back({boundaries[i], boundaries[i + 1] - boundaries[i]});
  }
  ASSERT_EQ(words.size(), 9u);
  for (size_t i = 0; i < words.size(); ++i) {
    MarkWhole(m_mark, text);
    KrStringsMarkTextChunkByRange(m_context, kKrChunkTrueWord, int32_t(i + 1), int32_t(i + 1), false, false, false,
                                  m_mark);
    EXPECT_EQ(m_mark.start, words[i].offset) << i;
    EXPECT_EQ(m_mark.finish, words[i].offset + words[i].length) << i;
  }
}

}  // namespace
