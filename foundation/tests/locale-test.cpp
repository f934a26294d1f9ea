// Locales: creation, lifetime, codes and display names, against ICU's own
// answers for the same identifiers.
#include <unicode/uloc.h>

#include <string>

#include "foundation/locale-private.h"
#include "foundation/tests/locale-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

// Makes locales from names and Windows identifiers and expects the codes, display names and
// orientations ICU gives for the same identifier. Codes are narrowed one unit to one char, which
// suits their ASCII text, while display names are compared as UTF-16. Strings from the getters are
// borrowed from the locale, but a copied display name must be released, as must a locale that no
// KrTestLocale owns. The last test carries text between __KrString and icu::UnicodeString in both
// directions.
std::string NativeOf(__KrString *string) {
  std::u16string units = KrTestUnitsOf(string);
  return std::string(units.begin(), units.end());
}

using IcuDisplayWriter = int32_t (*)(const char *, const char *, UChar *, int32_t, UErrorCode *);
using DisplayCopier = bool (*)(KrLocale *, KrLocale *, __KrString *&);

// A name longer than the buffer makes ICU report an overflow error, which the status check
// catches. The result is built from the returned length, so it needs no terminating zero.
std::u16string IcuDisplay(IcuDisplayWriter write, const char *id, const char *in_id) {
  UChar buffer[512];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = write(id, in_id, buffer, 512, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  return std::u16string(reinterpret_cast<const char16_t *>(buffer), length);
}

class LocaleTest : public KrFoundationTest {};

TEST_F(LocaleTest, DefaultLocaleIsEnglishOfTheUnitedStates) {
  ASSERT_NE(kKrDefaultLocale, nullptr);
  EXPECT_EQ(NativeOf(KrLocaleGetName(kKrDefaultLocale)), "en_US");
  EXPECT_EQ(NativeOf(KrLocaleGetLanguage(kKrDefaultLocale)), "en");
  EXPECT_EQ(NativeOf(KrLocaleGetCountry(kKrDefaultLocale)), "US");
  EXPECT_EQ(NativeOf(KrLocaleGetScript(kKrDefaultLocale)), "");
}

TEST_F(LocaleTest, CodesAreIcusAndCachedOnce) {
  struct Case {
    const char *name;
  };
  // Covers a language alone, a script between language and country, an unknown locale, the empty
  // name of ICU's root locale, and a spelling that ICU rewrites: EN-gb becomes en_GB.
  const Case kCases[] = {{"de_DE"}, {"sv"}, {"tr_TR"}, {"zh_Hant_TW"}, {"sr_Latn_RS"}, {"xx_YY"}, {""}, {"EN-gb"}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrTestLocale locale(c.name);
    icu::Locale icu(c.name);
    EXPECT_EQ(NativeOf(KrLocaleGetName(locale)), icu.getName());
    EXPECT_EQ(NativeOf(KrLocaleGetLanguage(locale)), icu.getLanguage());
    EXPECT_EQ(NativeOf(KrLocaleGetCountry(locale)), icu.getCountry());
    EXPECT_EQ(NativeOf(KrLocaleGetScript(locale)), icu.getScript());
    // Compares pointers, not text: the second call must return the very string the first one
    // returned.
    EXPECT_EQ(KrLocaleGetName(locale), KrLocaleGetName(locale));
    EXPECT_STREQ(KrLocaleGetIcuLocale(locale).getName(), icu.getName());
  }
}

TEST_F(LocaleTest, DisplayNamesAreIcus) {
  struct Case {
    DisplayCopier copy;
    IcuDisplayWriter write;
  };
  const Case kKinds[] = {
      {KrLocaleCopyDisplayName, uloc_getDisplayName},
      {KrLocaleCopyDisplayLanguage, uloc_getDisplayLanguage},
      {KrLocaleCopyDisplayCountry, uloc_getDisplayCountry},
      {KrLocaleCopyDisplayScript, uloc_getDisplayScript},
  };
  // Each name is described in each of the seven, itself included. xx_YY has no display names, so
  // ICU's fallback to the bare codes is compared as well.
  const char *kNames[] = {"en_US", "de_DE", "sv_SE", "tr_TR", "zh_Hant_TW", "ja_JP", "xx_YY"};
  for (const Case &kind : kKinds) {
    for (const char *name : kNames) {
      for (const char *in_name : kNames) {
        SCOPED_TRACE(std::string(name) + " in " + in_name);
        KrTestLocale locale(name);
        KrTestLocale in_locale(in_name);
        __KrString *display;
        ASSERT_TRUE(kind.copy(locale, in_locale, display));
        EXPECT_EQ(KrTestUnitsOf(display), IcuDisplay(kind.write, name, in_name));
        KrValueRelease(display);
      }
    }
  }
}

TEST_F(LocaleTest, DisplayNamesAreWrittenInTheSecondLocale) {
  KrTestLocale german("de");
  KrTestLocale swedish("sv");
  __KrString *display;
  // The first locale is the one described and the second gives the language of the answer; the
  // call below swaps the roles, so mixed-up arguments would show.
  ASSERT_TRUE(KrLocaleCopyDisplayName(kKrDefaultLocale, german, display));
  EXPECT_EQ(KrTestUnitsOf(display), u"Englisch (Vereinigte Staaten)");
  KrValueRelease(display);
  ASSERT_TRUE(KrLocaleCopyDisplayLanguage(swedish, kKrDefaultLocale, display));
  EXPECT_EQ(KrTestUnitsOf(display), u"Swedish");
  KrValueRelease(display);
}

TEST_F(LocaleTest, OrientationsAreIcus) {
  // Arabic and Hebrew run right to left and traditional Mongolian is written vertically, so the
  // answers are not all alike.
  for (const char *name : {"en_US", "ar_EG", "he", "ja", "mn_Mong_CN"}) {
    SCOPED_TRACE(name);
    KrTestLocale locale(name);
    UErrorCode status = U_ZERO_ERROR;
    // The two results are compared without any mapping, so they must agree as numbers.
    EXPECT_EQ(KrLocaleGetLineOrientation(locale), uloc_getLineOrientation(name, &status));
    EXPECT_EQ(KrLocaleGetCharacterOrientation(locale), uloc_getCharacterOrientation(name, &status));
  }
  KrTestLocale arabic("ar");
  // Ties the named constant to a known right-to-left language, which the loop above does not do.
  EXPECT_EQ(KrLocaleGetCharacterOrientation(arabic), kKrLocaleOrientationRightToLeft);
}

TEST_F(LocaleTest, WindowsIdentifiersGoThroughIcusMapping) {
  struct Case {
    uint32_t id;
    const char *name;
  };
  const Case kCases[] = {{0x0409, "en_US"}, {0x0407, "de_DE"}, {0x041D, "sv_SE"}, {0x041F, "tr_TR"}};
  for (const Case &c : kCases) {
    KrLocale *locale;
    ASSERT_TRUE(KrLocaleCreateWithWindowsLocaleId(c.id, locale));
    EXPECT_EQ(NativeOf(KrLocaleGetName(locale)), c.name);
    KrLocaleRelease(locale);
  }
}

TEST_F(LocaleTest, UnknownWindowsIdentifierFailsWithAnError) {
  KrLocale *locale = nullptr;
  EXPECT_FALSE(KrLocaleCreateWithWindowsLocaleId(0x12345678, locale));
  // The failed call leaves an error behind. KrErrorCatch hands it over, and the test then has to
  // release it.
  __KrError *error;
  ASSERT_TRUE(KrErrorCatch(error));
  KrValueRelease(error);
}

TEST_F(LocaleTest, RetainKeepsTheLocaleUntilTheLastRelease) {
  KrTestLocale locale("sv_SE");
  KrLocale *other = KrLocaleRetain(locale);
  EXPECT_EQ(other, locale);
  // Pays back only the reference taken by KrLocaleRetain. The one held by the KrTestLocale
  // remains, so the country can still be read.
  KrLocaleRelease(other);
  EXPECT_EQ(NativeOf(KrLocaleGetCountry(locale)), "SE");
}

TEST_F(LocaleTest, TheDefaultNameIsKnownInEitherStorage) {
  __KrString *name;
  // Forces UTF-16 storage although the text is plain ASCII, so the name cannot be recognized by
  // its native bytes alone.
  ASSERT_TRUE(KrStringCreateUnicodeWithChars(u"en_US", 5, name));
  KrLocale *locale;
  ASSERT_TRUE(KrLocaleCreateWithName(name, locale));
  EXPECT_STREQ(KrLocaleGetIcuLocale(locale).getName(), "en_US");
  KrLocaleRelease(locale);
  KrValueRelease(name);
}

TEST_F(LocaleTest, NonNativeNamesBecomeNativeCharacters) {
  __KrString *name;
  // U+4E00 has no native form, so the whole name is stored as UTF-16.
  ASSERT_TRUE(KrStringCreateWithChars(u"fr_\u00C9\u4E00", 5, name));
  KrLocale *locale;
  ASSERT_TRUE(KrLocaleCreateWithName(name, locale));
  // U+00C9 has the native byte 0xC9, while U+4E00 turns into a question mark: five units give five
  // bytes.
  char identifier[8] = "fr_\xC9?";
  EXPECT_STREQ(KrLocaleGetIcuLocale(locale).getName(), icu::Locale(identifier).getName());
  KrLocaleRelease(locale);
  KrValueRelease(name);
}

TEST(IcuStringConversion, CarriesEveryUnitBothWays) {
  // Five units for four characters, since the emoji takes a surrogate pair. The e-acute has a
  // native form and the two after it do not.
  const char16_t kUnits[] = u"a\u00E9\u4E00\U0001F600";
  __KrString *string;
  ASSERT_TRUE(KrStringCreateWithChars(kUnits, 5, string));
  // Starts with other text to show that the conversion replaces the content instead of appending
  // to it.
  icu::UnicodeString text(u"previous");
  ASSERT_TRUE(KrIcuStringSetFromString(string, text));
  EXPECT_EQ(text, icu::UnicodeString(kUnits, 5));
  __KrString *back;
  ASSERT_TRUE(KrStringCreateWithIcuString(text, back));
  EXPECT_TRUE(KrStringIsEqualTo(back, string, kKrStringOptionCompareExact));
  KrValueRelease(back);
  KrValueRelease(string);
  // The same conversion from native storage, where byte 0xE9 must widen to U+00E9.
  __KrString *native = KrTestString("caf\xE9");
  ASSERT_TRUE(KrIcuStringSetFromString(native, text));
  EXPECT_EQ(text, icu::UnicodeString(u"caf\u00E9"));
  KrValueRelease(native);
}

}  // namespace
