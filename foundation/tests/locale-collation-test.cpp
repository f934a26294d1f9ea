// Collation: every pair of a word list, compared and turned into sort keys
// under each kind of flags, against ICU collators configured by hand.
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/locale.h"
#include "foundation/memory.h"
#include "foundation/tests/locale-fixture.h"

namespace {

// Orders words and builds sort keys under a set of flags, and expects the order and the bytes that
// an ICU collator gives with the matching attributes. A Flags row holds the flag word given to the
// Kr functions beside the ICU settings it stands for, which ReferenceCollator applies to a fresh
// collator. Two tests loop over locales, flags and words, and two others use small tables whose
// order is known beforehand. Collators on both sides are released by hand at the end of a flags
// round.
struct Flags {
  uint32_t flags;
  UColAttributeValue strength;  // UCOL_DEFAULT leaves the collator's own.
  bool normalize;
  bool numeric;
  bool shifted;
};

// The low four bits choose the strength, with 0 for the locale's own and 0x0F for identical. 0x10
// adds normalization, 0x20 numeric order and 0x40 shifted punctuation, so 0x73 is tertiary with
// all three.
const Flags kFlags[] = {
    {0x00, UCOL_DEFAULT, false, false, false},    {0x01, UCOL_PRIMARY, false, false, false},
    {0x02, UCOL_SECONDARY, false, false, false},  {0x03, UCOL_TERTIARY, false, false, false},
    {0x04, UCOL_QUATERNARY, false, false, false}, {0x0F, UCOL_IDENTICAL, false, false, false},
    {0x1F, UCOL_IDENTICAL, true, false, false},   {0x12, UCOL_SECONDARY, true, false, false},
    {0x23, UCOL_TERTIARY, false, true, false},    {0x41, UCOL_PRIMARY, false, false, true},
    {0x73, UCOL_TERTIARY, true, true, true},
};

// Chosen so that the flags and locales disagree about them: composed and decomposed accents, sharp
// s beside ss, dotted and dotless i, numbers with and without a leading zero, hyphen and space
// variants, and the empty text.
const char16_t *const kWords[] = {
    u"a",      u"A",      u"b",          u"B",      u"\u00E4",  u"a\u0308", u"z",      u"\u00E5",
    u"\u00F6", u"o",      u"ss",         u"\u00DF", u"i",       u"\u0131",  u"I",      u"\u0130",
    u"c",      u"\u00E7", u"g",          u"\u011F", u"item2",   u"item10",  u"item02", u"co-op",
    u"coop",   u"co op",  u"\U0001F600", u"",       u"\u00C5s", u"Aa",      u"\u00E9", u"e\u0301",
};

const char *const kLocales[] = {"en_US", "de", "sv", "tr"};

// The caller must close the returned collator with ucol_close.
UCollator *ReferenceCollator(const char *locale, const Flags &flags) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator *collator = ucol_open(locale, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  if (flags.strength != UCOL_DEFAULT) ucol_setStrength(collator, flags.strength);
  if (flags.normalize) ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  if (flags.numeric) ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  if (flags.shifted) ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
  // ICU calls given a failed status do nothing and leave it as it is, so one check after the three
  // settings catches a failure in any of them.
  EXPECT_TRUE(U_SUCCESS(status));
  return collator;
}

uint32_t Count(const char16_t *units) { return static_cast<uint32_t>(std::char_traits<char16_t>::length(units)); }

// The key arrives in an array that the caller must free with KrMemoryDeleteArray. Copying it into
// a vector first lets the tests compare and store keys without owning raw memory.
std::vector<uint8_t> SortKey(KrLocale *locale, uint32_t flags, const char16_t *units) {
  unsigned char *key;
  uint32_t count;
  EXPECT_TRUE(KrLocaleCreateSortKey(locale, flags, units, Count(units), key, count));
  std::vector<uint8_t> bytes(key, key + count);
  KrMemoryDeleteArray(key);
  return bytes;
}

class LocaleCollationTest : public KrFoundationTest {};

TEST_F(LocaleCollationTest, ComparisonKindsGiveTheirFlags) {
  // Read with the bits of kFlags: kind 0 is identical, 1 adds normalization to that, 2 is
  // tertiary, and 3 is secondary with normalization.
  EXPECT_EQ(KrLocaleCollationFlags(0), 0x0Fu);
  EXPECT_EQ(KrLocaleCollationFlags(1), 0x1Fu);
  EXPECT_EQ(KrLocaleCollationFlags(2), 0x03u);
  EXPECT_EQ(KrLocaleCollationFlags(3), 0x12u);
}

TEST_F(LocaleCollationTest, EveryPairOrdersAsIcuDoes) {
  for (const char *name : kLocales) {
    KrTestLocale locale(name);
    for (const Flags &flags : kFlags) {
      UCollator *reference = ReferenceCollator(name, flags);
      KrCollator *collator;
      // One collator serves all pairs of this round and must agree with KrLocaleCompareChars,
      // which is given the locale and flags anew for each pair.
      ASSERT_TRUE(KrLocaleCreateCollator(locale, flags.flags, collator));
      for (const char16_t *a : kWords) {
        // The inner loop runs over the whole list again, so a pair is met in both orders and a
        // word is also compared with itself.
        for (const char16_t *b : kWords) {
          SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags.flags));
          // ucol_strcoll gives -1, 0 or 1, and the results must equal that number, not just share
          // its sign.
          int expected = ucol_strcoll(reference, a, Count(a), b, Count(b));
          EXPECT_EQ(KrLocaleCompareChars(locale, flags.flags, a, Count(a), b, Count(b)), expected);
          EXPECT_EQ(KrCollatorCompare(collator, a, Count(a), b, Count(b)), expected);
        }
      }
      KrCollatorRelease(collator);
      ucol_close(reference);
    }
  }
}

