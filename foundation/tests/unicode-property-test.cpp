// Code point properties against ICU's own answers and the Unicode character
// database: the property numbering, single code point queries, the walk over
// UTF-16 text and the predicates.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/tests/foundation-fixture.h"
#include "foundation/unicode.h"

namespace {

// Property names in property-number order, spelt as ICU's loose lookup takes them.
const char *const kPropertyNames[] = {
    "Alphabetic", "ASCII Hex Digit", "Bidi Control", "Bidi Mirrored", "Dash", "Default Ignorable Code Point",
    "Deprecated", "Diacritic", "Extender", "Full Composition Exclusion", "Grapheme Base", "Grapheme Extend",
    "Grapheme Link", "Hex Digit", "Hyphen", "ID Continue", "ID Start", "Ideographic", "IDS Binary Operator",
    "IDS Trinary Operator", "Join Control", "Logical Order Exception", "Lowercase", "Math",
    "Noncharacter Code Point", "Quotation Mark", "Radical", "Soft Dotted", "Terminal Punctuation",
    "Unified Ideograph", "Uppercase", "White Space", "XID Continue", "XID Start", "Case Sensitive", "STerm",
    "Variation Selector", "NFD Inert", "NFKD Inert", "NFC Inert", "NFKC Inert", "Segment Starter",
    "Pattern Syntax", "Pattern White Space", "alnum", "blank", "graph", "print", "xdigit", "Cased",
    "Case Ignorable", "Changes When Lowercased", "Changes When Uppercased", "Changes When Titlecased",
    "Changes When Casefolded", "Changes When Casemapped", "Changes When NFKC Casefolded",
    // Enumerated, then the category mask.
    "Bidi Class", "Block", "Canonical Combining Class", "Decomposition Type", "East Asian Width",
    "General Category", "Joining Group", "Joining Type", "Line Break", "Numeric Type", "Script",
    "Hangul Syllable Type", "NFD Quick Check", "NFKD Quick Check", "NFC Quick Check", "NFKC Quick Check",
    "Lead Canonical Combining Class", "Trail Canonical Combining Class", "Grapheme Cluster Break",
    "Sentence Break", "Word Break", "Bidi Paired Bracket Type", "General Category Mask"};

// Index of "Bidi Class" in the names above. Numbers 0 to 56 are the binary properties, and 57 to
// 79 have integer values. A binary name inserted above that line moves this boundary with it.
constexpr uint32_t kFirstEnumerated = 57;

// Every code point below the CJK block, a stride through the rest, and the
// edges: surrogates, noncharacters, the last code point and beyond it.
std::vector<uint32_t> SampleCodepoints() {
  std::vector<uint32_t> codepoints;
  // These 13312 code points are taken without gaps.
  for (uint32_t c = 0; c < 0x3400; ++c) codepoints.push_back(c);
  // The stride shares no factor with 256, so successive samples fall on changing offsets within a
  // block instead of hitting the same column again and again. It adds 11349 code points.
  for (uint32_t c = 0x3400; c <= 0x10FFFF; c += 97) codepoints.push_back(c);
  // The last four lie past U+10FFFF. 0x80000000 and 0xFFFFFFFF also turn negative when cast to
  // ICU's signed UChar32. An edge that the stride has already reached is merely tested twice.
  for (uint32_t c : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0xFFFEu, 0xFFFFu, 0x1F600u, 0xE0001u, 0x10FFFFu, 0x110000u,
                     0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
    codepoints.push_back(c);
  return codepoints;
}

// An index in kPropertyNames is the foundation's property number. ICU finds its own number from
// the name, and both libraries are then asked about the same code points, so a property that is
// out of place in the numbering shows up as differing answers.
TEST(UnicodeProperty, EveryNumberQueriesTheNamedIcuProperty) {
  // Built once and reused for the 80 properties, as it holds over 24000 code points.
  std::vector<uint32_t> codepoints = SampleCodepoints();
  for (uint32_t number = 0; number < std::size(kPropertyNames); ++number) {
    UProperty icu = u_getPropertyEnum(kPropertyNames[number]);
    // A name that ICU does not know would make the comparisons below meaningless, so the test
    // stops here and prints it.
    ASSERT_NE(icu, UCHAR_INVALID_CODE) << kPropertyNames[number];
    auto property = static_cast<KrUnicodeProperty>(number);
    for (uint32_t c : codepoints) {
      auto icu_c = static_cast<UChar32>(c);
      // From 57 on, the binary query has to answer false for the whole sample, even where the
      // integer value is not zero.
      if (number < kFirstEnumerated) {
        // ICU returns a UBool, so != 0 makes it a bool before the comparison.
        ASSERT_EQ(KrUnicodeGetBinaryProperty(c, property), u_hasBinaryProperty(icu_c, icu) != 0)
            << kPropertyNames[number] << " of " << std::hex << c;
      } else {
        ASSERT_FALSE(KrUnicodeGetBinaryProperty(c, property)) << kPropertyNames[number];
      }
      // Runs for binary properties too, where ICU's integer value is 0 or 1. For the last name,
      // the value is the mask with the category's bit set.
      ASSERT_EQ(KrUnicodeGetIntegerProperty(c, property), u_getIntPropertyValue(icu_c, icu))
          << kPropertyNames[number] << " of " << std::hex << c;
    }
  }
}

// The queries differ in how they say "nothing": false, 0, null, NaN or -1. 'A' and '1' do have a
// category, a name or a numeric value, so the empty answers here come from the property number and
// not from the character.
TEST(UnicodeProperty, NumbersPastTheTableAnswerNothing) {
  for (uint32_t number : {95u, 1000u, 0x1000u, 0xFFFFFFFFu}) {
    auto property = static_cast<KrUnicodeProperty>(number);
    EXPECT_FALSE(KrUnicodeGetBinaryProperty('A', property));
    EXPECT_EQ(KrUnicodeGetIntegerProperty('A', property), 0);
    EXPECT_EQ(KrUnicodeGetPropertyValueName(property, 0), nullptr);
    EXPECT_TRUE(std::isnan(KrUnicodeGetNumericValue('1', property)));
    EXPECT_EQ(KrUnicodeGetCodepointProperty('A', property), -1);
    EXPECT_EQ(KrUnicodeGetStringProperty('A', property), nullptr);
  }
}

// Building a std::u16string from null is undefined, so null becomes a visible "(none)", which also
// keeps it distinct from an empty answer. The copy matters as well: the string query reuses one
// buffer, and a later call overwrites the text.
std::u16string Text(const char16_t *text) { return text == nullptr ? std::u16string(u"(none)") : text; }

// Values from the Unicode character database: names, categories, combining
// classes and full mappings as python3's unicodedata and str methods give them,
// simple mappings from UnicodeData.txt, mirrors from BidiMirroring.txt.
struct CharacterCase {
  uint32_t codepoint;
  // Empty, not null, where the character has no name: Text would turn a null answer into "(none)"
  // and the comparison would fail.
  const char16_t *name;
  const char *category;  // ICU's long value name
  int32_t combining_class;
  // A character without such a mapping holds its own code point here, not zero. U+01C5 has 0x1C6,
  // 0x1C4, 0x1C5 and 0x1C6 for the four case columns, and itself as mirror.
  uint32_t simple_lower, simple_upper, simple_title, simple_fold, mirror;
  // Full mappings, which may be longer than the character: U+00DF keeps itself as simple uppercase
  // but becomes "SS" here. The three are null together in the surrogate row, and the test looks at
  // lower alone to skip them.
  const char16_t *lower, *upper, *fold;
};

// The rows favour characters whose simple and full mappings disagree, such as U+0130, U+0149 and
// U+FB01, next to plain ones that map to themselves.
const CharacterCase kCharacterCases[] = {
    {0x41, u"LATIN CAPITAL LETTER A", "Uppercase_Letter", 0, 0x61, 0x41, 0x41, 0x61, 0x41, u"a", u"A", u"a"},
    {0xDF, u"LATIN SMALL LETTER SHARP S", "Lowercase_Letter", 0, 0xDF, 0xDF, 0xDF, 0xDF, 0xDF, u"\u00DF", u"SS",
     u"ss"},
    {0x130, u"LATIN CAPITAL LETTER I WITH DOT ABOVE", "Uppercase_Letter", 0, 0x69, 0x130, 0x130, 0x130, 0x130,
     u"i\u0307", u"\u0130", u"i\u0307"},
    {0x131, u"LATIN SMALL LETTER DOTLESS I", "Lowercase_Letter", 0, 0x131, 0x49, 0x49, 0x131, 0x131, u"\u0131", u"I",
     u"\u0131"},
    {0x149, u"LATIN SMALL LETTER N PRECEDED BY APOSTROPHE", "Lowercase_Letter", 0, 0x149, 0x149, 0x149, 0x149, 0x149,
     u"\u0149", u"\u02BCN", u"\u02BCn"},
    {0x1C5, u"LATIN CAPITAL LETTER D WITH SMALL LETTER Z WITH CARON", "Titlecase_Letter", 0, 0x1C6, 0x1C4, 0x1C5,
     0x1C6, 0x1C5, u"\u01C6", u"\u01C4", u"\u01C6"},
    {0x301, u"COMBINING ACUTE ACCENT", "Nonspacing_Mark", 230, 0x301, 0x301, 0x301, 0x301, 0x301, u"\u0301",
     u"\u0301", u"\u0301"},
    {0x3A3, u"GREEK CAPITAL LETTER SIGMA", "Uppercase_Letter", 0, 0x3C3, 0x3A3, 0x3A3, 0x3C3, 0x3A3, u"\u03C3",
     u"\u03A3", u"\u03C3"},
    {0x3C2, u"GREEK SMALL LETTER FINAL SIGMA", "Lowercase_Letter", 0, 0x3C2, 0x3A3, 0x3A3, 0x3C3, 0x3C2, u"\u03C2",
     u"\u03A3", u"\u03C3"},
    {0x390, u"GREEK SMALL LETTER IOTA WITH DIALYTIKA AND TONOS", "Lowercase_Letter", 0, 0x390, 0x390, 0x390, 0x390,
     0x390, u"\u0390", u"\u0399\u0308\u0301", u"\u03B9\u0308\u0301"},
    {0xFB01, u"LATIN SMALL LIGATURE FI", "Lowercase_Letter", 0, 0xFB01, 0xFB01, 0xFB01, 0xFB01, 0xFB01, u"\uFB01",
     u"FI", u"fi"},
    {0x28, u"LEFT PARENTHESIS", "Open_Punctuation", 0, 0x28, 0x28, 0x28, 0x28, 0x29, u"(", u"(", u"("},
    {0xAB, u"LEFT-POINTING DOUBLE ANGLE QUOTATION MARK", "Initial_Punctuation", 0, 0xAB, 0xAB, 0xAB, 0xAB, 0xBB,
     u"\u00AB", u"\u00AB", u"\u00AB"},
    {0x2208, u"ELEMENT OF", "Math_Symbol", 0, 0x2208, 0x2208, 0x2208, 0x2208, 0x220B, u"\u2208", u"\u2208",
     u"\u2208"},
    {0x212B, u"ANGSTROM SIGN", "Uppercase_Letter", 0, 0xE5, 0x212B, 0x212B, 0xE5, 0x212B, u"\u00E5", u"\u212B",
     u"\u00E5"},
    {0x10400, u"DESERET CAPITAL LETTER LONG I", "Uppercase_Letter", 0, 0x10428, 0x10400, 0x10400, 0x10428, 0x10400,
     u"\U00010428", u"\U00010400", u"\U00010428"},
    {0x1F600, u"GRINNING FACE", "Other_Symbol", 0, 0x1F600, 0x1F600, 0x1F600, 0x1F600, 0x1F600, u"\U0001F600",
     u"\U0001F600", u"\U0001F600"},
    {0x1D165, u"MUSICAL SYMBOL COMBINING STEM", "Spacing_Mark", 216, 0x1D165, 0x1D165, 0x1D165, 0x1D165, 0x1D165,
     u"\U0001D165", u"\U0001D165", u"\U0001D165"},
    // Unassigned, a private-use character and a lone surrogate have no name.
    {0x0378, u"", "Unassigned", 0, 0x378, 0x378, 0x378, 0x378, 0x378, u"\u0378", u"\u0378", u"\u0378"},
    {0xE000, u"", "Private_Use", 0, 0xE000, 0xE000, 0xE000, 0xE000, 0xE000, u"\uE000", u"\uE000", u"\uE000"},
    {0xD800, u"", "Surrogate", 0, 0xD800, 0xD800, 0xD800, 0xD800, 0xD800, nullptr, nullptr, nullptr},
};

TEST(UnicodeProperty, CharactersAnswerAsTheDatabaseSays) {
  for (const CharacterCase &c : kCharacterCases) {
    // Adds the code point to failures in this pass of the loop, as the expectations below do not
    // name it themselves.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.codepoint);
    EXPECT_EQ(Text(KrUnicodeGetStringProperty(c.codepoint, kKrUnicodePropertyName)), c.name);
    // The category is checked in two steps, number first and then the number's name, so U+0041 has
    // to come out as "Uppercase_Letter" through both calls.
    int32_t category = KrUnicodeGetIntegerProperty(c.codepoint, kKrUnicodePropertyGeneralCategory);
    EXPECT_STREQ(KrUnicodeGetPropertyValueName(kKrUnicodePropertyGeneralCategory, category), c.category);
    EXPECT_EQ(KrUnicodeGetIntegerProperty(c.codepoint, kKrUnicodePropertyCanonicalCombiningClass), c.combining_class);
    // The query returns a signed value because -1 means no answer, so the table's unsigned code
    // points are cast to match.
    EXPECT_EQ(KrUnicodeGetCodepointProperty(c.codepoint, kKrUnicodePropertySimpleLowercaseMapping),
              static_cast<int32_t>(c.simple_lower));
    EXPECT_EQ(KrUnicodeGetCodepointProperty(c.codepoint, kKrUnicodePropertySimpleUppercaseMapping),
              static_cast<int32_t>(c.simple_upper));
    EXPECT_EQ(KrUnicodeGetCodepointProperty(c.codepoint, kKrUnicodePropertySimpleTitlecaseMapping),
              static_cast<int32_t>(c.simple_title));
    EXPECT_EQ(KrUnicodeGetCodepointProperty(c.codepoint, kKrUnicodePropertySimpleCaseFolding),
              static_cast<int32_t>(c.simple_fold));
    // "(" gives 0x29 and U+2208 gives 0x220B, while a character with no mirror gives itself.
    EXPECT_EQ(KrUnicodeGetCodepointProperty(c.codepoint, kKrUnicodePropertyBidiMirroringGlyph),
              static_cast<int32_t>(c.mirror));
    // A lone surrogate maps to itself, which is not text the database lists.
    if (c.lower != nullptr) {
      // Text copies the result before the next call reuses the buffer, which is why these three
      // calls can follow one another.
      EXPECT_EQ(Text(KrUnicodeGetStringProperty(c.codepoint, kKrUnicodePropertyLowercaseMapping)), c.lower);
      EXPECT_EQ(Text(KrUnicodeGetStringProperty(c.codepoint, kKrUnicodePropertyUppercaseMapping)), c.upper);
      EXPECT_EQ(Text(KrUnicodeGetStringProperty(c.codepoint, kKrUnicodePropertyCaseFolding)), c.fold);
    }
  }
}

TEST(UnicodeProperty, LoneSurrogatesMapToThemselves) {
  for (KrUnicodeProperty property :
       {kKrUnicodePropertyLowercaseMapping, kKrUnicodePropertyUppercaseMapping, kKrUnicodePropertyCaseFolding}) {
    // The answer is one unit holding the surrogate itself, neither null nor a replacement
    // character.
    EXPECT_EQ(Text(KrUnicodeGetStringProperty(0xDC00, property)), u"\xDC00");
  }
}

TEST(UnicodeProperty, PairedBracketsAndTheirTypes) {
  EXPECT_EQ(KrUnicodeGetCodepointProperty('(', kKrUnicodePropertyBidiPairedBracket), ')');
  EXPECT_EQ(KrUnicodeGetCodepointProperty(']', kKrUnicodePropertyBidiPairedBracket), '[');
  // U+00AB has a mirror, U+00BB, but it is not a paired bracket, so this query gives the character
  // itself. The two properties must not be confused.
  EXPECT_EQ(KrUnicodeGetCodepointProperty(0xAB, kKrUnicodePropertyBidiPairedBracket), 0xAB);
  int32_t type = KrUnicodeGetIntegerProperty('(', kKrUnicodePropertyBidiPairedBracketType);
  EXPECT_STREQ(KrUnicodeGetPropertyValueName(kKrUnicodePropertyBidiPairedBracketType, type), "Open");
}

// Covers enumerated properties, a binary one whose value 1 is named "Yes", and two lookups with no
// name: a category value that does not exist, and a property whose values are numbers rather than
// names.
TEST(UnicodeProperty, ValueNamesAreIcusLongNames) {
  struct Case {
    KrUnicodeProperty property;
    int32_t value;
    const char *name;
  };
  const Case kCases[] = {
      {kKrUnicodePropertyBidiClass, U_RIGHT_TO_LEFT_ARABIC, "Arabic_Letter"},
      {kKrUnicodePropertyScript, USCRIPT_GREEK, "Greek"},
      {kKrUnicodePropertyAlphabetic, 1, "Yes"},
      {kKrUnicodePropertyGeneralCategory, 1000, nullptr},
      {kKrUnicodePropertyNumericValue, 0, nullptr},
  };
  for (const Case &c : kCases) {
    const char *name = KrUnicodeGetPropertyValueName(c.property, c.value);
    // An expected null is compared as a pointer; a real name is compared by its characters.
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.property;
    } else {
      EXPECT_STREQ(name, c.name) << c.property;
    }
  }
}

TEST(UnicodeProperty, NumericValuesAsTheDatabaseSays) {
  // python3: unicodedata.numeric of each.
  EXPECT_EQ(KrUnicodeGetNumericValue(0xBD, kKrUnicodePropertyNumericValue), 0.5);
  // Digits outside ASCII count: U+0663 is ARABIC-INDIC DIGIT THREE.
  EXPECT_EQ(KrUnicodeGetNumericValue(0x663, kKrUnicodePropertyNumericValue), 3.0);
  // ROMAN NUMERAL TWELVE is a single character, so its value can be above 9.
  EXPECT_EQ(KrUnicodeGetNumericValue(0x216B, kKrUnicodePropertyNumericValue), 12.0);
  // Zero is a real value here, and must differ from the answer for a character that has none.
  EXPECT_EQ(KrUnicodeGetNumericValue(0x3007, kKrUnicodePropertyNumericValue), 0.0);
  EXPECT_EQ(KrUnicodeGetNumericValue(0x1D7CE, kKrUnicodePropertyNumericValue), 0.0);
  // A character without a number gives ICU's marker value, and so does a code point past the last
  // one.
  EXPECT_EQ(KrUnicodeGetNumericValue('a', kKrUnicodePropertyNumericValue), U_NO_NUMERIC_VALUE);
  EXPECT_EQ(KrUnicodeGetNumericValue(0x110000, kKrUnicodePropertyNumericValue), U_NO_NUMERIC_VALUE);
  // Asking a property that is not numeric gives NaN instead of the marker. NaN is unequal to
  // itself, so isnan has to be used.
  EXPECT_TRUE(std::isnan(KrUnicodeGetNumericValue('1', kKrUnicodePropertyGeneralCategory)));
}

// Here the property numbers are valid, but the query is of the wrong kind or has no answer to
// give. Name, for one, is answered as a string and gives -1 when asked for as a code point.
TEST(UnicodeProperty, PropertiesWithoutAnImplementationAnswerNothing) {
  EXPECT_EQ(KrUnicodeGetCodepointProperty('A', kKrUnicodePropertyAge), -1);
  EXPECT_EQ(KrUnicodeGetCodepointProperty('A', kKrUnicodePropertyName), -1);
  EXPECT_EQ(KrUnicodeGetStringProperty('A', kKrUnicodePropertyIsoComment), nullptr);
  // The simple titlecase mapping does have an answer, through the code point query; the full one
  // gives null.
  EXPECT_EQ(KrUnicodeGetStringProperty('A', kKrUnicodePropertyTitlecaseMapping), nullptr);
  EXPECT_EQ(KrUnicodeGetStringProperty('A', kKrUnicodePropertyAge), nullptr);
  EXPECT_EQ(KrUnicodeGetStringProperty('A', kKrUnicodePropertyUppercase), nullptr);
  // ICU has kept no Unicode 1 names since ICU 49.
  EXPECT_EQ(Text(KrUnicodeGetStringProperty('\n', kKrUnicodePropertyUnicode1Name)), u"");
}

TEST(UnicodeProperty, CodepointsPastTheLastAreNoCharacters) {
  // The first value past U+10FFFF, then the largest int32, the smallest int32 and -1 once the bits
  // are read as signed.
  for (uint32_t c : {0x110000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << std::hex << c);
    // Walks the enum by number, so it relies on the string properties lying between these two
    // names. One added outside that range is not checked here.
    for (uint32_t number = kKrUnicodePropertyCaseFolding; number <= kKrUnicodePropertyUppercaseMapping; ++number)
      EXPECT_EQ(KrUnicodeGetStringProperty(c, static_cast<KrUnicodeProperty>(number)), nullptr);
    EXPECT_EQ(KrUnicodeGetIntegerProperty(c, kKrUnicodePropertyGeneralCategory), U_UNASSIGNED);
    // The input comes back unchanged, bit for bit. For 0xFFFFFFFF that is -1, the same number the
    // query uses for "no answer".
    EXPECT_EQ(KrUnicodeGetCodepointProperty(c, kKrUnicodePropertySimpleUppercaseMapping), static_cast<int32_t>(c));
    EXPECT_FALSE(KrUnicodeIsAlphabetic(c));
    EXPECT_FALSE(KrUnicodeIsGraphic(c));
  }
}

TEST(UnicodeProperty, TheStringResultIsOneBufferThatStaysValid) {
  // This result is "SS" until the next call overwrites it.
  const char16_t *first = KrUnicodeGetStringProperty(0xDF, kKrUnicodePropertyUppercaseMapping);
  const char16_t *second = KrUnicodeGetStringProperty('a', kKrUnicodePropertyName);
  // Equal pointers show that both calls return the same buffer. A caller that needs a text beyond
  // the next string query must copy it.
  EXPECT_EQ(first, second);
  EXPECT_EQ(Text(first), u"LATIN SMALL LETTER A");
  // A call that answers nothing leaves the last text in place.
  EXPECT_EQ(KrUnicodeGetStringProperty('a', kKrUnicodePropertyIsoComment), nullptr);
  // The null answer above must not clear the buffer, so the name from the call before it is still
  // readable.
  EXPECT_EQ(Text(first), u"LATIN SMALL LETTER A");
}

// The walk over UTF-16 text.

TEST(UnicodePropertyOfChars, ASurrogatePairGivesBothUnitsItsValue) {
  // U+05D0 HEBREW LETTER ALEF is R, U+1D400 MATHEMATICAL BOLD CAPITAL A is L,
  // U+0661 ARABIC-INDIC DIGIT ONE is AN and a lone low surrogate is L.
  const char16_t text[] = u"\u05D0\U0001D400\u0661\xDC00";
  // The text has five units, 1 + 2 + 1 + 1, and there is one element for each unit rather than for
  // each character. 0xEE marks elements the walk has not written.
  uint8_t classes[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text, 5, kKrUnicodePropertyBidiClass, kKrUnicodeResultUInt8, classes));
  EXPECT_EQ(classes[0], U_RIGHT_TO_LEFT);
  EXPECT_EQ(classes[1], U_LEFT_TO_RIGHT);
  // The second half of the pair repeats the value of U+1D400. Without that, the elements after it
  // would no longer line up with the text.
  EXPECT_EQ(classes[2], U_LEFT_TO_RIGHT);
  EXPECT_EQ(classes[3], U_ARABIC_NUMBER);
  // The expected value comes from ICU itself, as the lone surrogate is looked up as a code point
  // of its own.
  EXPECT_EQ(classes[4], u_charDirection(0xDC00));
}

