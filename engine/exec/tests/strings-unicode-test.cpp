// Normal forms by name, code point properties by their Unicode names and the
// direction of text, through the strings domain, against python3's
// unicodedata and ICU's own property answers.
#include <unicode/uchar.h>

#include <cmath>

#include "engine/exec/strings.h"
#include "engine/exec/tests/strings-fixture.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// Checks normalization, code point properties and text direction, partly against fixed tables and
// partly against ICU called directly for the same character. The base fixture supplies the
// context, the conversions between UTF-16 and the engine's strings, and the number of the last
// failure. Property lookups expected to succeed go through one helper, whose result the caller
// owns and puts in a KrAutoValue. Texts are compared by their UTF-16 units, so canonically
// equivalent but differently composed texts do not pass as equal.
class StringsUnicodeTest : public KrStringsTest {
 protected:
  // The property's answer for one character, checked to have succeeded.
  __KrValue *property(const std::u16string &character, const char *name) {
    // Starts as null so that a failed call hands back null, which ExpectIcuAnswer checks for
    // before it reads the value.
    __KrValue *value = nullptr;
    // The temporary KrAutoValues live until the end of the full expression, so both arguments stay
    // valid throughout the call.
    EXPECT_TRUE(KrStringsEvalCodepointProperty(context, KrAutoValue<__KrString>(units(character)).get(),
                                               KrAutoValue<__KrString>(KrTestString(name)).get(), value))
        << name;
    return value;
  }
};

// unicodedata.normalize of the standard's example, long s with dot above
// and dot below, and of the fi ligature.
TEST_F(StringsUnicodeTest, NormalFormsByNameAgreeWithPython) {
  struct Case {
    const char *form;
    std::u16string text;
    std::u16string normalized;
  };
  // Form names match in any case. Decomposing puts the dot below (combining class 220) before the
  // dot above (230), whichever came first. Only the compatibility forms turn the long s into "s",
  // which NFKC then composes with both marks into U+1E69, and only they would split the ligature.
  const Case kCases[] = {
      {"NFC", u"\u1e9b\u0323", u"\u1e9b\u0323"},   {"nfd", u"\u1e9b\u0323", u"\u017f\u0323\u0307"},
      {"NfKc", u"\u1e9b\u0323", u"\u1e69"},        {"NFKD", u"\u1e9b\u0323", u"s\u0323\u0307"},
      {"NFC", u"e\u0301", u"\u00e9"},              {"NFKC", u"\ufb01", u"fi"},
      {"nfd", u"", u""},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> normalized;
    ASSERT_TRUE(KrStringsEvalNormalizeText(context, KrAutoValue<__KrString>(units(test.text)).get(),
                                           KrAutoValue<__KrString>(KrTestString(test.form)).get(),
                                           normalized.out()));
    EXPECT_EQ(units(normalized.get()), test.normalized) << test.form;
  }
  // A name must match in full: an unknown name, an empty one, one with a space inside and one that
  // goes on after a valid name all fail with 838, with no fallback to another form.
  for (const char *form : {"NFX", "", "NF C", "NFKCCF"}) {
    KrAutoValue<__KrString> normalized;
    EXPECT_FALSE(KrStringsEvalNormalizeText(context, KrAutoValue<__KrString>(KrTestString("x")).get(),
                                            KrAutoValue<__KrString>(KrTestString(form)).get(), normalized.out()));
    EXPECT_EQ(failure(), 838u) << form;
  }
}

// The characters differ in script, direction, case and numeric value, and U+1F600 and U+10400 each
// take two UTF-16 units.
const std::u16string kCharacters[] = {u"a",      u"A",      u"5",      u"\u00bd", u"\u0301", u"\u05d0",
                                      u"\u0661", u"(",      u"\u00df", u" ",      u"\U0001F600",
                                      u"\U00010400", u"\u4e00"};

// The value ICU gives of each kind of property, as the operation answers it.
void ExpectIcuAnswer(__KrValue *value, UChar32 c, UProperty property, const char *name) {
  ASSERT_NE(value, nullptr);
  // ICU numbers its binary properties below this limit, so the range alone tells the kind. The
  // answer must be the shared true or false constant itself, as the comparison is by pointer.
  if (property < UCHAR_BINARY_LIMIT) {
    EXPECT_EQ(value, u_hasBinaryProperty(c, property) ? kKrTrue : kKrFalse) << name << " " << c;
    return;
  }
  // Handled before the integer path because this property is a double: U+00BD gives 0.5. A
  // character without a numeric value must give ICU's own marker number for that.
  if (property == UCHAR_NUMERIC_VALUE) {
    ASSERT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeNumber);
    EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), u_getNumericValue(c)) << c;
    return;
  }
  const int32_t integer = u_getIntPropertyValue(c, property);
  const char *value_name = u_getPropertyValueName(property, integer, U_LONG_PROPERTY_NAME);
  // Enumerated values are answered by their long name, such as "Above" for the combining class 230
  // of U+0301. A value ICU has no long name for is answered as the number itself.
  if (value_name == nullptr) {
    ASSERT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeNumber) << name << " " << c;
    EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), integer) << name << " " << c;
    return;
  }
  ASSERT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeString) << name << " " << c;
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value)), value_name) << name << " " << c;
}

