// Filter chains walked over texts with combining marks, surrogate pairs and
// the awkward case foldings, forwards and backwards, against ICU's own simple
// case folding and NFC of the same texts.
#include "foundation/text-filter.h"

#include <gtest/gtest.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/icu-reference.h"

namespace {

using Codepoints = std::vector<uint32_t>;

struct Deleter {
  void operator()(KrTextFilter *filter) const { delete filter; }
};
using Chain = std::unique_ptr<KrTextFilter, Deleter>;

Chain MakeChain(const void *text, uint32_t count, KrStringEncoding encoding, uint32_t options, bool reverse) {
  KrTextFilter *filter = nullptr;
  EXPECT_TRUE(KrTextFilterCreate(text, count, encoding, static_cast<KrStringOptions>(options), reverse, filter));
  return Chain(filter);
}

Chain MakeChain(const std::u16string &text, uint32_t options, bool reverse) {
  return MakeChain(text.data(), static_cast<uint32_t>(text.size()), kKrStringEncodingUTF16, options, reverse);
}
// A chain reads the text in place, so the text must outlive it.
Chain MakeChain(std::u16string &&text, uint32_t options, bool reverse) = delete;

// What a chain yields, and after a mark at each code point its marked length
// less one.
struct Walk {
  Codepoints codepoints;
  std::vector<uint32_t> offsets;
};

Walk WalkChain(KrTextFilter *chain) {
  Walk walk;
  for (bool more = chain->hasData(); more; more = chain->advanceCursor()) {
    walk.codepoints.push_back(chain->getNextCodepoint());
    chain->markText();
    walk.offsets.push_back(chain->getMarkedLength() - 1);
  }
  return walk;
}

Codepoints CodepointsOf(const std::u16string &text) {
  Codepoints codepoints;
  for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
    UChar32 c;
    U16_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    codepoints.push_back(static_cast<uint32_t>(c));
  }
  return codepoints;
}

// ICU's answer for the options: each code point simply case-folded when
// caseless, then the whole text in NFC when non-literal.
Codepoints IcuExpected(const std::u16string &text, uint32_t options) {
  const std::u16string folded = (options & 2) != 0 ? KrTestIcuFold(text) : text;
  return CodepointsOf((options & 1) != 0 ? KrTestIcuNfc(folded) : folded);
}

std::u16string Repeated(const std::u16string &text, size_t times) {
  std::u16string result;
  for (size_t i = 0; i < times; ++i) result += text;
  return result;
}

const std::u16string kTexts[] = {
    u"",
    u"plain ascii",
    u"Cafe\u0301 cafe\u0301 Caf\u00E9",             // decomposed and composed e acute
    u"A\u030A\u212B\u00C5",                         // A ring, the angstrom sign, the composed A ring
    u"a\u0301\u0302 o\u0323\u0302 \u1EDB",          // two marks, marks out of canonical order
    u"Stra\u00DFe STRASSE \u1E9E",                  // sharp s, capital sharp s
    u"\u03A3\u03BF\u03C6\u03BF\u03C2 \u03C3",       // capital, final and medial sigma
    u"\u0130stanbul I\u0307 \u0131",                 // dotted capital I, I with a dot above, dotless i
    u"\U00010400\U00010428 \U0001F600\u0301",       // Deseret pair and its fold, an emoji with a mark
    u"\U0001D15E\U0001D157\U0001D165",              // musical symbols that decompose and compose to pairs
    u"\u1100\u1161\u11A8 \uAC00\u11A8 \uD55C",      // conjoining jamo and syllables
    u"\u0958\u0915\u093C \u212A \u2126",            // composition exclusions and singletons
    u"\u0301leading mark, x\u0308\u0308\u0308",     // a mark with no base, a run of marks
    u"lone \xD800 high, lone \xDC00 low, \xDC00\xD800 swapped",
    u"tab\tnew\nline\u00A0nbsp\u3000ideographic",
    // Runs of marks longer than a cluster's buffer, of single units and of pairs.
    u"a" + std::u16string(300, u'\u0301') + u"b",
    u"y" + Repeated(u"\U0001D165", 200) + u"z",
};

class TextFilterTest : public KrFoundationTest {};

class ChainTest : public KrFoundationTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ChainTest, YieldsWhatIcuMakesOfTheText) {
  uint32_t options = GetParam();
  for (const std::u16string &text : kTexts) {
    Codepoints expected = IcuExpected(text, options);
    Chain forward = MakeChain(text, options, false);
    EXPECT_EQ(WalkChain(forward.get()).codepoints, expected) << "options " << options;
    std::reverse(expected.begin(), expected.end());
    Chain reverse = MakeChain(text, options, true);
    EXPECT_EQ(WalkChain(reverse.get()).codepoints, expected) << "options " << options << ", reversed";
  }
}

