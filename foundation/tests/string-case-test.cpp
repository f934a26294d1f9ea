// Case mapping, folding, the four normal forms and the reading direction of
// strings, checked against ICU's own answers.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstring>
#include <string>

#include "foundation/locale.h"
#include "foundation/string-private.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

// Runs strings through the library's case, folding, normalization and direction calls and compares
// the resulting UTF-16 units with ICU's output or with literals in the tables. The ICU helpers
// work out the expected text from the same units the tested string is built from. Case and fold
// calls change a mutable string in place, so each check builds a fresh one, while normalization
// hands back a separate string. Several tests also check the storage, since a string can hold
// native code page bytes or UTF-16 units and the two give different results.
class StringCaseTest : public KrFoundationTest {};

// ICU's full mappings of a text under a locale.
using IcuMapping = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *, UErrorCode *);
std::u16string IcuCase(IcuMapping mapping, const std::u16string &text, const char *locale) {
  // One unit can grow to three under a full mapping, as U+0390 does in upper case. The extra unit
  // keeps the buffer from being empty for empty text and leaves room for the terminating zero.
  std::u16string result(text.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = mapping(result.data(), static_cast<int32_t>(result.size()), text.data(),
                           static_cast<int32_t>(text.size()), locale, &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // After a failure ICU may return the length it needed rather than one it wrote, so the result is
  // emptied instead of being sized by it.
  result.resize(U_SUCCESS(status) ? length : 0);
  return result;
}

// ICU's simple lower case, code point for code point.
std::u16string IcuSimpleLower(const std::u16string &text) {
  std::u16string result;
  // U16_NEXT moves the index by one unit, or by two for a surrogate pair, so the loop header has
  // no increment.
  for (uint32_t i = 0; i < text.size();) {
    UChar32 codepoint;
    U16_NEXT(text.data(), i, text.size(), codepoint);
    // One code point always gives one code point here, without context or locale: U+0130 becomes a
    // plain i, where the full mapping gives i and U+0307.
    codepoint = u_tolower(codepoint);
    UChar units[2];
    int32_t count = 0;
    U16_APPEND_UNSAFE(units, count, codepoint);
    result.append(units, units + count);
  }
  return result;
}

// The native image of an ICU simple mapping of each native character, or
// the character itself when the image is not native.
char NativeImage(char native, UChar32 (*mapping)(UChar32)) {
  char image;
  // The mapping is done in Unicode and brought back: byte 0xFF is U+00FF, whose upper case U+0178
  // is byte 0x9F. The micro sign maps to U+039C, which has no byte, so 0xB5 comes back unchanged.
  if (!KrUnicodeCharToNative(static_cast<char16_t>(mapping(KrNativeCharToUnicode(native))), image)) return native;
  return image;
}

TEST_F(StringCaseTest, NativeCaseTablesAreIcusSimpleMappingsWithinTheCodePage) {
  for (uint32_t byte = 0; byte < 256; ++byte) {
    char native = static_cast<char>(byte);
    EXPECT_EQ(KrNativeCharLowercase(native), NativeImage(native, u_tolower)) << "byte " << byte;
    EXPECT_EQ(KrNativeCharUppercase(native), NativeImage(native, u_toupper)) << "byte " << byte;
  }
  // Fixed answers for the exceptions, independent of the helper. Sharp s has no single-character
  // upper case, and that of the micro sign lies outside the code page.
  EXPECT_EQ(KrNativeCharUppercase('\xDF'), '\xDF');
  EXPECT_EQ(KrNativeCharUppercase('\xB5'), '\xB5');
  EXPECT_EQ(KrNativeCharUppercase('\xFF'), '\x9F');
  // The multiplication sign sits 0x20 below the division sign, the same distance as between the
  // letter pairs around it, so plain offset arithmetic would wrongly map it to 0xF7.
  EXPECT_EQ(KrNativeCharLowercase('\xD7'), '\xD7');
}

// Combining marks, surrogate pairs, right-to-left letters, mixed runs with
// numbers, CR LF and CR, and text that changes length under full mappings.
const char16_t *const kTexts[] = {
    u"",
    u"Hello, World! 123\r\n",
    u"\u00C0\u00C9\u0178 \u00DF\u00FF\r",
    u"Stra\u00DFe \u03B1\u03B2\u03B3",
    u"\u03A3\u0391\u03A3 \u03C3\u03B1\u03C2",
    u"E\u0301COLE e\u0301cole\u0327",
    u"\U00010400\U00010428 \U0001D400 \U0001F600",
    u"\u05E9\u05DC\u05D5\u05DD ABC 123 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0661\u0662",
    u"\uFB01\u0149\u1E9E \u0130I\u0131i",
    u"\u0587 \u1F80 \u01C5\u01C4\u01C6",
    u"line\r\nline\rline\n\u2028\u2029",
};

TEST_F(StringCaseTest, UnicodeTextGetsIcusMappings) {
  KrLocale *turkish = nullptr;
  KrAutoValue<__KrString> name(KrTestImmutableString(u"tr"));
  ASSERT_TRUE(KrLocaleCreateWithName(*name, turkish));
  struct Locale {
    KrLocale *locale;
    const char *icu;
  };
  // A null locale must behave as ICU's root locale, which is the empty name. Turkish is there
  // because its dotted and dotless i map differently.
  const Locale kLocales[] = {{nullptr, ""}, {kKrDefaultLocale, "en_US"}, {turkish, "tr"}};
  // The loop variable is a reference to the array element, so subtracting the array from its
  // address gives the index for the trace; a copy would break that.
  for (const char16_t *const &text : kTexts) {
    std::u16string units(text);
    // The native path is checked apart; here every text is stored as UTF-16.
    units += u"\u03A9";
    for (const Locale &locale : kLocales) {
      SCOPED_TRACE(testing::Message() << "text " << (&text - kTexts) << " locale " << locale.icu);
      KrAutoValue<__KrString> lower(KrTestMutableString(units));
      ASSERT_TRUE(KrStringLowercase(*lower, locale.locale));
      EXPECT_EQ(KrTestUnitsOf(*lower), IcuCase(u_strToLower, units, locale.icu));
      KrAutoValue<__KrString> upper(KrTestMutableString(units));
      ASSERT_TRUE(KrStringUppercase(*upper, locale.locale));
      EXPECT_EQ(KrTestUnitsOf(*upper), IcuCase(u_strToUpper, units, locale.icu));
    }
    KrAutoValue<__KrString> folded(KrTestMutableString(units));
    // Folding is expected to equal simple lower case, not Unicode case folding: sharp s stays
    // instead of becoming ss, and final sigma U+03C2 stays instead of becoming U+03C3.
    ASSERT_TRUE(KrStringFold(*folded, kKrStringOptionCompareCaseless));
    EXPECT_EQ(KrTestUnitsOf(*folded), IcuSimpleLower(units));
  }
  KrLocaleRelease(turkish);
}

TEST_F(StringCaseTest, NativeTextMapsCharacterForCharacter) {
  // Native text maps one byte to one byte, so sharp s stays in upper case, where the same text
  // stored as UTF-16 would give SS.
  struct Case {
    const char *name;
    std::u16string text;
    bool (*change)(__KrString *);
    std::u16string result;
  };
  const Case kCases[] = {
      {"lower", u"\u00C0\u00C9\u0178 \u0160", [](__KrString *s) { return KrStringLowercase(s, kKrDefaultLocale); },
       u"\u00E0\u00E9\u00FF \u0161"},
      {"upper", u"\u00DF\u00FF\u00B5 \u0153x", [](__KrString *s) { return KrStringUppercase(s, kKrDefaultLocale); },
       u"\u00DF\u0178\u00B5 \u0152X"},
      {"fold", u"\u00C0B\u00D7",
       [](__KrString *s) { return KrStringFold(s, kKrStringOptionCompareCaselessNonliteral); }, u"\u00E0b\u00D7"},
      {"no fold when exact", u"AB", [](__KrString *s) { return KrStringFold(s, kKrStringOptionCompareExact); }, u"AB"},
      {"no fold when non-literal", u"AB",
       [](__KrString *s) { return KrStringFold(s, kKrStringOptionCompareNonliteral); }, u"AB"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    KrAutoValue<__KrString> string(KrTestMutableString(test.text));
    // Checked first because a string stored as UTF-16 would take the other path and the case would
    // prove nothing about native text.
    ASSERT_TRUE(KrStringIsNative(*string));
    ASSERT_TRUE(test.change(*string));
    EXPECT_EQ(KrTestUnitsOf(*string), test.result);
    EXPECT_TRUE(KrStringIsNative(*string));
  }
}

TEST_F(StringCaseTest, AMappingOutOfTheCodePageDropsTheCanBeNativeHint) {
  struct Case {
    std::u16string text;
    const char *locale;
    bool upper;
    std::u16string result;
  };
  const Case kCases[] = {
      {u"\u00B5", "", true, u"\u039C"},
      {u"\u0192", "", true, u"\u0191"},
      {u"I", "tr", false, u"\u0131"},
      {u"I\u00CC", "lt", false, u"ii\u0307\u0300"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&test - kCases));
    // The iterator range widens each char to a unit, which is enough because the locale names are
    // ASCII.
    KrAutoValue<__KrString> name(KrTestImmutableString(std::u16string(test.locale, test.locale + strlen(test.locale))));
    KrLocale *locale = nullptr;
    ASSERT_TRUE(KrLocaleCreateWithName(*name, locale));
    KrAutoValue<__KrString> string(KrTestMutableString(test.text));
    // UTF-16 storage is forced so that the mapping can leave the code page. The hint must be true
    // beforehand, or finding it false at the end would show nothing.
    ASSERT_TRUE(KrStringMakeUnicode(*string));
    ASSERT_TRUE(KrStringCanBeNative(*string));
    ASSERT_TRUE(test.upper ? KrStringUppercase(*string, locale) : KrStringLowercase(*string, locale));
    KrLocaleRelease(locale);
    EXPECT_EQ(KrTestUnitsOf(*string), test.result);
    EXPECT_FALSE(KrStringCanBeNative(*string));
  }
}

TEST_F(StringCaseTest, ACaseChangeOfASharedStringLeavesTheOtherSharer) {
  KrAutoValue<__KrString> source(KrTestImmutableString(u"Shared \u03A9"));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringMutableCopy(*source, copy.out()));
  ASSERT_TRUE(KrStringUppercase(*copy, nullptr));
  EXPECT_EQ(KrTestUnitsOf(*copy), u"SHARED \u03A9");
  // Had the upper-casing written through characters shared with the copy, the change would show up
  // here.
  EXPECT_EQ(KrTestUnitsOf(*source), u"Shared \u03A9");
}

using IcuInstance = const UNormalizer2 *(*)(UErrorCode *);

std::u16string IcuNormalize(IcuInstance instance, const std::u16string &text) {
  UErrorCode status = U_ZERO_ERROR;
  // The instance belongs to ICU and must not be closed. A failed status makes the later ICU call
  // return at once, so the single check after it covers both calls.
  const UNormalizer2 *normalizer = instance(&status);
  // Eighteen is the largest growth per unit in any normal form, reached by U+FDFA under the
  // compatibility forms.
  std::u16string result(text.size() * 18 + 1, u'\0');
  int32_t length = unorm2_normalize(normalizer, text.data(), static_cast<int32_t>(text.size()), result.data(),
                                    static_cast<int32_t>(result.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  result.resize(U_SUCCESS(status) ? length : 0);
  return result;
}

struct Form {
  const char *name;
  bool (*copy)(__KrString *, __KrString *&);
  IcuInstance icu;
};

const Form kForms[] = {
    {"NFC", KrStringNormalizedCopyNFC, unorm2_getNFCInstance},
    {"NFD", KrStringNormalizedCopyNFD, unorm2_getNFDInstance},
    {"NFKC", KrStringNormalizedCopyNFKC, unorm2_getNFKCInstance},
    {"NFKD", KrStringNormalizedCopyNFKD, unorm2_getNFKDInstance},
};

// The texts tell the forms apart: U+FB01 becomes fi only under NFKC and NFKD, U+1100 U+1161 U+11A8
// joins into U+AC01 under the composing forms, and U+0344 is split even by NFC.
const char16_t *const kNormalizationTexts[] = {
    u"",
    u"plain text\r\n",
    u"caf\u00E9 \u00BD \u2026 \u2122 \u00A0\u00B2",
    u"e\u0301 a\u0308\u0304 o\u0323\u0302",
    u"\u1E9B\u0323 \u212B \u2126 \uFB01",
    u"\uAC00 \u1100\u1161\u11A8",
    u"\U0001D400\U0001D7CE \U0001F600 \U0002F800",
    u"\u05E9\u05C1\u05BC \u0627\u0653 \u0661\u0662",
    u"\u0344\u0F73 \u00C5\u030A",
    u"line\rline\r\n\u2028",
};

TEST_F(StringCaseTest, NormalFormsAreIcus) {
  for (const char16_t *const &text : kNormalizationTexts) {
    std::u16string units(text);
    for (const Form &form : kForms) {
      SCOPED_TRACE(testing::Message() << "text " << (&text - kNormalizationTexts) << " " << form.name);
      KrAutoValue<__KrString> source(KrTestImmutableString(units));
      KrAutoValue<__KrString> result;
      ASSERT_TRUE(form.copy(*source, result.out()));
      EXPECT_EQ(KrTestUnitsOf(*result), IcuNormalize(form.icu, units));
      EXPECT_EQ(KrTestUnitsOf(*source), units);
      // This holds also where normalization changes nothing, as with the plain text.
      EXPECT_FALSE(KrStringIsMutable(*result));
    }
  }
}

TEST_F(StringCaseTest, NormalFormsChooseTheirStorage) {
  KrAutoValue<__KrString> native(KrTestImmutableString(u"\u00E9"));
  KrAutoValue<__KrString> decomposed;
  ASSERT_TRUE(KrStringNormalizedCopyNFD(*native, decomposed.out()));
  EXPECT_EQ(KrTestUnitsOf(*decomposed), u"e\u0301");
  // U+0301 has no byte in the code page, so the decomposed text cannot be native although its
  // source was.
  EXPECT_FALSE(KrStringIsNative(*decomposed));
  // Shared strings keep their storage: the empty string and the constants
  // stay native.
  EXPECT_TRUE(KrStringIsNative(*native));
  KrAutoValue<__KrString> empty;
  ASSERT_TRUE(KrStringNormalizedCopyNFKD(kKrEmptyString, empty.out()));
  EXPECT_TRUE(KrStringIsEmpty(*empty));
  EXPECT_TRUE(KrStringIsNative(kKrEmptyString));
  KrAutoValue<__KrString> composed;
  ASSERT_TRUE(KrStringNormalizedCopyNFC(*decomposed, composed.out()));
  EXPECT_EQ(KrTestUnitsOf(*composed), u"\u00E9");
  // Composition brings the text back to one character of the code page, and the result is native
  // even though its source was UTF-16.
  EXPECT_TRUE(KrStringIsNative(*composed));
  // A mutable source is read, not shared.
  KrAutoValue<__KrString> text(KrTestMutableString(u"ab"));
  KrAutoValue<__KrString> copy;
  ASSERT_TRUE(KrStringNormalizedCopyNFC(*text, copy.out()));
  // The source is changed after the copy is taken; the copy must still read ab.
  ASSERT_TRUE(KrStringAppendChar(*text, u'c'));
  EXPECT_EQ(KrTestUnitsOf(*copy), u"ab");
}

TEST_F(StringCaseTest, ResolvesLeftToRightUnlessTheFirstStrongIsRightToLeft) {
  struct Case {
    std::u16string text;
    bool left_to_right;
  };
  // Digits, marks and line ends are not strong, so they are passed over, and text with no strong
  // character counts as left to right. Characters between U+2067 and U+2069 are skipped too: with
  // U+05D0 isolated before abc, the a decides and the answer is true. U+10900 is a surrogate pair
  // and has to be read as one code point to be seen as right-to-left.
  const Case kCases[] = {
      {u"", true},
      {u"caf\u00E9", true},
      {u"\u05D0abc", false},
      {u"123 \u0627\u0644", false},
      {u"abc \u05D0", true},
      {u"\u03B1\u05D0", true},
      {u"\u2067\u05D0\u2069abc", true},
      {u"\u2067abc\u2069\u05D0", false},
      {u"\U00010900", false},
      {u"\u0301\r\n", true},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&test - kCases));
    KrAutoValue<__KrString> string(KrTestImmutableString(test.text));
    EXPECT_EQ(KrStringResolvesLeftToRight(*string), test.left_to_right);
  }
}

}  // namespace
