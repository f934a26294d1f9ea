// The strings domain's containment tests, offsets, replacing and splitting
// over small texts, with the context's comparison options and delimiters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/exec/strings-search.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/keyword-table.h"
#include "foundation/tests/capped-memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Runs the strings domain's operations over tables of small cases and compares each answer with
// the one written in its row. The fixture turns C strings into string and data values that the
// caller owns and hands to a KrAutoValue. In the loops that evaluate text, each row gets a context
// of its own, so options set for one row cannot reach the next. Boolean outputs start as the
// opposite of the expected answer, so an operation that returns true without writing its output
// still fails the row.
class StringsSearchTest : public KrFoundationTest {
 protected:
  // A string from UTF-8 text.
  static __KrString *Text(const char *utf8) {
    __KrString *string = nullptr;
    // The length comes from strlen, so a case's text ends at its first NUL. EXPECT is used because
    // gtest's ASSERT macros return without a value and cannot stand in a function that returns
    // one.
    EXPECT_TRUE(KrStringCreateWithBytes(utf8, uint32_t(strlen(utf8)), kKrStringEncodingUTF8, false, string));
    return string;
  }
  static __KrData *Bytes(const char *bytes) {
    __KrData *data = nullptr;
    EXPECT_TRUE(KrDataCreateWithBytes(bytes, uint32_t(strlen(bytes)), data));
    return data;
  }
};

// A join that cannot be made abandons what runs, and only then.
TEST_F(StringsSearchTest, AJoinOutOfMemoryAbandonsTheOperation) {
  // 64 MiB of text, made before the cap applies because it is itself larger than the 32 MiB
  // allowed. Joining it to itself with a comma gives 134,217,729 characters, at least 128 MiB, so
  // the allocation has to fail under the cap.
  const std::string half(64u << 20, 'a');
  KrAutoValue<__KrString> big;
  ASSERT_TRUE(KrStringCreateWithNativeChars(half.data(), uint32_t(half.size()), big.out()));
  // 0: failed and abandoned; 1: made; 2: failed otherwise.
  const int outcome = KrTestRunWithCappedMemory(uint64_t{32} << 20, [&] {
    KrExecContext context(nullptr, nullptr, nullptr);
    __KrString *joined = nullptr;
    // The flag is a global, so it is cleared first; a nonzero value afterwards then comes from the
    // join.
    KrAbortRequested = 0;
    if (KrStringsEvalConcatenateWithComma(context, big.get(), big.get(), joined) || joined != nullptr) return 1;
    // Abandoning means all three together: the context holds an error, an abort is requested, and
    // no foundation error is left pending.
    return context.hasError() && KrAbortRequested != 0 && !KrErrorIsPending() ? 0 : 2;
  });
  EXPECT_EQ(outcome, 0);

  // The same operations on small values, outside the cap, must succeed and leave the abort flag
  // alone.
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> joined;
  EXPECT_TRUE(KrStringsEvalConcatenateWithSpace(context, KrSTR("a"), KrSTR("b"), joined.out()));
  EXPECT_EQ(KrTestText(joined.get()), "a b");
  KrAutoValue<__KrData> bytes;
  KrAutoValue<__KrData> left(Bytes("ab"));
  KrAutoValue<__KrData> right(Bytes("cd"));
  EXPECT_TRUE(KrStringsEvalConcatenateData(context, left.get(), right.get(), bytes.out()));
  EXPECT_EQ(KrDataGetLength(bytes.get()), 4u);
  // Outcome 0 needs the flag nonzero inside the capped run and this test does not clear it
  // afterwards, so the check also relies on that change not reaching this point.
  EXPECT_EQ(KrAbortRequested, 0u);
}

// U+0301 combines with the letter before it: "e" alone is half a cluster.
constexpr const char *kAcute = "e\xCC\x81";