TEST(UnicodePropertyOfChars, EveryKindWritesItsElementType) {
  // Four units: "a" at 0, U+00BD at 1 and the pair for U+10400 at 2 and 3. The arrays below have
  // four elements for that reason, and the kind passed must match the array's element type.
  const char16_t text[] = u"a\u00BD\U00010400";
  bool flags[4];
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyUppercase, kKrUnicodeResultBool, flags));
  EXPECT_FALSE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2] && flags[3]);

  uint16_t categories[4];
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyGeneralCategory, kKrUnicodeResultUInt16,
                                          categories));
  EXPECT_EQ(categories[0], U_LOWERCASE_LETTER);
  EXPECT_EQ(categories[1], U_OTHER_NUMBER);
  EXPECT_EQ(categories[3], U_UPPERCASE_LETTER);

  uint32_t masks[4];
  ASSERT_TRUE(
      KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyGeneralCategoryMask, kKrUnicodeResultUInt32, masks));
  // U+00BD is in category No, so its mask is the single No bit; the previous block stored the
  // category's number instead.
  EXPECT_EQ(masks[1], static_cast<uint32_t>(U_GC_NO_MASK));

  float floats[4];
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyNumericValue, kKrUnicodeResultFloat, floats));
  // 0.5 is exact in a float, so plain equality is enough.
  EXPECT_EQ(floats[1], 0.5f);
  double doubles[4];
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyBlock, kKrUnicodeResultDouble, doubles));
  // Block is not numeric, so the elements are NaN, yet the walk itself succeeds.
  EXPECT_TRUE(std::isnan(doubles[0]));

  int32_t lowers[4];
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertySimpleLowercaseMapping,
                                          kKrUnicodeResultCodepoint, lowers));
  // A character without a lowercase mapping gives itself.
  EXPECT_EQ(lowers[0], 'a');
  EXPECT_EQ(lowers[2], 0x10428);
  EXPECT_EQ(lowers[3], 0x10428);

  const char16_t *names[4];
  // Starts at the pair and passes two units, so one character is named and only two of the four
  // elements are filled.
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(text + 2, 2, kKrUnicodePropertyName, kKrUnicodeResultString, names));
  // Both halves must hold the same pointer, not merely equal text.
  EXPECT_EQ(names[0], names[1]);
  EXPECT_EQ(Text(names[0]), u"DESERET CAPITAL LETTER LONG I");
}

