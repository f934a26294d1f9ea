// The system table: Windows pictures in the picture language, and a table
// built from what a user's locale gives, used by the system forms and by
// useSystemDate, with its names read caselessly beyond ASCII.
#include <gtest/gtest.h>

#include <string>

#include "engine/exec/dates.h"
#include "engine/exec/tests/time-zone.h"
#include "engine/runtime/system.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

// A German user's locale, with no designators.
bool German(KrDatesPlatformLocale &r_locale) {
  // Weekdays start at Sunday, in step with the weekday numbers of the date items, where Sunday is
  // 1: Thursday is 5 and so days[4].
  const char16_t *days[] = {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"};
  const char16_t *short_days[] = {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"};
  const char16_t *months[] = {u"Januar", u"Februar", u"März",      u"April",   u"Mai",      u"Juni",
                              u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
  const char16_t *short_months[] = {u"Jan", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun",
                                    u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
  for (int i = 0; i < 7; ++i) r_locale.weekday_names[i] = days[i], r_locale.abbrev_weekday_names[i] = short_days[i];
  for (int i = 0; i < 12; ++i) r_locale.month_names[i] = months[i], r_locale.abbrev_month_names[i] = short_months[i];
  // These are in Windows' picture language; they are converted when the table is built.
  r_locale.short_date = u"dd.MM.yyyy";
  r_locale.long_date = u"dddd, d. MMMM yyyy";
  r_locale.short_time = u"HH:mm";
  r_locale.time_format = u"HH:mm:ss";
  return true;
}

// Each test starts with no system table built and with German as the platform's answer. The table
// is built on first use and then kept, so the hook has to be in place before anything asks for it.
class DatesLocaleTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrFoundationTest::SetUp();
    // Drops a table an earlier test may have left; while one is kept, the hook is not asked again.
    KrDatesForgetSystemLocale();
    KrDatesReadPlatformLocaleHook = German;
    KrTheSystem = KrSystemNone();
  }
  void TearDown() override {
    // The hook goes first and the table after it, so later tests neither call German nor find its
    // names.
    KrDatesReadPlatformLocaleHook = nullptr;
    KrDatesForgetSystemLocale();
    KrFoundationTest::TearDown();
  }
  // Converts with a single form on each side; the 0 in second place means no further form. A
  // refused conversion gives "invalid". It uses the fixture's context, so an option set in a test
  // holds for its later calls.
  std::u16string convert(const std::u16string &text, uint32_t from, uint32_t to) {
    KrAutoValue<__KrString> value;
    EXPECT_TRUE(KrStringCreateWithChars(text.data(), uint32_t(text.size()), value.out()));
    const uint32_t from_forms[2] = {from, 0};
    const uint32_t to_forms[2] = {to, 0};
    KrAutoValue<__KrString> converted;
    if (!KrDatesExecConvert(context, *value, from_forms, to_forms, converted.out())) return u"invalid";
    return KrTestUnitsOf(*converted);
  }

  // In UTC the seconds used below fall on round times: 1710374400 is midnight of 14 March 2024,
  // and 62700 more, 17 h 25 min, gives 1710437100.
  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestTimeZone zone{"UTC"};
};

TEST(DatesPictures, WindowsPicturesBecomeDirectives) {
  struct Case {
    const char16_t *windows;
    const char16_t *date;
    const char16_t *time;
  };
  // A "#" in a directive drops the leading zero: "d" gives %#d, "dd" gives %d. Runs of a length
  // with no meaning, such as "yyy" or "hhh", vanish while the text around them stays, which leaves
  // three spaces in one row and a lone ":" in another. Quotes only switch literal text on and off:
  // an unclosed one runs to the end, and the doubled one in 'o''clock' closes and reopens, giving
  // "oclock" with no apostrophe.
  const Case kCases[] = {
      {u"dddd, MMMM d, yyyy", u"%A, %B %#d, %Y", nullptr},
      {u"M/d/yyyy", u"%#m/%#d/%Y", nullptr},
      {u"ddd dd MMM yy", u"%a %d %b %y", nullptr},
      {u"yyyy'年'M'月'd'日'", u"%Y年%#m月%#d日", nullptr},
      {u"d 'de' MMMM 'de' yyyy", u"%#d de %B de %Y", nullptr},
      {u"yyy MMMMM ddddd y", u"   %#y", nullptr},
      {u"d 'at", u"%#d at", nullptr},
      {u"'' d", u" %#d", nullptr},
      {u"h:mm:ss tt", nullptr, u"%#I:%M:%S %p"},
      {u"HH:mm", nullptr, u"%H:%M"},
      {u"H.m.s t", nullptr, u"%#H.%#M.%#S %p"},
      {u"tt hh 'o''clock'", nullptr, u"%p %I oclock"},
      {u"hhh:mmm", nullptr, u":"},
  };
  for (const Case &test : kCases) {
    // A null column means the row belongs to the other converter. The two are kept apart because
    // "M" and "m" mean month and minute.
    if (test.date != nullptr) { EXPECT_EQ(KrDatesConvertDatePicture(test.windows), test.date); }
    if (test.time != nullptr) { EXPECT_EQ(KrDatesConvertTimePicture(test.windows), test.time); }
  }
}

TEST_F(DatesLocaleTest, TheTableIsBuiltFromTheUsersLocale) {
  const KrDateLocale &table = KrDatesGetSystemLocale();
  // The same address twice shows that the second call returns the kept table and does not build
  // another.
  EXPECT_EQ(&KrDatesGetSystemLocale(), &table);
  EXPECT_EQ(std::u16string(table.entries[kKrDateWeekdayNames]), u"Sonntag");
  EXPECT_EQ(std::u16string(table.entries[kKrDateMonthNames + 2]), u"März");
  // The leading "^" here and "!" on the times are not in the user's pictures; building the table
  // adds them.
  EXPECT_EQ(std::u16string(table.entries[kKrDateShortDatePicture]), u"^%d.%m.%Y");
  EXPECT_EQ(std::u16string(table.entries[kKrDateLongDatePicture]), u"%A, %#d. %B %Y");
  // The locale gives no abbreviated date, so it is made from the long one, with %A and %B turned
  // into %a and %b.
  EXPECT_EQ(std::u16string(table.entries[kKrDateAbbrevDatePicture]), u"%a, %#d. %b %Y");
  // Only this entry comes from short_time. The other three come from time_format, so even the
  // short 24-hour picture shows seconds, and the 12-hour entries keep the user's %H.
  EXPECT_EQ(std::u16string(table.entries[kKrDateShortTime12Picture]), u"!%H:%M");
  for (KrDateLocaleEntry entry : {kKrDateLongTime12Picture, kKrDateShortTime24Picture, kKrDateLongTime24Picture})
    EXPECT_EQ(std::u16string(table.entries[entry]), u"!%H:%M:%S");
  EXPECT_EQ(std::u16string(table.entries[kKrDateAmDesignator]), u"");

  // Without a short time picture of its own the system's time picture
  // serves; a platform that cannot be read leaves the English table.
  KrDatesPlatformLocale platform;
  German(platform);
  platform.short_time.clear();
  KrDatesOwnedLocale owned;
  KrDatesBuildLocale(platform, owned);
  EXPECT_EQ(std::u16string(owned.table.entries[kKrDateShortTime12Picture]), u"!%H:%M:%S");
  // The kept table has to go first, or the failing hook set next would never be asked.
  KrDatesForgetSystemLocale();
  KrDatesReadPlatformLocaleHook = [](KrDatesPlatformLocale &) { return false; };
  EXPECT_EQ(&KrDatesGetSystemLocale(), &KrDatesEnglishLocale);
}

TEST_F(DatesLocaleTest, SystemFormsReadAndWriteTheUsersPictures) {
  struct Case {
    const char16_t *text;
    uint32_t from;
    uint32_t to;
    const char16_t *converted;
  };
  // Adding 2000 to a form asks for the system table, adding 1000 for the English one. "DONNERSTAG,
  // 14. MÄRZ 2024" matches only if Ä and ä compare equal, while the English long date is refused
  // by the system form. The 5 that ends the date items is Thursday.
  const Case kCases[] = {
      {u"1710374400", kKrDateFormSeconds, 2000 + kKrDateFormLongDate, u"Donnerstag, 14. März 2024"},
      {u"1710374400", kKrDateFormSeconds, 2000 + kKrDateFormAbbrevDate, u"Do, 14. Mär 2024"},
      {u"1710374400", kKrDateFormSeconds, 2000 + kKrDateFormShortDate, u"14.03.2024"},
      {u"1710437100", kKrDateFormSeconds, 2000 + kKrDateFormLongTime, u"17:25:00"},
      {u"14.03.2024", 2000 + kKrDateFormShortDate, kKrDateFormDateItems, u"2024,3,14,0,0,0,5"},
      {u"DONNERSTAG, 14. MÄRZ 2024", 2000 + kKrDateFormLongDate, kKrDateFormSeconds, u"1710374400"},
      {u"donnerstag, 14. märz 2024", 2000 + kKrDateFormLongDate, kKrDateFormSeconds, u"1710374400"},
      {u"Thursday, March 14, 2024", 2000 + kKrDateFormLongDate, kKrDateFormSeconds, u"invalid"},
      // The English time pictures are read before the system's.
      {u"5:45 PM", 2000 + kKrDateFormTime, 1000 + kKrDateFormLongTime, u"5:45:00 PM"},
      {u"17:45:30", 2000 + kKrDateFormTime, 1000 + kKrDateFormLongTime, u"5:45:30 PM"},
      // The internet form is always English.
      {u"1710374400", kKrDateFormSeconds, 2000 + kKrDateFormInternetDate, u"Thu, 14 Mar 2024 00:00:00 +0000"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(convert(test.text, test.from, test.to), test.converted) << test.from << " " << test.to;
  // The short date's year may be left out: this year's.
  KrDateTime now;
  ASSERT_TRUE(KrDatesGetNow(now));
  const std::string year = std::to_string(now.year);
  // Nine characters cover a four-digit year and ",3,14". The rest is cut off because the weekday
  // at the end changes from year to year.
  EXPECT_EQ(convert(u"14.03", 2000 + kKrDateFormShortDate, kKrDateFormDateItems).substr(0, 9),
            std::u16string(year.begin(), year.end()) + u",3,14");
}

TEST_F(DatesLocaleTest, UseSystemDateChoosesTheTableOfUnmarkedForms) {
  // Without the option an unmarked form is English, and a German date given with no form at all is
  // not recognised either.
  EXPECT_EQ(convert(u"1710374400", kKrDateFormSeconds, kKrDateFormLongDate), u"Thursday, March 14, 2024");
  EXPECT_EQ(convert(u"14.03.2024", kKrDateFormNone, kKrDateFormSeconds), u"invalid");
  context.setOption(kKrExecOptionUseSystemDate, true);
  EXPECT_EQ(convert(u"1710374400", kKrDateFormSeconds, kKrDateFormLongDate), u"Donnerstag, 14. März 2024");
  // A form marked with 1000 stays English even while the option is on.
  EXPECT_EQ(convert(u"1710374400", kKrDateFormSeconds, 1000 + kKrDateFormLongDate), u"Thursday, March 14, 2024");
  EXPECT_EQ(convert(u"14.03.2024", kKrDateFormNone, kKrDateFormSeconds), u"1710374400");
  EXPECT_EQ(convert(u"Donnerstag, 14. März 2024 17:25", kKrDateFormNone, kKrDateFormSeconds), u"1710437100");

  // The date picture is the system table's unless English is asked for,
  // whatever useSystemDate says.
  context.setOption(kKrExecOptionUseSystemDate, false);
  struct Case {
    uint32_t selector;
    const char16_t *picture;
  };
  // Unmarked selectors and those with 2000 give the system pictures, those with 1000 the English
  // ones. The short picture comes back without the "^" it has in the table.
  const Case kCases[] = {
      {0, u"%d.%m.%Y"},          {3, u"%A, %#d. %B %Y"},  {2, u"%a, %#d. %b %Y"},
      {1000 + 6, u"%#m/%#d/%y"}, {1000 + 3, u"%A, %B %#d, %#Y"}, {2000 + 7, u"%d.%m.%Y"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> picture;
    ASSERT_TRUE(KrDatesEvalDateFormat(context, test.selector, picture.out()));
    EXPECT_EQ(KrTestUnitsOf(*picture), test.picture) << test.selector;
  }
}

}  // namespace