// A match counts only if both its ends fall on cluster boundaries. In "xe" plus U+0301 the
// clusters are "x" and the accented "e", so a search for plain "e" would end inside the second one
// and is refused.
TEST_F(StringsSearchTest, TextTestsMatchOnlyWholeClusters) {
  using Eval = bool (*)(KrExecContext &, __KrString *, __KrString *, bool &);
  struct Case {
    Eval eval;
    std::string text;
    const char *part;
    KrStringOptions options;
    bool result;
  };
  const KrStringOptions kDefault = kKrStringOptionCompareCaselessNonliteral;
  // An empty part is never contained. CR LF is one cluster, so "\r" alone is not found in
  // "a\r\nb". The accent alone fails as an ending because the match would start inside a cluster,
  // just as "e" fails as a beginning because it would end inside one.
  const Case kCases[] = {
      {KrStringsEvalContains, "hello", "ELL", kDefault, true},
      {KrStringsEvalContains, "hello", "ELL", kKrStringOptionCompareExact, false},
      {KrStringsEvalContains, "hello", "", kDefault, false},
      {KrStringsEvalContains, std::string("x") + kAcute, "e", kDefault, false},
      {KrStringsEvalContains, std::string("x") + kAcute, kAcute, kDefault, true},
      {KrStringsEvalContains, "a\r\nb", "\r", kDefault, false},
      {KrStringsEvalDoesNotContain, std::string("x") + kAcute, "e", kDefault, true},
      {KrStringsEvalDoesNotContain, "hello", "ell", kDefault, false},
      {KrStringsEvalBeginsWith, "Hello", "he", kDefault, true},
      {KrStringsEvalBeginsWith, kAcute, "e", kDefault, false},
      {KrStringsEvalEndsWith, "hello", "LO", kDefault, true},
      {KrStringsEvalEndsWith, std::string("x") + kAcute, "\xCC\x81", kDefault, false},
      {KrStringsEvalEndsWith, "hello", "he", kDefault, false},
  };
  for (const Case &test : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setStringOptions(test.options);
    KrAutoValue<__KrString> text(Text(test.text.c_str()));
    KrAutoValue<__KrString> part(Text(test.part));
    bool result = !test.result;
    EXPECT_TRUE(test.eval(context, text.get(), part.get(), result));
    EXPECT_EQ(result, test.result) << test.text << " / " << test.part;
    EXPECT_FALSE(context.hasError());
  }
}

TEST_F(StringsSearchTest, ChunkBytesAndAsciiTests) {
  struct ChunkCase {
    uint32_t chunk_type;
    const char *value;
    const char *text;
    bool among;
  };
  // The value must equal a whole chunk: "th" is only part of the word "this", and "a,b" spans two
  // items. An empty value is not among the items of "a,,c", even though the second item is empty.
  const ChunkCase kChunkCases[] = {
      {kKrChunkItem, "b", "a,b,c", true},   {kKrChunkItem, "B", "a,b,c", true}, {kKrChunkItem, "", "a,,c", false},
      {kKrChunkItem, "a,b", "a,b,c", false}, {kKrChunkLine, "y", "x\ny", true}, {kKrChunkWord, "is", "this is it", true},
      {kKrChunkWord, "th", "this is it", false},
  };
  for (const ChunkCase &test : kChunkCases) {
    // No comparison options are set here, so the row that finds "B" in "a,b,c" shows that a new
    // context compares without regard to case.
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> value(Text(test.value));
    KrAutoValue<__KrString> text(Text(test.text));
    bool among = !test.among;
    bool not_among = test.among;
    EXPECT_TRUE(KrStringsEvalIsAmongTheChunksOf(context, test.chunk_type, value.get(), text.get(), among));
    EXPECT_TRUE(KrStringsEvalIsNotAmongTheChunksOf(context, test.chunk_type, value.get(), text.get(), not_among));
    EXPECT_EQ(among, test.among) << test.value << " in " << test.text;
    EXPECT_EQ(not_among, !test.among) << test.value << " in " << test.text;
  }

  struct BytesCase {
    const char *needle;
    const char *data;
    bool among;
  };
  // An empty needle is not among the bytes, and a needle longer than the data gives false, not an
  // error.
  const BytesCase kBytesCases[] = {{"bc", "abcd", true}, {"", "abcd", false}, {"x", "abcd", false}, {"abcde", "abcd", false}};
  for (const BytesCase &test : kBytesCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrData> needle(Bytes(test.needle));
    KrAutoValue<__KrData> data(Bytes(test.data));
    bool among = !test.among;
    bool not_among = test.among;
    EXPECT_TRUE(KrStringsEvalIsAmongTheBytesOf(context, needle.get(), data.get(), among));
    EXPECT_TRUE(KrStringsEvalIsNotAmongTheBytesOf(context, needle.get(), data.get(), not_among));
    EXPECT_EQ(among, test.among) << test.needle;
    EXPECT_EQ(not_among, !test.among) << test.needle;
  }

  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  KrAutoValue<__KrString> ascii(Text("plain text 123"));
  KrAutoValue<__KrString> empty(Text(""));
  KrAutoValue<__KrString> accented(Text("caf\xC3\xA9"));
  // The rows borrow their pointers from the KrAutoValues above, which must outlive the table.
  struct AsciiCase {
    __KrValue *value;
    bool ascii;
  };
  // Empty text does not count as ASCII, U+00E9 lies above 127, and an array is not a string. Each
  // of these is a plain false with no error in the context.
  const AsciiCase kAsciiCases[] = {
      {ascii.get(), true}, {empty.get(), false}, {accented.get(), false}, {array.get(), false}};
  for (const AsciiCase &test : kAsciiCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    bool result = !test.ascii;
    bool negated = test.ascii;
    EXPECT_TRUE(KrStringsEvalIsAsciiString(context, test.value, result));
    EXPECT_TRUE(KrStringsEvalIsNotAsciiString(context, test.value, negated));
    EXPECT_EQ(result, test.ascii);
    EXPECT_EQ(negated, !test.ascii);
    EXPECT_FALSE(context.hasError());
  }
}

