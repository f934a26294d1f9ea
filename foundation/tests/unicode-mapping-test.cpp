// Case mapping, folding and normalisation of UTF-16 text against the Unicode
// database's answers, and the buffers and errors the mappings hand back.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/unicode.h"

namespace {

using Mapping = bool (*)(const char *, const char16_t *, uint32_t, char16_t *&, uint32_t &);

// Fits the mappings that take no locale to the Mapping signature by dropping the first argument.
// The function is a template argument rather than a runtime one, so WithoutLocale<KrUnicodeFold>
// is itself a plain function whose address can sit in a table beside KrUnicodeLowercase.
template <bool (*Map)(const char16_t *, uint32_t, char16_t *&, uint32_t &)>
bool WithoutLocale(const char *, const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count) {
  return Map(units, count, r_units, r_count);
}

// Runs a mapping and owns its buffer.
struct Mapped {
  char16_t *units = nullptr;
  uint32_t count = 0;
  bool ok = false;

  // The length is size() in UTF-16 units, so a pair such as U+10400 counts as two and a lone
  // surrogate as one.
  Mapped(Mapping map, const char *locale, const std::u16string &text) {
    ok = map(locale, text.data(), static_cast<uint32_t>(text.size()), units, count);
  }
  // Frees the buffer the mapping handed back. ExpectMapped keeps its Mapped as a local and does
  // not copy it, so the buffer is released once; a copy would hold the same pointer.
  ~Mapped() { KrMemoryDeallocate(units); }
  // Takes the length from count instead of looking for a terminator, so surplus or missing units
  // show up in the comparison. Check ok first, since units may still be null.
  std::u16string Text() const { return std::u16string(units, count); }
};

struct MappingCase {
  const char *name;
  Mapping map;
  // Null has to act like "", the root locale, and a lowercase row checks that. Rows that go
  // through WithoutLocale leave it null because the adapter drops it.
  const char *locale;
  std::u16string text, expected;
};

// Root-locale mappings and the normal forms are python3's str.lower, str.upper,
// str.title and unicodedata.normalize; the locale rules are SpecialCasing.txt's
// (tr, lt) and ICU's (nl, and titles that keep "don't" one word).
const MappingCase kMappingCases[] = {
    {"lower final sigma", KrUnicodeLowercase, "", u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C2"},
    {"lower dotted I", KrUnicodeLowercase, "", u"\u0130", u"i\u0307"},
    {"lower dotted I, Turkish", KrUnicodeLowercase, "tr", u"\u0130I", u"i\u0131"},
    {"lower grave I, Lithuanian", KrUnicodeLowercase, "lt", u"\u00CC", u"i\u0307\u0300"},
    {"lower non-BMP", KrUnicodeLowercase, "en_US", u"A\U00010400", u"a\U00010428"},
    {"lower lone surrogates", KrUnicodeLowercase, "", u"A\xD800" u"B\xDC00", u"a\xD800" u"b\xDC00"},
    {"lower null locale is root", KrUnicodeLowercase, nullptr, u"\u0130I", u"i\u0307i"},
    {"upper sharp s", KrUnicodeUppercase, "", u"Stra\u00DFe", u"STRASSE"},
    {"upper ligature", KrUnicodeUppercase, "", u"\uFB01", u"FI"},
    {"upper n with apostrophe", KrUnicodeUppercase, "", u"\u0149", u"\u02BCN"},
    {"upper iota with dialytika and tonos", KrUnicodeUppercase, "", u"\u0390", u"\u0399\u0308\u0301"},
    {"upper i, Turkish", KrUnicodeUppercase, "tr", u"i", u"\u0130"},
    {"upper combining marks stay", KrUnicodeUppercase, "", u"e\u0301", u"E\u0301"},
    {"title words", KrUnicodeTitlecase, "", u"hello wORLD", u"Hello World"},
    {"title ligature", KrUnicodeTitlecase, "", u"\uFB01sh", u"Fish"},
    {"title digraph", KrUnicodeTitlecase, "", u"\u01C6emal", u"\u01C5emal"},
    {"title apostrophe", KrUnicodeTitlecase, "", u"don't stop", u"Don't Stop"},
    {"title Dutch IJ", KrUnicodeTitlecase, "nl", u"ijssel", u"IJssel"},
    {"title Turkish i", KrUnicodeTitlecase, "tr", u"istanbul", u"\u0130stanbul"},
    {"fold dotted I", WithoutLocale<KrUnicodeFold>, nullptr, u"\u0130", u"i"},
    {"fold sharp s", WithoutLocale<KrUnicodeFold>, nullptr, u"\u00DF", u"\u00DF"},
    {"fold sigma without context", WithoutLocale<KrUnicodeFold>, nullptr, u"\u03A3\u0391\u03A3\u03C2",
     u"\u03C3\u03B1\u03C3\u03C2"},
    {"fold kelvin and digraph", WithoutLocale<KrUnicodeFold>, nullptr, u"\u212A\u01C5", u"k\u01C6"},
    {"fold non-BMP", WithoutLocale<KrUnicodeFold>, nullptr, u"\U00010400x", u"\U00010428x"},
    {"fold lone surrogates", WithoutLocale<KrUnicodeFold>, nullptr, u"\xDC00" u"A\xD800", u"\xDC00" u"a\xD800"},
    {"NFC composes", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, u"e\u0301", u"\u00E9"},
    {"NFC orders marks", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, u"a\u0301\u0323", u"\u1EA1\u0301"},
    {"NFC singleton", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, u"\u212B", u"\u00C5"},
    {"NFC exclusion", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, u"\U0001D15E", u"\U0001D157\U0001D165"},
    {"NFC keeps ligature", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, u"\uFB01", u"\uFB01"},
    {"NFC lone surrogate", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, u"e\xD800\u0301", u"e\xD800\u0301"},
    {"NFD decomposes", WithoutLocale<KrUnicodeNormalizeNFD>, nullptr, u"\u00E9", u"e\u0301"},
    {"NFD Hangul", WithoutLocale<KrUnicodeNormalizeNFD>, nullptr, u"\uD55C", u"\u1112\u1161\u11AB"},
    {"NFD long s", WithoutLocale<KrUnicodeNormalizeNFD>, nullptr, u"\u1E9B\u0323", u"\u017F\u0323\u0307"},
    {"NFKC ligature", WithoutLocale<KrUnicodeNormalizeNFKC>, nullptr, u"\uFB01", u"fi"},
    {"NFKC circled digit", WithoutLocale<KrUnicodeNormalizeNFKC>, nullptr, u"\u2460", u"1"},
    {"NFKC long s", WithoutLocale<KrUnicodeNormalizeNFKC>, nullptr, u"\u1E9B\u0323", u"\u1E69"},
    {"NFKD ligature", WithoutLocale<KrUnicodeNormalizeNFKD>, nullptr, u"\uFB01", u"fi"},
    {"NFKD long s", WithoutLocale<KrUnicodeNormalizeNFKD>, nullptr, u"\u1E9B\u0323", u"s\u0323\u0307"},
};

class UnicodeMappingTest : public KrFoundationTest {};

// ASSERT_TRUE returns from this helper alone, so a failed mapping skips the reads of its buffer
// while the caller's loop goes on to the next row.
void ExpectMapped(const MappingCase &c) {
    Mapped mapped(c.map, c.locale, c.text);
    ASSERT_TRUE(mapped.ok) << c.name;
    EXPECT_EQ(mapped.Text(), c.expected) << c.name;
    // The terminator lies one past the counted text: for "STRASSE" count is 7 and units[7] must be
    // zero.
    EXPECT_EQ(mapped.units[mapped.count], 0) << c.name;
}

TEST_F(UnicodeMappingTest, TextMapsAsTheDatabaseSays) {
  for (const MappingCase &c : kMappingCases) ExpectMapped(c);
}

// Results longer than the first buffer, and one that fills it exactly.
TEST_F(UnicodeMappingTest, ResultsOfAnyLengthComeBackWhole) {
  // Uppercasing doubles 100 sharp s to 200 units, and NFD turns 100 syllables into 300 jamo. NFC
  // of those 300 must give the 100 syllables back, so the same two strings serve both directions.
  std::u16string sharp_s(100, u'\u00DF'), syllables(100, u'\uD55C'), jamo;
  for (int i = 0; i < 100; ++i) jamo += u"\u1112\u1161\u11AB";
  const MappingCase kCases[] = {
      {"upper doubles", KrUnicodeUppercase, "", sharp_s, std::u16string(200, u'S')},
      {"NFD triples", WithoutLocale<KrUnicodeNormalizeNFD>, nullptr, syllables, jamo},
      {"NFC shrinks", WithoutLocale<KrUnicodeNormalizeNFC>, nullptr, jamo, syllables},
      {"exactly the first buffer", KrUnicodeUppercase, "", u"\u00DF\u00DF" u"aa", u"SSSSAA"},
  };
  for (const MappingCase &c : kCases) ExpectMapped(c);
}

// The empty-text and over-long tests loop over this list, so a new mapping gets those checks only
// once it is added here.
const Mapping kAllMappings[] = {
    KrUnicodeLowercase,
    KrUnicodeUppercase,
    KrUnicodeTitlecase,
    WithoutLocale<KrUnicodeFold>,
    WithoutLocale<KrUnicodeNormalizeNFC>,
    WithoutLocale<KrUnicodeNormalizeNFD>,
    WithoutLocale<KrUnicodeNormalizeNFKC>,
    WithoutLocale<KrUnicodeNormalizeNFKD>,
};

TEST_F(UnicodeMappingTest, NoTextGivesAnEmptyTerminatedBuffer) {
  for (Mapping map : kAllMappings) {
    char16_t *units = nullptr;
    // Starts at a wrong value, so a mapping that leaves the count unwritten is caught.
    uint32_t count = 99;
    // Null text is valid when the length is zero. Success must still come with a buffer, because
    // units[0] is read below.
    ASSERT_TRUE(map("", nullptr, 0, units, count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(units[0], 0);
    KrMemoryDeallocate(units);
  }
}

// ICU measures text in int32 units: a longer text is refused before it is read.
TEST_F(UnicodeMappingTest, TextTooLongForIcuFailsWithAnError) {
  // A single unit stands behind a claimed length of 0x80000000, one more than the largest int32,
  // so a mapping that read the text before checking the length would run past it.
  const char16_t unread = u'x';
  for (Mapping map : kAllMappings) {
    char16_t *units = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(map("", &unread, 0x80000000u, units, count));
    // A refusal hands back no buffer, so this loop has nothing to free.
    EXPECT_EQ(units, nullptr);
    __KrError *error;
    // Catching takes the error out of the pending state, which the check after the loop relies on.
    // The pointer has no value until then, hence the ASSERT.
    ASSERT_TRUE(KrErrorCatch(error));
    // The refusal must be told apart from a failed allocation.
    EXPECT_NE(error, kKrOutOfMemoryError);
    KrValueRelease(error);
  }
  // As an int32 this length is -1, which ICU reads as "NUL-terminated", and the single unit has no
  // terminator. The test has to answer false, and it must do so without raising an error.
  EXPECT_FALSE(KrUnicodeIsNormalizedNFC(&unread, 0xFFFFFFFFu));
  EXPECT_FALSE(KrErrorIsPending());
}

using NormalizedTest = bool (*)(const char16_t *, uint32_t);

struct NormalizedCase {
  std::u16string text;
  // Same order as kTests in the test below. The ligature U+FB01 is true, true, false, false,
  // because only the compatibility forms take it apart.
  bool nfc, nfd, nfkc, nfkd;
};

// python3: unicodedata.is_normalized.
const NormalizedCase kNormalizedCases[] = {
    {u"", true, true, true, true},
    {u"abc", true, true, true, true},
    {u"e\u0301", false, true, false, true},
    {u"\u00E9", true, false, true, false},
    {u"\uFB01", true, true, false, false},
    {u"\U0001D15E", false, false, false, false},
    {u"\u1112\u1161\u11AB", false, true, false, true},
    {u"a\xD800", true, true, true, true},
};

TEST_F(UnicodeMappingTest, NormalFormTestsAgreeWithTheDatabase) {
  // The loop uses one index for this array and for expected, so the two must list the forms in the
  // same order.
  const NormalizedTest kTests[] = {KrUnicodeIsNormalizedNFC, KrUnicodeIsNormalizedNFD, KrUnicodeIsNormalizedNFKC,
                                   KrUnicodeIsNormalizedNFKD};
  for (const NormalizedCase &c : kNormalizedCases) {
    const bool expected[] = {c.nfc, c.nfd, c.nfkc, c.nfkd};
    for (int form = 0; form < 4; ++form) {
      // The message prints the form's index and the text's length rather than the text, so form 2
      // of a 1-unit text means NFKC.
      EXPECT_EQ(kTests[form](c.text.data(), static_cast<uint32_t>(c.text.size())), expected[form])
          << "form " << form << " of text of " << c.text.size() << " units";
    }
  }
}

}  // namespace
