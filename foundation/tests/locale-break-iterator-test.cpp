// Break iterators: the boundaries of characters, words, lines, sentences and
// titles over a table of texts, against ICU's C break iterators; the sharing
// of one iterator by the records of a locale; the word search.
#include <unicode/ubrk.h>

#include <string>
#include <vector>

#include "foundation/locale.h"
#include "foundation/tests/locale-fixture.h"

namespace {

// Sets a text on a KrBreakIterator and on an ICU UBreakIterator opened with the same locale name,
// and expects the same boundaries from both. The first test multiplies kTexts, kLocales and
// kKinds, with helpers that turn a text into a __KrString and collect the boundaries of either
// iterator until it reports the end. The shared-iterator tests use known offsets instead: two
// records of one kind on one locale read through one iterator, so they share both its text and its
// position. A text must be set before boundaries are read, and owner objects release locales,
// records and strings at scope end.
const char16_t *const kTexts[] = {
    u"",
    u"Hello, world. How are you? Fine!",
    u"e\u0301x a\u0308\u0323b",
    u"\U0001F468\u200D\U0001F469\u200D\U0001F467 family \U0001F44D\U0001F3FD.",
    u"\U0001F1E9\U0001F1EA\U0001F1F8\U0001F1EA\U0001F1EB",
    u"\u1100\u1161\u11A8\uD55C\uAD6D\uC5B4 \uD55C\uAE00",
    u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22\u0E21\u0E32\u0E01",
    u"line one\r\nline two\rthree\n\nfour.",
    u"Mr. Smith paid $3.50 for 2,000 items. Then he left!",
    u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3002\u3053\u308C\u306F\u30C6\u30B9\u30C8\u3067\u3059\u3002",
    u"can't stop-gap e-mail user@example.com",
    u"\xD800x\xDC00 lone surrogates",
};

const char *const kLocales[] = {"en_US", "th", "ja", "de"};

// Pairs a record kind with the ICU type that must give the same boundaries, so one loop can open
// both sides.
struct Kind {
  KrBreakIteratorKind kind;
  UBreakIteratorType icu;
};

const Kind kKinds[] = {
    {kKrBreakIteratorKindCharacter, UBRK_CHARACTER}, {kKrBreakIteratorKindWord, UBRK_WORD},
    {kKrBreakIteratorKindLine, UBRK_LINE},           {kKrBreakIteratorKindSentence, UBRK_SENTENCE},
    {kKrBreakIteratorKindTitle, UBRK_TITLE},
};

// Counts UTF-16 units up to the terminating zero, not code points: the thumbs-up with a skin tone
// counts as 4.
int32_t Length(const char16_t *text) { return static_cast<int32_t>(std::char_traits<char16_t>::length(text)); }

// The caller owns the returned string, so the tests put it in a KrAutoValue. EXPECT_TRUE is used
// because gtest's fatal assertions need a function that returns void.
__KrString *MakeString(const char16_t *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithChars(text, static_cast<uint32_t>(Length(text)), string));
  return string;
}

// Every boundary after the start, as ubrk_next gives them.
std::vector<int32_t> IcuBoundaries(UBreakIterator *iterator) {
  std::vector<int32_t> boundaries;
  // Rewinds first, since ubrk_next goes on from the current position. The start boundary it
  // returns is dropped.
  ubrk_first(iterator);
  for (int32_t b = ubrk_next(iterator); b != UBRK_DONE; b = ubrk_next(iterator)) boundaries.push_back(b);
  return boundaries;
}

// Does not rewind, so it counts on a text having just been set. "one two" read by words gives 3,
// 4, 7, then -1, which is also the value of UBRK_DONE.
std::vector<int32_t> Boundaries(KrBreakIterator *iterator) {
  std::vector<int32_t> boundaries;
  for (int32_t b = KrBreakIteratorNext(iterator); b != -1; b = KrBreakIteratorNext(iterator)) boundaries.push_back(b);
  return boundaries;
}

class LocaleBreakIteratorTest : public KrFoundationTest {};