// Offsets are one-based and restart after the skipped units, with 0 for not found. For "c" in
// "abcabc", a skip of 3 leaves "abc" and gives 3; a skip of 4 leaves "bc" and gives 2. A skip past
// the end gives 0.
TEST_F(StringsSearchTest, OffsetsCountFromTheFirstUnitAfterTheSkip) {
  enum Kind { kChars, kBytes, kLines, kItems, kWords };
  struct Case {
    Kind kind;
    const char *needle;
    std::string haystack;
    uint32_t skip;
    bool whole_matches;
    uint32_t offset;
  };
  // Characters are counted as clusters: two accented letters and "x" with a skip of 1 leave one
  // letter before the "x", hence 2. Without whole matches, a line, item or word needs only to
  // contain the needle, so "is" is found in "this" at word 1; with them it is found at word 2. An
  // empty needle gives 0.
  const Case kCases[] = {
      {kChars, "c", "abcabc", 0, false, 3},
      {kChars, "c", "abcabc", 3, false, 3},
      {kChars, "C", "abcabc", 4, false, 2},
      {kChars, "x", "abc", 0, false, 0},
      {kChars, "", "abc", 0, false, 0},
      {kChars, "c", "abc", 9, false, 0},
      {kChars, "x", std::string(kAcute) + kAcute + "x", 1, false, 2},
      {kBytes, "c", "abcabc", 0, false, 3},
      {kBytes, "c", "abcabc", 3, false, 3},
      {kBytes, "", "abc", 0, false, 0},
      {kBytes, "abcd", "abc", 0, false, 0},
      {kBytes, "a", "abc", 5, false, 0},
      {kLines, "ab", "abc\nab\nx", 0, false, 1},
      {kLines, "ab", "abc\nab\nx", 0, true, 2},
      {kLines, "ab", "abc\nab\nx", 1, true, 1},
      {kLines, "x", "abc\nab\nx", 0, true, 3},
      {kLines, "ab", "abc\nxab", 0, true, 0},
      {kItems, "b", "a,b,c", 0, false, 2},
      {kItems, "b", "a,b,c", 1, false, 1},
      {kItems, "b", "a,b,c", 2, false, 0},
      {kItems, "ab", "xab,zab,ab", 0, true, 3},
      {kItems, "", "a,b", 0, false, 0},
      {kWords, "is", "this is it", 0, false, 1},
      {kWords, "is", "this is it", 0, true, 2},
      {kWords, "is", "this is it", 1, false, 1},
  };
  for (const Case &test : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setOption(kKrExecOptionWholeMatches, test.whole_matches);
    // No row expects 12345, so an operation that does not write its output is caught.
    uint32_t offset = 12345;
    KrAutoValue<__KrData> needle_bytes(Bytes(test.needle));
    KrAutoValue<__KrData> haystack_bytes(Bytes(test.haystack.c_str()));
    KrAutoValue<__KrString> needle(Text(test.needle));
    KrAutoValue<__KrString> haystack(Text(test.haystack.c_str()));
    // Stays false if a kind has no case in the switch, which then fails the check below.
    bool done = false;
    switch (test.kind) {
      case kChars: done = KrStringsEvalOffset(context, *needle, *haystack, test.skip, offset); break;
      case kBytes: done = KrStringsEvalByteOffset(context, *needle_bytes, *haystack_bytes, test.skip, offset); break;
      case kLines: done = KrStringsEvalLineOffset(context, *needle, *haystack, test.skip, offset); break;
      case kItems: done = KrStringsEvalItemOffset(context, *needle, *haystack, test.skip, offset); break;
      case kWords: done = KrStringsEvalChunkOffset(context, *needle, *haystack, test.skip, kKrChunkWord, offset); break;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(offset, test.offset) << test.kind << ": " << test.needle << " in " << test.haystack << " after "
                                   << test.skip;
    EXPECT_FALSE(context.hasError());
  }
}

TEST_F(StringsSearchTest, ReplaceChangesEveryOccurrenceInPlace) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> text;
  // Replacing edits the string it is given, so the constant is first copied into a mutable one.
  ASSERT_TRUE(KrStringMutableCopy(KrSTR("aXbxc-x"), text.out()));
  EXPECT_TRUE(KrStringsExecReplace(context, KrSTR("x"), KrSTR("+"), text.get()));
  EXPECT_EQ(KrTestText(text.get()), "a+b+c-+");
  // The first replacement ran with the new context's caseless comparison and so took "X" as well
  // as "x". From here matching is exact, and an empty replacement deletes: "a+b+c-+" loses its
  // "+b" and becomes "a+c-+".
  context.setStringOptions(kKrStringOptionCompareExact);
  EXPECT_TRUE(KrStringsExecReplace(context, KrSTR("+b"), KrSTR(""), text.get()));
  EXPECT_EQ(KrTestText(text.get()), "a+c-+");
  EXPECT_FALSE(context.hasError());
}

