// The system table under Windows: the user's default locale read through
// GetLocaleInfoW, and moments formatted with its pictures checked against
// Windows' own date and time formatting of the same moments.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exec/dates.h"
#include "engine/runtime/engine.h"
#include "foundation/locale.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Both formatting calls return the length with the closing NUL counted, so the text is one
// shorter: a count of 9 means 8 characters. A count of 0 is a failure and 1 an empty text; both
// come back as an empty string, so callers that must tell a failure have to check for empty
// themselves.
std::u16string Windows(int (*call)(const SYSTEMTIME &, LPWSTR, int), const SYSTEMTIME &moment) {
  WCHAR buffer[256];
  const int count = call(moment, buffer, 256);
  if (count <= 1) return std::u16string();
  return std::u16string(reinterpret_cast<const char16_t *>(buffer), size_t(count - 1));
}

std::u16string Info(LCTYPE type) {
  WCHAR buffer[256];
  const int count = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 256);
  return count <= 1 ? std::u16string() : std::u16string(reinterpret_cast<const char16_t *>(buffer), size_t(count - 1));
}

class DatesWin32Test : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrFoundationTest::SetUp();
    // A table left by another test is dropped before Windows' readers are installed, and TearDown
    // drops it again so that none is left for the next fixture.
    KrDatesForgetSystemLocale();
    KrDatesInstallWin32();
    KrLocaleInstallWin32();
  }
  void TearDown() override {
    KrDatesForgetSystemLocale();
    KrFoundationTest::TearDown();
  }
};

TEST_F(DatesWin32Test, TheTableHoldsTheUsersNames) {
  const KrDateLocale &table = KrDatesGetSystemLocale();
  // Compared by address, not by content: on a machine set to English the built-in table could
  // match many of the names below without Windows having been read.
  ASSERT_NE(&table, &KrDatesEnglishLocale);
  // Sunday is Windows' seventh day.
  EXPECT_EQ(std::u16string(table.entries[kKrDateWeekdayNames]), Info(LOCALE_SDAYNAME7));
  // The table counts weekdays from Sunday at 0 and Windows counts from Monday at 1, so from Monday
  // to Saturday offset and constant agree: 1 is LOCALE_SDAYNAME1 and 6 is LOCALE_SABBREVDAYNAME6.
  EXPECT_EQ(std::u16string(table.entries[kKrDateWeekdayNames + 1]), Info(LOCALE_SDAYNAME1));
  EXPECT_EQ(std::u16string(table.entries[kKrDateAbbrevWeekdayNames + 6]), Info(LOCALE_SABBREVDAYNAME6));
  // Month offsets start at 0 and Windows' constants at 1, so December is offset 11.
  EXPECT_EQ(std::u16string(table.entries[kKrDateMonthNames + 11]), Info(LOCALE_SMONTHNAME12));
  EXPECT_EQ(std::u16string(table.entries[kKrDateAbbrevMonthNames]), Info(LOCALE_SABBREVMONTHNAME1));
  EXPECT_EQ(std::u16string(table.entries[kKrDateAmDesignator]), Info(LOCALE_S1159));
  EXPECT_EQ(std::u16string(table.entries[kKrDatePmDesignator]), Info(LOCALE_S2359));
  // Info gives an empty string when it fails, and two empty strings would compare equal above;
  // this shows that a name was really there.
  EXPECT_FALSE(std::u16string(table.entries[kKrDateMonthNames]).empty());
  EXPECT_EQ(table.entries[kKrDateShortDatePicture][0], u'^');
  EXPECT_EQ(table.entries[kKrDateLongTime12Picture][0], u'!');
}

TEST_F(DatesWin32Test, MomentsFormatAsWindowsFormatsThem) {
  const KrDateLocale &table = KrDatesGetSystemLocale();
  // The hours cover the edges of a twelve-hour clock: a morning hour of one digit, an afternoon,
  // midnight (12 AM) and half past noon (12 PM).
  const KrDateTime kMoments[] = {
      {2024, 1, 1, 8, 5, 9, 0}, {2024, 3, 14, 17, 45, 30, 0}, {1999, 12, 31, 0, 0, 0, 0}, {2031, 7, 4, 12, 30, 1, 0}};
  for (const KrDateTime &moment : kMoments) {
    SYSTEMTIME system = {};
    system.wYear = WORD(moment.year);
    system.wMonth = WORD(moment.month);
    system.wDay = WORD(moment.day);
    // SYSTEMTIME counts weekdays from Sunday at 0, one less than getWeekday: Monday 1 January 2024
    // goes from 2 to 1.
    system.wDayOfWeek = WORD(moment.getWeekday() - 1);
    system.wHour = WORD(moment.hour);
    system.wMinute = WORD(moment.minute);
    system.wSecond = WORD(moment.second);
    struct Case {
      KrDateLocaleEntry entry;
      int (*call)(const SYSTEMTIME &, LPWSTR, int);
    };
    // The order matters: the read-back below takes the long date as kCases[1] and the long time as
    // kCases[2].
    const Case kCases[] = {
        {kKrDateShortDatePicture,
         [](const SYSTEMTIME &t, LPWSTR b, int n) { return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, b, n); }},
        {kKrDateLongDatePicture,
         [](const SYSTEMTIME &t, LPWSTR b, int n) { return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &t, nullptr, b, n); }},
        {kKrDateLongTime12Picture,
         [](const SYSTEMTIME &t, LPWSTR b, int n) { return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, b, n); }},
    };
    for (const Case &test : kCases) {
      std::u16string ours;
      table.format(table.entries[test.entry], moment, ours);
      EXPECT_EQ(ours, Windows(test.call, system)) << moment.year << "-" << moment.month << " " << test.entry;
    }
    // Windows' long date and time read back as the same moment through the
    // system forms.
    const std::u16string text = Windows(kCases[1].call, system) + u" " + Windows(kCases[2].call, system);
    KrAutoValue<__KrString> value;
    ASSERT_TRUE(KrStringCreateWithChars(text.data(), uint32_t(text.size()), value.out()));
    KrExecContext context(nullptr, nullptr, nullptr);
    KrDateTime universal, local;
    ASSERT_TRUE(KrDatesParse(context, *value, 2000 + kKrDateFormLongDate, 2000 + kKrDateFormLongTime, universal))
        << moment.year << "-" << moment.month;
    // The parse answers in universal time, while the moment was formatted as local time, so it is
    // converted back before the fields are compared.
    ASSERT_TRUE(universal.universalToLocal(local));
    EXPECT_EQ((std::vector<int32_t>{local.year, local.month, local.day, local.hour, local.minute, local.second}),
              (std::vector<int32_t>{moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second}));
  }
}

// The text operations' locale is the one Windows names for the user.
TEST_F(DatesWin32Test, TheSystemLocaleIsTheUsersDefault) {
  std::u16string windows_name = Info(LOCALE_SNAME);
  ASSERT_FALSE(windows_name.empty());
  // Narrowing unit by unit is enough because Windows' locale names are plain ASCII; en-US then
  // becomes en_US.
  std::string expected(windows_name.begin(), windows_name.end());
  for (char &c : expected)
    if (c == '-') c = '_';
  KrLocale *locale = nullptr;
  ASSERT_TRUE(KrSystemLocaleCreate(locale));
  EXPECT_EQ(KrTestText(KrLocaleGetName(locale)), expected);
  KrLocaleRelease(locale);
}

}  // namespace