TEST_F(LocaleBreakIteratorTest, EveryKindFindsIcusBoundaries) {
  for (const char *name : kLocales) {
    KrTestLocale locale(name);
    for (const Kind &kind : kKinds) {
      for (const char16_t *text : kTexts) {
        SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind.kind) + " text " +
                     std::to_string(&text - kTexts));
        int32_t length = Length(text);
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator *reference = ubrk_open(kind.icu, name, text, length, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        KrAutoValue<__KrString> string(MakeString(text));
        KrTestBreakIterator iterator(locale, kind.kind);
        ASSERT_TRUE(KrBreakIteratorSetText(iterator, *string));
        std::vector<int32_t> expected = IcuBoundaries(reference);
        EXPECT_EQ(Boundaries(iterator), expected);
        // Runs one past the end, so an offset outside the text is compared too; the empty text
        // still tries 0 and 1.
        for (int32_t offset = 0; offset <= length + 1; ++offset) {
          EXPECT_EQ(KrBreakIteratorFollowing(iterator, offset), ubrk_following(reference, offset)) << offset;
          EXPECT_EQ(KrBreakIteratorPreceding(iterator, offset), ubrk_preceding(reference, offset)) << offset;
          EXPECT_EQ(KrBreakIteratorIsBoundary(iterator, offset), ubrk_isBoundary(reference, offset) != 0) << offset;
        }
        // Tries step counts from zero to one more than there are boundaries. With boundaries 3, 4,
        // 7, two steps give expected[1], which is 4, and four steps run off the end and give -1.
        for (int32_t steps = 0; steps <= static_cast<int32_t>(expected.size()) + 1; ++steps) {
          // Setting the text again puts the iterator back at the start, so the steps count from 0
          // and not from the last round's position.
          ASSERT_TRUE(KrBreakIteratorSetText(iterator, *string));
          int32_t expected_boundary = -1;
          if (steps == 0) expected_boundary = 0;
          if (steps > 0 && steps <= static_cast<int32_t>(expected.size())) expected_boundary = expected[steps - 1];
          EXPECT_EQ(KrBreakIteratorAdvance(iterator, steps), expected_boundary) << steps;
        }
        ubrk_close(reference);
      }
    }
  }
}

TEST_F(LocaleBreakIteratorTest, NativeTextIsReadAsItsUnicodeCharacters) {
  // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control characters in Latin-1, so
  // they show which table is used. One byte matches one unit of kUnits, so offsets on both sides
  // line up.
  KrAutoValue<__KrString> string(KrTestString("caf\xE9 na\xEFve \x93quoted\x94 words"));
  const char16_t kUnits[] = u"caf\u00E9 na\u00EFve \u201Cquoted\u201D words";
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator *reference = ubrk_open(UBRK_WORD, "en_US", kUnits, Length(kUnits), &status);
  ASSERT_TRUE(U_SUCCESS(status));
  KrTestLocale locale("en_US");
  KrTestBreakIterator iterator(locale, kKrBreakIteratorKindWord);
  ASSERT_TRUE(KrBreakIteratorSetText(iterator, *string));
  EXPECT_EQ(Boundaries(iterator), IcuBoundaries(reference));
  ubrk_close(reference);
}

// Two records of one kind of a locale, and a text for each.
class SharedIteratorTest : public KrFoundationTest {
 protected:
  KrTestLocale locale{"en_US"};
  KrAutoValue<__KrString> first{KrTestString("one two")};
  KrAutoValue<__KrString> second{KrTestString("three four five")};
};

// After b sets its text, a reads 5, the end of "three", and b then goes on to 6, the end of the
// space: a's step also moved b.
TEST_F(SharedIteratorTest, RecordsOfOneKindShareTheLocalesIterator) {
  KrTestBreakIterator a(locale, kKrBreakIteratorKindWord);
  KrTestBreakIterator b(locale, kKrBreakIteratorKindWord);
  ASSERT_TRUE(KrBreakIteratorSetText(a, *first));
  EXPECT_EQ(KrBreakIteratorNext(b), 3);
  ASSERT_TRUE(KrBreakIteratorSetText(b, *second));
  EXPECT_EQ(KrBreakIteratorNext(a), 5);
  EXPECT_EQ(KrBreakIteratorNext(b), 6);
}

