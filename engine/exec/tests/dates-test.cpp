// The dates domain: records, the picture language over the English table,
// and reading and writing values in the date forms, checked against the C
// library's calendar and the examples the forms are known by.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "engine/exec/dates.h"
#include "engine/exec/tests/time-zone.h"
#include "engine/runtime/system.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

std::string Narrow(const std::u16string &text) {
  KrAutoValue<__KrString> string;
  EXPECT_TRUE(KrStringCreateWithChars(text.data(), uint32_t(text.size()), string.out()));
  return KrTestText(*string);
}

// In universal time unless a test picks another zone.
class DatesTest : public KrFoundationTest {
 protected:
  // "now" comes from the clock of the engine's own system object.
  void SetUp() override {
    KrFoundationTest::SetUp();
    KrTheSystem = KrSystemNone();
  }
  static void useZone(const char *zone) { KrTestTimeZone::use(zone); }
  // Writes the date straight through the English table, with no context, form or time zone
  // involved.
  static std::string format(const char16_t *picture, const KrDateTime &date) {
    std::u16string text;
    KrDatesEnglishLocale.format(picture, date, text);
    return Narrow(text);
  }
  // Makes a new context for each call, so no option or error carries over from one conversion to
  // the next. A refused conversion gives "invalid".
  static std::string convert(const char *text, uint32_t from, uint32_t to, uint32_t to_second = 0) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> value(KrTestString(text));
    const uint32_t from_forms[2] = {from, 0};
    const uint32_t to_forms[2] = {to, to_second};
    KrAutoValue<__KrString> converted;
    if (!KrDatesExecConvert(context, *value, from_forms, to_forms, converted.out())) return "invalid";
    return KrTestText(*converted);
  }

  KrTestTimeZone zone{"UTC"};
};

TEST_F(DatesTest, TheWeekdayIsTheCalendars) {
  // 2000 is a leap year and 2100 is not, so both sides of the century rule are covered.
  for (int32_t year : {1970, 1999, 2000, 2024, 2100}) {
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day : {1, 13, 28}) {
        // timegm reads the fields as UTC and fills in tm_wday, which no zone can then shift. Its
        // years count from 1900, its months from 0 and its weekdays from Sunday as 0, hence the +
        // 1 in the comparison.
        struct tm broken = {};
        broken.tm_year = year - 1900;
        broken.tm_mon = month - 1;
        broken.tm_mday = day;
        broken.tm_hour = 12;
        ASSERT_NE(timegm(&broken), time_t(-1));
        const KrDateTime date = {year, month, day, 12, 0, 0, 0};
        EXPECT_EQ(date.getWeekday(), broken.tm_wday + 1) << year << "-" << month << "-" << day;
      }
    }
  }
}

TEST_F(DatesTest, NormalisingCarriesAndBorrows) {
  struct Case {
    KrDateTime in;
    KrDateTime out;
  };
  // The fields are year, month, day, hour, minute, second and bias. In the fifth row 61 seconds
  // become 1 minute 1 second, 24 hours push day 1 to day 2, and month 13 becomes January 2025.
  // Minute -1 borrows back across a month into 29 February. The large days test whole 400-year
  // cycles of 146097 days: day 1 + 146097 is the same date in 2424, 1 - 146097 lands in 1624, and
  // 1 - 2 * 146097 in 1224.
  const Case kCases[] = {
      {{2024, 1, 32, 0, 0, 0, 0}, {2024, 2, 1, 0, 0, 0, 0}},
      {{2024, 2, 30, 0, 0, 0, 0}, {2024, 3, 1, 0, 0, 0, 0}},
      {{2023, 2, 29, 0, 0, 0, 0}, {2023, 3, 1, 0, 0, 0, 0}},
      {{2024, 3, 1, 0, -1, 0, 60}, {2024, 2, 29, 23, 59, 0, 60}},
      {{2024, 13, 1, 24, 0, 61, 0}, {2025, 1, 2, 0, 1, 1, 0}},
      {{2024, 1, 0, 0, 0, 0, 0}, {2023, 12, 31, 0, 0, 0, 0}},
      {{2024, 1, 146098, 0, 0, 0, 0}, {2424, 1, 1, 0, 0, 0, 0}},
      {{2024, 3, -146096, 0, 0, 0, 0}, {1624, 3, 1, 0, 0, 0, 0}},
      {{2024, 3, -292193, 0, 0, 0, 0}, {1224, 3, 1, 0, 0, 0, 0}},
  };
  for (const Case &test : kCases) {
    KrDateTime date = test.in;
    date.normalize();
    EXPECT_EQ(format(u"%Y-%m-%d %H:%M:%S", date), format(u"%Y-%m-%d %H:%M:%S", test.out));
    // The picture does not show the bias, so it is compared apart; normalising must leave it as it
    // was.
    EXPECT_EQ(date.bias, test.out.bias);
    EXPECT_TRUE(date.isValid());
  }
  // isValid judges the fields as they stand and carries nothing. The inner parentheses keep the
  // macro from splitting its argument at the commas.
  EXPECT_FALSE((KrDateTime{2023, 2, 29, 0, 0, 0, 0}.isValid()));
  EXPECT_FALSE((KrDateTime{2024, 1, 1, 9, 61, 0, 0}.isValid()));
}