TEST(UnicodePropertyOfChars, AValueTooWideForTheKindFails) {
  // The Ll mask is 4, the Sc mask (of the euro sign) is 1 << 25.
  const char16_t text[] = u"ab\u20ACc";
  // 9 marks elements that the walk leaves alone.
  uint8_t narrow[4] = {9, 9, 9, 9};
  EXPECT_FALSE(
      KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyGeneralCategoryMask, kKrUnicodeResultUInt8, narrow));
  // Elements before the failing character keep their results, since "a" and "b" both have mask 4.
  // The walk stops at the euro sign, so the last element stays 9 although the mask of "c" would
  // have fitted.
  EXPECT_EQ(narrow[0], U_GC_LL_MASK);
  EXPECT_EQ(narrow[1], U_GC_LL_MASK);
  EXPECT_EQ(narrow[2], 9);
  EXPECT_EQ(narrow[3], 9);
  uint16_t wider[4];
  // 1 << 25 is 33554432, far above the 65535 that 16 bits can hold, so the wider kind fails on the
  // same character.
  EXPECT_FALSE(
      KrUnicodeGetPropertyOfChars(text, 4, kKrUnicodePropertyGeneralCategoryMask, kKrUnicodeResultUInt16, wider));

  // Block numbers pass 255 in the supplementary planes.
  const char16_t chess[] = u"\U0001FA00";
  int32_t block = u_getIntPropertyValue(0x1FA00, UCHAR_BLOCK);
  // Checks the premise first: if this block's number fitted in 8 bits, the failure expected below
  // would prove nothing.
  ASSERT_GT(block, 255);
  EXPECT_FALSE(KrUnicodeGetPropertyOfChars(chess, 2, kKrUnicodePropertyBlock, kKrUnicodeResultUInt8, narrow));
  ASSERT_TRUE(KrUnicodeGetPropertyOfChars(chess, 2, kKrUnicodePropertyBlock, kKrUnicodeResultUInt16, wider));
  // The same text that failed in 8 bits succeeds in 16, and the pair again fills both elements.
  EXPECT_EQ(wider[0], block);
  EXPECT_EQ(wider[1], block);
}