TEST_F(LocaleCollationTest, SortKeysAreIcusAndOrderAsTheCollation) {
  for (const char *name : kLocales) {
    KrTestLocale locale(name);
    for (const Flags &flags : kFlags) {
      SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags.flags));
      UCollator *reference = ReferenceCollator(name, flags);
      std::vector<std::vector<uint8_t>> keys;
      for (const char16_t *word : kWords) {
        keys.push_back(SortKey(locale, flags.flags, word));
        // With no buffer ucol_getSortKey only returns the size it needs, closing zero byte
        // included. The vector gets that size and the second call fills it.
        std::vector<uint8_t> expected(ucol_getSortKey(reference, word, Count(word), nullptr, 0));
        ucol_getSortKey(reference, word, Count(word), expected.data(), static_cast<int32_t>(expected.size()));
        EXPECT_EQ(keys.back(), expected);
      }
      for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = 0; j < keys.size(); ++j) {
          const char16_t *a = kWords[i];
          const char16_t *b = kWords[j];
          // Vectors compare byte by byte as unsigned values. If key i is smaller this is 0 - 1 =
          // -1, if equal 0, if larger 1, the same scale as the comparison.
          int key_order = (keys[j] < keys[i]) - (keys[i] < keys[j]);
          EXPECT_EQ(key_order, KrLocaleCompareChars(locale, flags.flags, a, Count(a), b, Count(b)));
        }
      }
      ucol_close(reference);
    }
  }
}

// Keys longer than a small buffer are written whole.
TEST_F(LocaleCollationTest, LongTextsGetTheirWholeKey) {
  std::u16string text;
  // Four units repeated 120 times make 480.
  for (int repeat = 0; repeat < 120; ++repeat) text += u"\u00C5b\u00E7-";
  KrTestLocale locale("sv");
  for (const Flags &flags : kFlags) {
    SCOPED_TRACE(flags.flags);
    UCollator *reference = ReferenceCollator("sv", flags);
    const int32_t length = static_cast<int32_t>(text.size());
    std::vector<uint8_t> expected(ucol_getSortKey(reference, text.data(), length, nullptr, 0));
    ucol_getSortKey(reference, text.data(), length, expected.data(), static_cast<int32_t>(expected.size()));
    // Guards the premise: a shorter key would let the test pass without trying a long one.
    EXPECT_GT(expected.size(), 256u);
    EXPECT_EQ(SortKey(locale, flags.flags, text.c_str()), expected);
    ucol_close(reference);
  }
}

TEST_F(LocaleCollationTest, LanguagesOrderTheirOwnLetters) {
  struct Case {
    const char *locale;
    uint32_t flags;
    const char16_t *before;
    const char16_t *after;
  };
  // Numeric order puts item2 before item10, while plain order compares the digits 2 and 1 and
  // turns them round. Swedish places its three extra letters after z, German keeps a-umlaut before
  // b, and Turkish sorts dotless i before i where English does the reverse. The unknown xx_YY must
  // still give a usable order.
  const Case kCases[] = {
      {"en_US", 0x03, u"a", u"B"},   {"en_US", 0x20, u"item2", u"item10"}, {"en_US", 0x00, u"item10", u"item2"},
      {"sv", 0x03, u"z", u"\u00E5"}, {"sv", 0x03, u"\u00E5", u"\u00E4"},   {"sv", 0x03, u"\u00E4", u"\u00F6"},
      {"de", 0x03, u"\u00E4", u"b"}, {"en_US", 0x03, u"\u00F6", u"z"},     {"tr", 0x03, u"\u0131", u"i"},
      {"tr", 0x03, u"c", u"\u00E7"}, {"tr", 0x03, u"\u00E7", u"d"},        {"en_US", 0x03, u"i", u"\u0131"},
      {"xx_YY", 0x03, u"a", u"B"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.locale);
    KrTestLocale locale(c.locale);
    EXPECT_EQ(KrLocaleCompareChars(locale, c.flags, c.before, Count(c.before), c.after, Count(c.after)), -1);
    // The swapped call must give exactly 1, so a comparison that answered -1 for both orders would
    // fail.
    EXPECT_EQ(KrLocaleCompareChars(locale, c.flags, c.after, Count(c.after), c.before, Count(c.before)), 1);
  }
}

TEST_F(LocaleCollationTest, StrengthDecidesWhatIsEqual) {
  struct Case {
    uint32_t flags;
    const char16_t *a;
    const char16_t *b;
    int32_t order;
  };
  // Primary strength sees neither case nor accents, secondary adds accents, tertiary adds case.
  // Identical strength still equates composed and decomposed e-acute. The hyphen is skipped only
  // when shifted: 0x41 finds co-op equal to coop, while under 0x01 it sorts before the letter o.
  const Case kCases[] = {
      {0x01, u"a", u"\u00C4", 0},       {0x02, u"a", u"A", 0},
      {0x02, u"a", u"\u00E4", -1},      {0x03, u"a", u"A", -1},
      {0x0F, u"\u00E9", u"e\u0301", 0}, {0x41, u"co-op", u"coop", 0},
      {0x01, u"co-op", u"coop", -1},    {0x12, u"\u00E9", u"E\u0301", 0},
  };
  KrTestLocale locale("en_US");
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(KrLocaleCompareChars(locale, c.flags, c.a, Count(c.a), c.b, Count(c.b)), c.order);
  }
}

}  // namespace