TEST_F(DatesTest, PicturesFormatTheFields) {
  // A Monday with one-digit fields, so padding shows: the short date gives "1/1/24" where %d/%m/%y
  // gives "01/01/24". %w is 2 because Sunday is 1.
  const KrDateTime morning = {2024, 1, 1, 8, 5, 9, 0};
  struct Case {
    const char16_t *picture;
    const char *text;
  };
  const Case kCases[] = {
      {KrDatesEnglishLocale.entries[kKrDateLongDatePicture], "Monday, January 1, 2024"},
      {KrDatesEnglishLocale.entries[kKrDateAbbrevDatePicture], "Mon, Jan 1, 2024"},
      {KrDatesEnglishLocale.entries[kKrDateShortDatePicture], "1/1/24"},
      {u"%d/%m/%y", "01/01/24"},
      {KrDatesEnglishLocale.entries[kKrDateShortTime12Picture], "8:05 AM"},
      {KrDatesEnglishLocale.entries[kKrDateLongTime24Picture], "08:05:09"},
      {u"%w", "2"},
      {u"%J %I %%", "08 08 %"},
  };
  for (const Case &test : kCases) EXPECT_EQ(format(test.picture, morning), test.text) << Narrow(test.picture);
  // The bias is in minutes east of UTC: 60 gives +0100 and -300 gives -0500.
  EXPECT_EQ(format(u"%z", {2024, 1, 1, 0, 0, 0, 60}), "+0100");
  EXPECT_EQ(format(u"%z", {2024, 1, 1, 0, 0, 0, -300}), "-0500");
  // Hours 0 and 12 both show as 12 on the 12-hour clock; only the designator tells them apart.
  EXPECT_EQ(format(u"%I %p", {2024, 1, 1, 0, 0, 0, 0}), "12 AM");
  EXPECT_EQ(format(u"%I %p", {2024, 1, 1, 12, 0, 0, 0}), "12 PM");
}