TEST(UnicodePropertyOfChars, AnUnknownKindFailsAndNoTextSucceeds) {
  uint8_t values[1] = {7};
  EXPECT_FALSE(
      KrUnicodeGetPropertyOfChars(u"a", 1, kKrUnicodePropertyBidiClass, static_cast<KrUnicodeResultKind>(8), values));
  // An unknown kind has no element size, so the output must be left untouched.
  EXPECT_EQ(values[0], 7);
  // With a count of zero neither pointer is used, so both may be null.
  EXPECT_TRUE(KrUnicodeGetPropertyOfChars(nullptr, 0, kKrUnicodePropertyBidiClass, kKrUnicodeResultUInt8, nullptr));
}

// The predicates.

struct PredicateCase {
  const char *name;
  bool (*predicate)(uint32_t);
  // Both lists matter: a predicate that answered true for everything would pass the yes list
  // alone.
  std::vector<uint32_t> yes, no;
};

// Hand-picked from the database (python3 unicodedata.category, PropList.txt).
const PredicateCase kPredicateCases[] = {
    {"alphabetic", KrUnicodeIsAlphabetic, {'a', 0x345, 0x2160, 0x10400}, {'1', '_', 0x301, 0x110000}},
    {"lowercase", KrUnicodeIsLowercase, {'a', 0xDF, 0xAA, 0x10428}, {'A', 0x1C5, '1'}},
    {"uppercase", KrUnicodeIsUppercase, {'A', 0x2160, 0x10400}, {'a', 0x1C5}},
    {"titlecase", KrUnicodeIsTitlecase, {0x1C5, 0x1F88}, {'A', 'a', 0x1C4}},
    {"whitespace", KrUnicodeIsWhitespace, {' ', '\t', '\n', 0x85, 0xA0, 0x2028, 0x3000}, {0x200B, 0x1C, 'a'}},
    {"punctuation", KrUnicodeIsPunctuation, {'_', '-', '(', 0xAB, '!', 0x55D}, {'+', '$', 'a'}},
    {"digit", KrUnicodeIsDigit, {'0', 0x663, 0x1D7CE}, {0xBD, 0x2160, 'a'}},
    {"hex digit", KrUnicodeIsHexDigit, {'0', 'f', 'F', 0xFF21, 0x663}, {'g', 0x2160}},
    {"alphanumeric", KrUnicodeIsAlphanumeric, {'a', '0', 0x663, 0x10400}, {'_', ' ', 0xBD}},
    {"blank", KrUnicodeIsBlank, {' ', '\t', 0xA0, 0x3000}, {'\n', 0x2028, 'a'}},
    {"control", KrUnicodeIsControl, {0, '\n', 0x7F, 0x9F}, {0x200B, 0x2028, ' '}},
    {"graphic", KrUnicodeIsGraphic, {'a', '!', 0x301, 0x1F600}, {' ', '\n', 0x378, 0xD800}},
    {"printable", KrUnicodeIsPrintable, {'a', ' ', 0x1F600}, {'\n', 0x378}},
    {"identifier start", KrUnicodeIsIdentifierStart, {'a', 0x2160, 0x10400}, {'1', '_', 0x301}},
    {"identifier continue", KrUnicodeIsIdentifierContinue, {'a', '1', '_', 0x301}, {'-', ' ', 0x1F600}},
};

