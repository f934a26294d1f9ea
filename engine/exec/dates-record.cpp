// Broken-down moments: normalising, validating, the weekday, and the
// conversions between local time, universal time and seconds through the C
// library's calendar.
#include <cmath>
#include <ctime>

#include "engine/exec/dates.h"
#include "engine/runtime/system.h"

namespace {

// Brings broken-down moments into range and moves them between local time, universal time and a
// count of seconds, leaving the time zone rules to the C library. A record is copied into a struct
// tm, mktime or timegm turns that into a time_t, and gmtime_r or localtime_r supplies the fields
// of the record that comes back. The conversions that start from a record refuse negative seconds,
// so moments before 1970 fail there, and they write their output only on success.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// 400 Gregorian years: 400 * 365 days plus 97 leap days (100 - 4 + 1).
constexpr int32_t kCycleDays = 146097;

// The month indexes the table, so it must already be 1 to 12.
int32_t DaysInMonth(int32_t year, int32_t month) {
  return month == 2 && KrDatesIsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

// Carries x into the next larger field so that x lies in [0, base).
void Carry(int32_t &x_field, int32_t &x_larger, int32_t base) {
  // Division truncates toward zero, so a negative remainder needs one more borrow: -1 second gives
  // carry 0 and remainder -1, corrected to 59 with carry -1.
  int32_t carry = x_field / base;
  x_field %= base;
  if (x_field < 0) {
    x_field += base;
    carry -= 1;
  }
  x_larger += carry;
}

// Carry works from zero, months from one: month 0 becomes -1, then 11 with a borrow, which is
// December of the year before.
void CarryMonth(KrDateTime &x_date) {
  int32_t month = x_date.month - 1;
  Carry(month, x_date.year, 12);
  x_date.month = month + 1;
}

struct tm ToTm(const KrDateTime &date) {
  struct tm broken = {};
  broken.tm_year = date.year - 1900;
  broken.tm_mon = date.month - 1;
  broken.tm_mday = date.day;
  broken.tm_hour = date.hour;
  broken.tm_min = date.minute;
  broken.tm_sec = date.second;
  // Lets mktime work out whether daylight saving applies; the timegm callers overwrite it with 0.
  broken.tm_isdst = -1;
  return broken;
}

KrDateTime FromTm(const struct tm &broken, int32_t bias) {
  return {broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min,
          broken.tm_sec,         bias};
}

bool Universal(time_t seconds, KrDateTime &r_universal) {
  struct tm broken;
  if (gmtime_r(&seconds, &broken) == nullptr) return false;
  r_universal = FromTm(broken, 0);
  return true;
}

}  // namespace

bool KrDatesIsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

void KrDateTime::normalize() {
  // Smallest field first, since each carry can push the next out of range: 23:59:60 ends as
  // 00:00:00 a day later. The month must be in range before DaysInMonth is called below.
  Carry(second, minute, 60);
  Carry(minute, hour, 60);
  Carry(hour, day, 24);
  CarryMonth(*this);
  // Whole 400-year cycles first, which always hold the same number of days,
  // so that a day far out of range costs no long walk through the months.
  if (day > kCycleDays || day < -kCycleDays) {
    const int32_t cycles = day / kCycleDays;
    day -= cycles * kCycleDays;
    year += cycles * 400;
  }
  // Day 0 is the last day of the month before: March 0, 2024 becomes February 29.
  while (day < 1) {
    month -= 1;
    CarryMonth(*this);
    day += DaysInMonth(year, month);
  }
  while (day > DaysInMonth(year, month)) {
    day -= DaysInMonth(year, month);
    month += 1;
    CarryMonth(*this);
  }
}

bool KrDateTime::isValid() const {
  // The month is tested first because DaysInMonth indexes by it.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 &&
         minute >= 0 && minute <= 59 && second >= 0 && second < 60;
}

int32_t KrDateTime::getWeekday() const {
  int32_t m = month, y = year;
  // January and February count as months 13 and 14 of the year before, which puts the leap day
  // last. For 1970-01-01, m is 13, y is 1969 and w is 2482; 2482 % 7 is 4, so the answer is 5,
  // Thursday.
  if (m < 3) {
    m += 12;
    y -= 1;
  }
  // Floor divisions, so that years before 1 BC still give a weekday.
  auto floor_div = [](int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
  const int32_t w = day + y + floor_div(6 * m + 6, 10) + floor_div(y, 400) + 2 * m + floor_div(y, 4) -
                    floor_div(y, 100) + 1;
  return ((w % 7) + 7) % 7 + 1;
}

bool KrDateTime::localToUniversal(KrDateTime &r_universal) const {
  struct tm broken = ToTm(*this);
  const time_t seconds = mktime(&broken);
  // mktime reports failure as -1, so one test refuses both failures and moments before 1970.
  return seconds >= 0 && Universal(seconds, r_universal);
}

bool KrDateTime::universalToLocal(KrDateTime &r_local) const {
  struct tm broken = ToTm(*this);
  broken.tm_isdst = 0;
  const time_t seconds = timegm(&broken);
  if (seconds < 0 || localtime_r(&seconds, &broken) == nullptr) return false;
  // tm_gmtoff is in seconds east, the bias in minutes: -18000 gives -300.
  r_local = FromTm(broken, int32_t(broken.tm_gmtoff / 60));
  return true;
}

bool KrDateTime::toSeconds(double &r_seconds) const {
  struct tm broken = ToTm(*this);
  broken.tm_isdst = 0;
  const time_t seconds = timegm(&broken);
  if (seconds < 0) return false;
  r_seconds = double(seconds);
  return true;
}

bool KrDatesFromSeconds(double seconds, KrDateTime &r_universal) {
  const double whole = std::floor(seconds + 0.5);
  // Written as a negated range so that NaN fails too, and tested before the cast because
  // converting an out-of-range double to time_t is undefined.
  if (!(whole >= -9.0e15 && whole <= 9.0e15)) return false;
  return Universal(time_t(whole), r_universal);
}

bool KrDatesGetNow(KrDateTime &r_local) {
  const double now = KrSystemGetCurrentTime();
  KrDateTime universal;
  return KrDatesFromSeconds(now, universal) && universal.universalToLocal(r_local);
}