TEST_F(DatesTest, ValuesConvertBetweenForms) {
  struct Case {
    const char *text;
    uint32_t from;
    uint32_t to;
    const char *converted;
  };
  // Two-digit years go to the nearer century: 24 and 34 become 2024 and 2034, 99 becomes 1999.
  // Date items must number seven, and a day of 32 is carried into February, but a typed time of
  // 25:00 or 9:61 is refused, not carried. An offset in the text is applied, so 10:00 +0100 reads
  // as 9:00 in UTC. A long date may omit its weekday. Text left over after a date makes the whole
  // value invalid, and a negative number is no date.
  const Case kCases[] = {
      {"3/14/24", kKrDateFormShortDate, kKrDateFormDateItems, "2024,3,14,0,0,0,5"},
      {"3/14/99", kKrDateFormShortDate, kKrDateFormDateItems, "1999,3,14,0,0,0,1"},
      {"3/14/34", kKrDateFormShortDate, kKrDateFormDateItems, "2034,3,14,0,0,0,3"},
      {"2024,1,32,0,0,0,0", kKrDateFormDateItems, kKrDateFormShortDate, "2/1/24"},
      {"2024,1,1,0,0,0", kKrDateFormDateItems, kKrDateFormShortDate, "invalid"},
      {"Mon, 1 Jan 2024 10:00:00 +0100", kKrDateFormInternetDate, kKrDateFormDateItems, "2024,1,1,9,0,0,2"},
      {"Mon, 1 Jan 2024 10:00:00 +0100", kKrDateFormNone, kKrDateFormDateItems, "2024,1,1,9,0,0,2"},
      {"12:30 PM", 8, kKrDateFormLongTime, "12:30:00 PM"},
      {"12:30 AM", 8, kKrDateFormLongTime, "12:30:00 AM"},
      {"17:45", 8, kKrDateFormLongTime, "5:45:00 PM"},
      {"25:00", 8, kKrDateFormLongTime, "invalid"},
      {"9:61", 8, kKrDateFormLongTime, "invalid"},
      {"Monday, January 1, 2024", kKrDateFormLongDate, kKrDateFormSeconds, "1704067200"},
      {"January 1, 2024", kKrDateFormLongDate, kKrDateFormSeconds, "1704067200"},
      {"Monday, January 1, 2024 8:05 AM", kKrDateFormNone, kKrDateFormSeconds, "1704096300"},
      {"1704067200", kKrDateFormNone, kKrDateFormLongDate, "Monday, January 1, 2024"},
      {"1704067200", kKrDateFormSeconds, kKrDateFormInternetDate, "Mon, 1 Jan 2024 00:00:00 +0000"},
      {"-1", kKrDateFormNone, kKrDateFormDateItems, "invalid"},
      {"", kKrDateFormNone, kKrDateFormDateItems, "invalid"},
      {"soon", kKrDateFormNone, kKrDateFormDateItems, "invalid"},
      {"1/2/2024 soon", kKrDateFormShortDate, kKrDateFormDateItems, "invalid"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(convert(test.text, test.from, test.to), test.converted) << test.text << " " << test.to;
  // Two forms joined by a space, and date items dropping the second.
  EXPECT_EQ(convert("0", kKrDateFormSeconds, kKrDateFormLongDate, kKrDateFormLongTime),
            "Thursday, January 1, 1970 12:00:00 AM");
  // The internet date already includes its time, so the long time asked for after it adds nothing.
  EXPECT_EQ(convert("0", kKrDateFormSeconds, kKrDateFormInternetDate, kKrDateFormLongTime),
            "Thu, 1 Jan 1970 00:00:00 +0000");
}

// The dateTime sort's key: seconds from any form, nothing for what is no
// date.
TEST_F(DatesTest, SortKeysAreSecondsOfAnyForm) {
  KrExecContext context(nullptr, nullptr, nullptr);
  struct Case {
    const char *text;
    bool date;
    double seconds;
  };
  // The first three rows name the same instant in different forms and must give equal keys: 01:00
  // at +0100 is midnight UTC.
  const Case kCases[] = {
      {"3/14/24", true, 1710374400},
      {"1710374400", true, 1710374400},
      {"Thu, 14 Mar 2024 01:00:00 +0100", true, 1710374400},
      {"soon", false, 0},
      {"-5", false, 0},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> value(KrTestString(test.text));
    double seconds = 0;
    EXPECT_EQ(KrDatesSortKey(context, *value, seconds), test.date) << test.text;
    // The key is compared only when there is one; for other text nothing is asked of the value
    // left in seconds.
    if (test.date) { EXPECT_EQ(seconds, test.seconds) << test.text; }
    // Text that is no date must not raise an error in the context, which all the rows share; a
    // sort has to go on past such a value.
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << test.text;
  }
}

// A short date without its year takes this year.
TEST_F(DatesTest, AShortDateWithoutAYearIsThisYears) {
  KrDateTime now;
  ASSERT_TRUE(KrDatesGetNow(now));
  // Only the four digits of the year are compared, since the weekday at the end of the items
  // differs from year to year.
  EXPECT_EQ(convert("3/14", kKrDateFormShortDate, kKrDateFormDateItems).substr(0, 4), std::to_string(now.year));
}

TEST_F(DatesTest, LocalFormsFollowTheZone) {
  // In this POSIX notation the sign is reversed: "CET-1" is one hour east of UTC. It names no
  // summer time, so the offset is the same all year.
  useZone("CET-1");
  EXPECT_EQ(convert("0", kKrDateFormSeconds, kKrDateFormDateItems), "1970,1,1,1,0,0,5");
  EXPECT_EQ(convert("0", kKrDateFormSeconds, kKrDateFormInternetDate), "Thu, 1 Jan 1970 01:00:00 +0100");
  // Date items have no offset, so they are read as local time: 1:00 in this zone is second 0.
  EXPECT_EQ(convert("1970,1,1,1,0,0,5", kKrDateFormDateItems, kKrDateFormSeconds), "0");
}

}  // namespace