TEST_F(StringsUnicodeTest, PropertiesByNameGiveIcusAnswers) {
  struct Case {
    const char *name;
    UProperty property;
  };
  // "white space" shows that a name may differ in case and have a space for the underscore. With
  // 13 characters and 14 properties the loops below make 182 comparisons.
  const Case kCases[] = {
      {"Alphabetic", UCHAR_ALPHABETIC},
      {"Default_Ignorable_Codepoint", UCHAR_DEFAULT_IGNORABLE_CODE_POINT},
      {"white space", UCHAR_WHITE_SPACE},
      {"ID_Start", UCHAR_ID_START},
      {"POSIX_Alnum", UCHAR_POSIX_ALNUM},
      {"Changes_When_NFKC_Casefolded", UCHAR_CHANGES_WHEN_NFKC_CASEFOLDED},
      {"Bidi_Class", UCHAR_BIDI_CLASS},
      {"Canonical_Combining_Class", UCHAR_CANONICAL_COMBINING_CLASS},
      {"General_Category", UCHAR_GENERAL_CATEGORY},
      {"Script", UCHAR_SCRIPT},
      {"Line_Break", UCHAR_LINE_BREAK},
      {"Trail_Canonical_Combining_Class", UCHAR_TRAIL_CANONICAL_COMBINING_CLASS},
      {"General_Category_Mask", UCHAR_GENERAL_CATEGORY_MASK},
      {"Numeric_Value", UCHAR_NUMERIC_VALUE},
  };
  for (const std::u16string &character : kCharacters) {
    // One unit is its own code point; otherwise the first two are read as a surrogate pair, so
    // U+10400 is rebuilt from D801 and DC00. Entries in kCharacters must therefore hold exactly
    // one code point.
    const UChar32 c = character.size() == 1 ? character[0] : U16_GET_SUPPLEMENTARY(character[0], character[1]);
    for (const Case &test : kCases) {
      KrAutoValue<> value(property(character, test.name));
      ExpectIcuAnswer(value.get(), c, test.property, test.name);
    }
  }
}

TEST_F(StringsUnicodeTest, MappingsAndStringPropertiesAreText) {
  struct Case {
    std::u16string character;
    const char *name;
    std::u16string text;
  };
  // Full mappings may lengthen the text: U+00DF becomes "SS" in upper case and "ss" when folded,
  // while its simple folding leaves it unchanged. A property known by name but with nothing to
  // report, as in the last three rows, gives empty text, not an error.
  const Case kCases[] = {
      {u"a", "Simple_Uppercase_Mapping", u"A"},
      {u"\U00010400", "Simple_Lowercase_Mapping", u"\U00010428"},
      {u"(", "Bidi_Mirroring_Glyph", u")"},
      {u"]", "Bidi_Paired_Bracket", u"["},
      {u"\u01c6", "Simple_Titlecase_Mapping", u"\u01c5"},
      {u"\u00df", "Simple Case Folding", u"\u00df"},
      {u"\u00df", "Uppercase_Mapping", u"SS"},
      {u"\u00df", "Case_Folding", u"ss"},
      {u"\u0130", "Lowercase_Mapping", u"i\u0307"},
      {u"a", "Name", u"LATIN SMALL LETTER A"},
      {u"\U0001F600", "NAME", u"GRINNING FACE"},
      {u"\u00e0", "Unicode_1_Name", u""},
      {u"a", "Age", u""},
      {u"a", "ISO_Comment", u""},
  };
  for (const Case &test : kCases) {
    KrAutoValue<> value(property(test.character, test.name));
    ASSERT_EQ(KrValueGetTypeCode(value.get()), kKrValueTypeCodeString) << test.name;
    EXPECT_EQ(units(static_cast<__KrString *>(value.get())), test.text) << test.name;
  }
}

TEST_F(StringsUnicodeTest, NotOneCodepointOrNoSuchPropertyAreErrors) {
  struct Case {
    std::u16string character;
    const char *name;
    uint32_t error;
  };
  // 840 is for text that is not exactly one code point. Surrogates in the wrong order do not pair
  // and count as two, and "e" with U+0301 is one cluster but two code points. 841 is for a name
  // that is not accepted, including the short alias "gc".
  const Case kCases[] = {
      {u"", "Alphabetic", 840},          {u"ab", "Alphabetic", 840},
      {u"\xdc00\xd800", "Alphabetic", 840}, {u"e\u0301", "Alphabetic", 840},
      {u"a", "Alphabetical", 841},       {u"a", "Ideographic", 841},
      {u"a", "gc", 841},                 {u"a", "", 841},
  };
  for (const Case &test : kCases) {
    __KrValue *value = nullptr;
    EXPECT_FALSE(KrStringsEvalCodepointProperty(context, KrAutoValue<__KrString>(units(test.character)).get(),
                                                KrAutoValue<__KrString>(KrTestString(test.name)).get(), value));
    EXPECT_EQ(failure(), test.error) << test.name;
  }
  // A lone surrogate is one code point.
  KrAutoValue<> surrogate(property(u"\xd800", "General_Category"));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(surrogate.get())), "Surrogate");
}

TEST_F(StringsUnicodeTest, DirectionFollowsTheFirstStrongCharacter) {
  struct Case {
    std::u16string text;
    const char *direction;
  };
  // Digits, spaces and brackets are not strong, so "123 " and "(" are passed over until a Hebrew
  // or Arabic letter decides. Arabic-Indic digits are not strong either, so text made only of them
  // falls back to "ltr", as empty text does.
  const Case kCases[] = {
      {u"", "ltr"},         {u"abc", "ltr"},           {u"\u05e9\u05dc\u05d5\u05dd", "rtl"},
      {u"123 \u05d0", "rtl"}, {u"a \u05d0", "ltr"},    {u"\u0661\u0662", "ltr"},
      {u"(\u0627)", "rtl"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> direction;
    ASSERT_TRUE(KrStringsEvalBidiDirection(context, KrAutoValue<__KrString>(units(test.text)).get(),
                                           direction.out()));
    EXPECT_EQ(KrTestText(direction.get()), test.direction);
  }
}

}  // namespace