// The lists overlap on purpose: U+01C5 is a yes for titlecase and a no for both lowercase and
// uppercase. U+0663 counts as a hex digit, so that predicate covers decimal digits outside ASCII
// too, while U+00BD is neither a digit nor alphanumeric.
TEST(UnicodePredicate, CharactersAnswerAsTheDatabaseSays) {
  for (const PredicateCase &c : kPredicateCases) {
    // EXPECT lets the rest of the list run, so one pass shows each code point that is wrong.
    for (uint32_t codepoint : c.yes) EXPECT_TRUE(c.predicate(codepoint)) << c.name << " U+" << std::hex << codepoint;
    for (uint32_t codepoint : c.no) EXPECT_FALSE(c.predicate(codepoint)) << c.name << " U+" << std::hex << codepoint;
  }
}

// Complements the short lists above with the broad sample, for the predicates that match a single
// ICU category or call. ASSERT ends the test at the first mismatch instead of printing thousands.
TEST(UnicodePredicate, CategoryPredicatesAgreeWithIcuEverywhere) {
  for (uint32_t c : SampleCodepoints()) {
    auto icu_c = static_cast<UChar32>(c);
    // One category lookup serves three comparisons. Values past U+10FFFF are unassigned to ICU, so
    // those three predicates must be false for them.
    int8_t type = u_charType(icu_c);
    ASSERT_EQ(KrUnicodeIsTitlecase(c), type == U_TITLECASE_LETTER) << std::hex << c;
    ASSERT_EQ(KrUnicodeIsDigit(c), type == U_DECIMAL_DIGIT_NUMBER) << std::hex << c;
    ASSERT_EQ(KrUnicodeIsControl(c), type == U_CONTROL_CHAR) << std::hex << c;
    ASSERT_EQ(KrUnicodeIsPunctuation(c), u_ispunct(icu_c) != 0) << std::hex << c;
    // Compared with the White_Space property rather than with a category, because tab and newline
    // are control characters and yet count as whitespace.
    ASSERT_EQ(KrUnicodeIsWhitespace(c), u_hasBinaryProperty(icu_c, UCHAR_WHITE_SPACE) != 0) << std::hex << c;
  }
}

}  // namespace