// A further read past the end makes a normalising chain account for its last
// cluster: the marked length is then the whole text, whatever the options.
TEST_P(ChainTest, MarkPastTheEndCoversTheText) {
  for (const std::u16string &text : kTexts) {
    for (bool reverse : {false, true}) {
      Chain chain = MakeChain(text, GetParam(), reverse);
      WalkChain(chain.get());
      EXPECT_FALSE(chain->hasData());
      chain->getNextCodepoint();
      chain->markText();
      EXPECT_EQ(chain->getMarkedLength() - 1, text.size());
    }
  }
}

std::string OptionsName(const ::testing::TestParamInfo<uint32_t> &info) {
  static const char *const kNames[] = {"Exact", "Nonliteral", "Caseless", "CaselessNonliteral"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Options, ChainTest, ::testing::Values(0u, 1u, 2u, 3u), OptionsName);

TEST_F(TextFilterTest, ReadersStepOverPairsWhole) {
  const std::u16string text = u"\xD800\xDC00";
  for (bool reverse : {false, true}) {
    Walk walk = WalkChain(MakeChain(text, 0, reverse).get());
    EXPECT_EQ(walk.codepoints, Codepoints{0x10000});
    EXPECT_EQ(walk.offsets, std::vector<uint32_t>{0});
  }
}

// Offsets are counted from the start of the text in the reading direction;
// a normaliser's are those of the source at each cluster's start.
TEST_F(TextFilterTest, MarksGiveUnitOffsets) {
  struct Case {
    std::u16string text;
    uint32_t options;
    bool reverse;
    Codepoints codepoints;
    std::vector<uint32_t> offsets;
  };
  const Case kCases[] = {
      {u"e\u0301x", 3, false, {0xE9, 'x'}, {0, 2}},
      {u"e\u0301x", 3, true, {'x', 0xE9}, {0, 1}},
      {u"e\u0301x", 0, false, {'e', 0x301, 'x'}, {0, 1, 2}},
      {u"e\u0301x", 0, true, {'x', 0x301, 'e'}, {0, 1, 2}},
      {u"a\U00010400b", 2, false, {'a', 0x10428, 'b'}, {0, 1, 3}},
      {u"a\U00010400b", 2, true, {'b', 0x10428, 'a'}, {0, 1, 3}},
      {u"A\u030A\U00010400\u0301Z", 3, false, {0xE5, 0x10428, 0x301, 'z'}, {0, 2, 4, 5}},
      {u"A\u030A\U00010400\u0301Z", 3, true, {'z', 0x301, 0x10428, 0xE5}, {0, 1, 2, 4}},
  };
  for (const Case &c : kCases) {
    Walk walk = WalkChain(MakeChain(c.text, c.options, c.reverse).get());
    EXPECT_EQ(walk.codepoints, c.codepoints);
    EXPECT_EQ(walk.offsets, c.offsets);
  }
}

TEST_F(TextFilterTest, ReadingTwiceDoesNotMove) {
  const std::u16string text = u"a\u0301\u0302b";
  Chain chain = MakeChain(text, 1, false);
  EXPECT_EQ(chain->getNextCodepoint(), 0xE1u);
  chain->advanceCursor();
  EXPECT_EQ(chain->getNextCodepoint(), 0x302u);
  EXPECT_EQ(chain->getNextCodepoint(), 0x302u);
  chain->markText();
  EXPECT_EQ(chain->getMarkedLength() - 1, 1u);
  chain->advanceCursor();
  EXPECT_EQ(chain->getNextCodepoint(), uint32_t{'b'});
}

TEST_F(TextFilterTest, PastTheEndReadersAnswerTheirFiller) {
  const std::u16string empty;
  Chain utf16 = MakeChain(empty, 0, false);
  EXPECT_FALSE(utf16->hasData());
  EXPECT_EQ(utf16->getNextCodepoint(), 0xFFFFu);
  Chain native = MakeChain("", 0, kKrStringEncodingNative, 2, false);
  EXPECT_FALSE(native->hasData());
  EXPECT_EQ(native->getNextCodepoint(), 0u);
  EXPECT_EQ(native->getMarkedLength(), 0u);
}

// Native text goes through the code page and, caseless, the simple folding;
// it is never normalised, having no combining marks.
TEST_F(TextFilterTest, NativeChainsMapAndFold) {
  struct Case {
    const char *text;
    uint32_t options;
    bool reverse;
    Codepoints codepoints;
  };
  const Case kCases[] = {
      {"ABC", 2, false, {'a', 'b', 'c'}},
      {"ABC", 3, true, {'c', 'b', 'a'}},
      {"ABC", 1, false, {'A', 'B', 'C'}},
      {"\x80\x8A\x9F\xDF\xB5", 0, false, {0x20AC, 0x160, 0x178, 0xDF, 0xB5}},
      {"\x80\x8A\x9F\xDF\xB5", 2, false, {0x20AC, 0x161, 0xFF, 0xDF, 0x3BC}},
      {"\x81\xC9", 2, true, {0xE9, 0x81}},
  };
  for (const Case &c : kCases) {
    Chain chain =
        MakeChain(c.text, static_cast<uint32_t>(strlen(c.text)), kKrStringEncodingNative, c.options, c.reverse);
    Walk walk = WalkChain(chain.get());
    EXPECT_EQ(walk.codepoints, c.codepoints) << c.text;
    std::vector<uint32_t> offsets(c.codepoints.size());
    for (uint32_t i = 0; i < offsets.size(); ++i) offsets[i] = i;
    EXPECT_EQ(walk.offsets, offsets);
  }
}

TEST_F(TextFilterTest, StringChainsReadEitherStorage) {
  __KrString *native = KrTestString("Hello");
  const char16_t kUnits[] = u"He\u0301\u03A3";
  __KrString *wide = nullptr;
  ASSERT_TRUE(KrStringCreateWithChars(kUnits, 4, wide));
  ASSERT_TRUE(KrStringIsNative(native));
  ASSERT_FALSE(KrStringIsNative(wide));
  KrTextFilter *filter = nullptr;
  ASSERT_TRUE(KrTextFilterCreateForString(native, kKrStringOptionCompareCaselessNonliteral, filter));
  EXPECT_EQ(WalkChain(filter).codepoints, (Codepoints{'h', 'e', 'l', 'l', 'o'}));
  delete filter;
  ASSERT_TRUE(KrTextFilterCreateForString(wide, kKrStringOptionCompareCaselessNonliteral, filter));
  EXPECT_EQ(WalkChain(filter).codepoints, (Codepoints{'h', 0xE9, 0x3C3}));
  delete filter;
  ASSERT_TRUE(KrTextFilterCreateForString(kKrEmptyString, kKrStringOptionCompareCaseless, filter));
  EXPECT_FALSE(filter->hasData());
  delete filter;
  KrValueRelease(native);
  KrValueRelease(wide);
}

// A mutable string shares its content until it is read; the chain reads
// the storage as it is then.
TEST_F(TextFilterTest, StringChainsReadMutableCopies) {
  __KrString *text = KrTestString("Cafe");
  __KrString *copy = nullptr;
  ASSERT_TRUE(KrStringMutableCopy(text, copy));
  ASSERT_TRUE(KrStringAppendChars(copy, u"\u0301", 1));
  KrTextFilter *filter = nullptr;
  ASSERT_TRUE(KrTextFilterCreateForString(copy, kKrStringOptionCompareCaselessNonliteral, filter));
  EXPECT_EQ(WalkChain(filter).codepoints, (Codepoints{'c', 'a', 'f', 0xE9}));
  delete filter;
  __KrString *empty = nullptr;
  ASSERT_TRUE(KrStringMutableCopy(kKrEmptyString, empty));
  ASSERT_TRUE(KrTextFilterCreateForString(empty, kKrStringOptionCompareExact, filter));
  EXPECT_FALSE(filter->hasData());
  delete filter;
  KrValueRelease(empty);
  KrValueRelease(copy);
  KrValueRelease(text);
}

TEST_F(TextFilterTest, DataChainsCountUnitsOfUtf16) {
  const char16_t kUnits[] = u"E\u0301\U00010400";
  __KrData *data = nullptr;
  // An odd trailing byte is no unit.
  ASSERT_TRUE(KrDataCreateWithBytes(kUnits, 2 * 4 + 1, data));
  KrTextFilter *filter = nullptr;
  ASSERT_TRUE(KrTextFilterCreateForData(data, kKrStringEncodingUTF16, kKrStringOptionCompareCaselessNonliteral, filter));
  EXPECT_EQ(WalkChain(filter).codepoints, (Codepoints{0xE9, 0x10428}));
  delete filter;
  ASSERT_TRUE(KrTextFilterCreateForData(data, kKrStringEncodingNative, kKrStringOptionCompareExact, filter));
  EXPECT_EQ(WalkChain(filter).codepoints.size(), 9u);
  delete filter;
  KrValueRelease(data);
}

// Chains built by hand: readers take no source, and deleting any link,
// the reader at the bottom included, deletes the whole chain.
TEST_F(TextFilterTest, HandBuiltChainsDeleteWhole) {
  const char16_t kUnits[] = u"A\u030A";
  KrTextFilter *reader = new (std::nothrow) KrUtf16Reader(kUnits, 2, false);
  KrTextFilter *fold = new (std::nothrow) KrCaseFoldFilter();
  KrTextFilter *normalize = new (std::nothrow) KrNormalizeFilter(false);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(fold, nullptr);
  ASSERT_NE(normalize, nullptr);
  EXPECT_FALSE(reader->placeAfter(fold));
  EXPECT_TRUE(fold->placeAfter(reader));
  normalize->placeAfter(fold);
  EXPECT_EQ(WalkChain(normalize).codepoints, Codepoints{0xE5});
  delete reader;
}

}  // namespace