// The pieces are those of python3's str.split with the same delimiter.
TEST_F(StringsSearchTest, SplitGivesOneMorePieceThanDelimiters) {
  struct Case {
    const char *text;
    const char *delimiter;
    std::vector<const char *> pieces;
  };
  // Delimiters are taken from the left without overlap, so "a:::b" splits after the second colon
  // and leaves ":b". Adjacent, leading and trailing delimiters give empty pieces, and empty text
  // gives one empty piece. Matching is exact: "A,a" splits only at the small "a".
  const Case kCases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},   {"a,b,", ",", {"a", "b", ""}}, {"", ",", {""}},
      {",", ",", {"", ""}},              {"abc", ",", {"abc"}},         {"a::b::::c", "::", {"a", "b", "", "c"}},
      {"a:::b", "::", {"a", ":b"}},      {"A,a", "a", {"A,", ""}},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text(Text(test.text));
    KrAutoValue<__KrString> delimiter(Text(test.delimiter));
    KrAutoValue<__KrArray> pieces;
    // One-character delimiters go through the character version and longer ones through the string
    // version. strlen counts bytes and the cast takes a single byte, so a one-character delimiter
    // in the table has to be ASCII.
    if (strlen(test.delimiter) == 1)
      ASSERT_TRUE(KrStringsSplitByChar(text.get(), char16_t(test.delimiter[0]), pieces.out()));
    else
      ASSERT_TRUE(KrStringsSplitByString(text.get(), delimiter.get(), pieces.out()));
    // Stops here on a wrong count, since the loop below takes its range from the expected pieces.
    ASSERT_EQ(KrArrayGetCount(pieces.get()), test.pieces.size()) << test.text;
    for (size_t index = 0; index < test.pieces.size(); ++index) {
      __KrValue *piece = nullptr;
      // Array indexes are one-based here, while the vector's start at 0.
      ASSERT_TRUE(KrArrayFetchValueAtIndex(pieces.get(), int32_t(index + 1), piece)) << test.text;
      EXPECT_EQ(KrTestText(static_cast<__KrString *>(piece)), test.pieces[index]) << test.text << " " << index;
    }
  }
}

}  // namespace
