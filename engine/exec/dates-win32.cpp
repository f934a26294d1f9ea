// The user's locale as Windows gives it: the day and month names, the date
// and time pictures and the designators for the system table, and the
// locale identifier of the text operations' system locale.
#include <windows.h>

#include "engine/exec/dates.h"
#include "engine/runtime/engine.h"
#include "engine/win32/wide-text-win32.h"

namespace {

// One entry of the user's default locale; empty when the system has none.
std::u16string Info(LCTYPE type) {
  WCHAR buffer[256];
  const int count = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, int(sizeof buffer / sizeof buffer[0]));
  if (count <= 1) return std::u16string();
  return std::u16string(reinterpret_cast<const char16_t *>(buffer), size_t(count - 1));
}

// Windows 7 and later know a short time picture of their own.
bool HasShortTime() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return false;
  return info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion > 0);
}

bool ReadLocale(KrDatesPlatformLocale &r_locale) {
  // Windows counts the days from Monday: its seventh is Sunday.
  for (uint32_t i = 0; i < 7; ++i) {
    const uint32_t windows_day = (i + 6) % 7;
    r_locale.weekday_names[i] = Info(LOCALE_SDAYNAME1 + windows_day);
    r_locale.abbrev_weekday_names[i] = Info(LOCALE_SABBREVDAYNAME1 + windows_day);
  }
  for (uint32_t i = 0; i < 12; ++i) {
    r_locale.month_names[i] = Info(LOCALE_SMONTHNAME1 + i);
    r_locale.abbrev_month_names[i] = Info(LOCALE_SABBREVMONTHNAME1 + i);
  }
  r_locale.short_date = Info(LOCALE_SSHORTDATE);
  r_locale.long_date = Info(LOCALE_SLONGDATE);
  if (HasShortTime()) r_locale.short_time = Info(LOCALE_SSHORTTIME);
  r_locale.time_format = Info(LOCALE_STIMEFORMAT);
  r_locale.am = Info(LOCALE_S1159);
  r_locale.pm = Info(LOCALE_S2359);
  return true;
}

bool UserLocaleId(uint32_t &r_id) {
  r_id = uint32_t(GetUserDefaultLCID());
  return true;
}

}  // namespace

void KrDatesInstallWin32() { KrDatesReadPlatformLocaleHook = ReadLocale; }

void KrLocaleInstallWin32() { KrSystemUserLocaleIdHook = UserLocaleId; }