TEST_F(SharedIteratorTest, ReleasingTheRecordWhoseTextIsReadLeavesOthersAnEmptyText) {
  KrTestBreakIterator a(locale, kKrBreakIteratorKindSentence);
  {
    // The inner scope makes b go away while its text is the one being read; setting b's text after
    // a's is what brings that about.
    KrTestBreakIterator b(locale, kKrBreakIteratorKindSentence);
    ASSERT_TRUE(KrBreakIteratorSetText(a, *first));
    ASSERT_TRUE(KrBreakIteratorSetText(b, *second));
  }
  // The iterator does not fall back to a's earlier text. It reads as empty until a sets its text
  // again, and then the single sentence ends at 7.
  EXPECT_EQ(KrBreakIteratorNext(a), -1);
  EXPECT_EQ(KrBreakIteratorFollowing(a, 3), -1);
  ASSERT_TRUE(KrBreakIteratorSetText(a, *first));
  EXPECT_EQ(KrBreakIteratorNext(a), 7);
}

TEST_F(LocaleBreakIteratorTest, ARecordKeepsItsLocale) {
  KrLocale *locale;
  ASSERT_TRUE(KrLocaleCreateWithName(kKrEmptyString, locale));
  KrTestBreakIterator iterator(locale, kKrBreakIteratorKindLine);
  // Gives up the test's own reference before the record is used, so the calls below work only if
  // the record holds one itself.
  KrLocaleRelease(locale);
  KrAutoValue<__KrString> text(KrTestString("still here"));
  ASSERT_TRUE(KrBreakIteratorSetText(iterator, *text));
  // A line may break after the space, not before it, hence 6 rather than 5.
  EXPECT_EQ(KrBreakIteratorNext(iterator), 6);
}

TEST_F(LocaleBreakIteratorTest, AnUnknownKindFindsNoBoundaries) {
  KrTestLocale locale("en_US");
  // Making the record and setting its text still succeed with a kind that has no iterator; it
  // shows only in the answers, -1 or false, even at offset 0.
  KrTestBreakIterator iterator(locale, static_cast<KrBreakIteratorKind>(7));
  KrAutoValue<__KrString> text(KrTestString("some text"));
  EXPECT_TRUE(KrBreakIteratorSetText(iterator, *text));
  EXPECT_EQ(KrBreakIteratorNext(iterator), -1);
  EXPECT_EQ(KrBreakIteratorAdvance(iterator, 1), -1);
  EXPECT_EQ(KrBreakIteratorFollowing(iterator, 0), -1);
  EXPECT_EQ(KrBreakIteratorPreceding(iterator, 4), -1);
  EXPECT_FALSE(KrBreakIteratorIsBoundary(iterator, 0));
  KrRange range = {0, 0};
  EXPECT_FALSE(KrBreakIteratorFindNextWord(*text, iterator, range));
  KrBreakIteratorRelease(nullptr);
}

TEST_F(LocaleBreakIteratorTest, FindNextWordSkipsSpacesAndPunctuation) {
  struct Case {
    const char16_t *text;
    std::vector<KrRange> words;
  };
  // Offsets and lengths are in UTF-16 units. The Thai run starts at 8 and splits by dictionary
  // into 4 and 3 units. The two mathematical letters take 4 units, the emoji at 5 is passed over,
  // and x is found at 8.
  const Case kCases[] = {
      {u"hello, world", {{0, 5}, {7, 5}}},
      {u"  -- ", {}},
      {u"", {}},
      {u"it's 42 \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22!", {{0, 4}, {5, 2}, {8, 4}, {12, 3}}},
      {u"\U0001D400\U0001D401 \U0001F600 x", {{0, 4}, {8, 1}}},
  };
  KrTestLocale locale("en_US");
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::u16string(c.text).size());
    KrAutoValue<__KrString> string(MakeString(c.text));
    KrTestBreakIterator iterator(locale, kKrBreakIteratorKindWord);
    ASSERT_TRUE(KrBreakIteratorSetText(iterator, *string));
    // The same range goes into each call and comes back holding the word found.
    KrRange range = {0, 0};
    for (const KrRange &word : c.words) {
      ASSERT_TRUE(KrBreakIteratorFindNextWord(*string, iterator, range));
      EXPECT_EQ(range.offset, word.offset);
      EXPECT_EQ(range.length, word.length);
    }
    // After the last word the search must fail. For texts without words this is the only call.
    EXPECT_FALSE(KrBreakIteratorFindNextWord(*string, iterator, range));
  }
}

}  // namespace
