// The dates domain: moments as broken-down records, the two tables of day
// and month names and date and time pictures (the built-in English one and
// one built from the user's locale), the picture language that formats and
// reads them, the conversion of a value from one date form to another (the
// convert command), and the clock and date forms that scripts read.
#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/wiring.h"
#include "engine/script/exec-context.h"

class KrChunk;

// A broken-down moment; the bias is the clock's offset from universal time
// in minutes east (0 for a universal record). The weekday is computed.
struct KrDateTime {
  int32_t year;
  int32_t month;
  int32_t day;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t bias;

  // Fields out of range carry into the next larger one (second, minute,
  // hour, day, month), negative ones borrow; the bias is kept.
  void normalize();
  bool isValid() const;
  // 1 for Sunday to 7 for Saturday.
  int32_t getWeekday() const;
  // The moment read as local time, as universal time; false when the
  // platform cannot represent it (before 1970 among others).
  bool localToUniversal(KrDateTime &r_universal) const;
  bool universalToLocal(KrDateTime &r_local) const;
  bool toSeconds(double &r_seconds) const;
};

bool KrDatesIsLeapYear(int32_t year);
// ⌊s + 0.5⌋ seconds after 1970-01-01 00:00:00 UTC, in universal time.
bool KrDatesFromSeconds(double seconds, KrDateTime &r_universal);
// The current moment as local time.
bool KrDatesGetNow(KrDateTime &r_local);

// The 47 entries of a name-and-picture table.
enum KrDateLocaleEntry : uint32_t {
  kKrDateWeekdayNames = 0,
  kKrDateAbbrevWeekdayNames = 7,
  kKrDateMonthNames = 14,
  kKrDateAbbrevMonthNames = 26,
  kKrDateShortDatePicture = 38,
  kKrDateAbbrevDatePicture = 39,
  kKrDateLongDatePicture = 40,
  kKrDateShortTime12Picture = 41,
  kKrDateLongTime12Picture = 42,
  kKrDateShortTime24Picture = 43,
  kKrDateLongTime24Picture = 44,
  kKrDateAmDesignator = 45,
  kKrDatePmDesignator = 46,
  kKrDateLocaleEntryCount = 47,
};
struct KrDateLocale {
  // UTF-16 texts, none null (an entry the system cannot give is empty).
  const char16_t *entries[kKrDateLocaleEntryCount];

  // Appends the record formatted by the picture (a leading "!" or "^" is a
  // marker).
  void format(const char16_t *picture, const KrDateTime &date, std::u16string &x_text) const;
};
extern const KrDateLocale KrDatesEnglishLocale;
extern const char16_t kKrDatesInternetPicture[];
extern const char16_t kKrDatesDateItemsPicture[];

// Reads the text from x_position by the picture; on success the fields
// found are written into x_date, their flags (1 year, 2 month, 4 day, 8
// hour, 16 minute, 32 second) added to x_found and the position advanced.
// Nothing changes on failure.
bool KrDatesParseWithPicture(const KrDateLocale &locale, uint32_t century_cutoff, bool lenient, const char16_t *picture,
                             const std::u16string &text, uint32_t &x_position, KrDateTime &x_date,
                             uint32_t &x_found);

// The system table: built from the user's locale on first use and kept for
// the rest of the run. Without a platform to ask it is the English table.
const KrDateLocale &KrDatesGetSystemLocale();
// Drops the system table, so that the next use builds it again (tests, and
// a platform that reports a change of the user's locale).
void KrDatesForgetSystemLocale();
// What the user's locale gives, before conversion: the names (weekdays from
// Sunday), the Windows date and time pictures (the short time picture is
// empty where the system has none) and the designators. An entry the
// system cannot give is left empty.
struct KrDatesPlatformLocale {
  std::u16string weekday_names[7];
  std::u16string abbrev_weekday_names[7];
  std::u16string month_names[12];
  std::u16string abbrev_month_names[12];
  std::u16string short_date;
  std::u16string long_date;
  std::u16string short_time;
  std::u16string time_format;
  std::u16string am;
  std::u16string pm;
};
// Installed by the platform layer (dates-win32.cpp); false when the user's
// locale cannot be read at all, and always without a platform layer
// (KrDatesReadNoPlatformLocale), which leaves the English table.
extern KrHook<bool(KrDatesPlatformLocale &r_locale)> KrDatesReadPlatformLocaleHook;
bool KrDatesReadNoPlatformLocale(KrDatesPlatformLocale &r_locale);
// Builds a table from what the platform gave: the names as they are, the
// pictures converted and marked.
struct KrDatesOwnedLocale {
  std::u16string texts[kKrDateLocaleEntryCount];
  KrDateLocale table;
};
void KrDatesBuildLocale(const KrDatesPlatformLocale &platform, KrDatesOwnedLocale &r_locale);
// Windows pictures ("dddd, MMMM d, yyyy", "h:mm:ss tt") in the picture
// language.
std::u16string KrDatesConvertDatePicture(const std::u16string &picture);
std::u16string KrDatesConvertTimePicture(const std::u16string &picture);
// Installs the platform's answers (dates-win32.cpp): the user's locale for
// the system table, and the user's locale identifier for the system locale
// of the text operations.
void KrDatesInstallWin32();
void KrLocaleInstallWin32();

// The date forms: a modifier (1 short, 2 abbreviated, 3 long, 4 internet)
// plus 7 for a time or 11 for a date; 5 seconds and 6 date items; 1000
// added asks for the English table and 2000 for the system's.
enum KrDateForm : uint32_t {
  kKrDateFormNone = 0,
  kKrDateFormSeconds = 5,
  kKrDateFormDateItems = 6,
  kKrDateFormTime = 7,
  kKrDateFormLongTime = 10,
  kKrDateFormDate = 11,
  kKrDateFormShortDate = 12,
  kKrDateFormAbbrevDate = 13,
  kKrDateFormLongDate = 14,
  kKrDateFormInternetDate = 15,
  kKrDateFormEnglish = 1000,
  kKrDateFormSystem = 2000,
};

// The table and picture of a form: 2000 and above the system table, 1000 to
// 1999 the English one, below that the one useSystemDate chooses; the
// internet picture always with the English table.
const char16_t *KrDatesGetPicture(KrExecContext &context, uint32_t form, const KrDateLocale *&r_table);

// The two halves of a conversion: the value read in the form (and a second
// form for what follows it) as universal time, and a universal record
// written in the forms. Seconds also go into the result when formatted.
bool KrDatesParse(KrExecContext &context, __KrString *value, uint32_t form, uint32_t second_form,
                  KrDateTime &r_universal);
bool KrDatesFormat(KrExecContext &context, const KrDateTime &universal, uint32_t form, uint32_t second_form,
                   __KrString *&r_text);

// convert: the text read in the from forms and written in the to forms,
// the result emptied; or, when it is no date in those forms, the text
// unchanged with the result "invalid date". Answers whether it converted;
// r_text is a new string in either case (the status is 0 only when out of
// memory).
bool KrDatesExecConvert(KrExecContext &context, __KrString *text, const uint32_t from[2], const uint32_t to[2],
                        __KrString *&r_text);
// The same, the text going into it.
void KrDatesExecConvertIntoIt(KrExecContext &context, __KrString *text, const uint32_t from[2], const uint32_t to[2]);
// The convert command's two bodies: the container's text converted and put
// back (123 with the text as hint when it cannot be), or the expression's
// value converted into it.
void KrDatesExecConvertContainer(KrExecContext &context, KrChunk *container, __KrString *text,
                                 const uint32_t from[2], const uint32_t to[2]);
void KrDatesExecConvertExpression(KrExecContext &context, __KrString *text, const uint32_t from[2],
                                  const uint32_t to[2]);

// The key of the dateTime sort: the value read in any date form, in seconds.
// False, the status normal, for what is no date.
bool KrDatesSortKey(KrExecContext &context, __KrValue *value, double &r_seconds);

// The current date and time in the selector's form (the modifier is the
// selector modulo 1000: 1 short, 2 abbreviated, 3 long, 4 internet), the
// month and weekday names (numbers for modifier 1, abbreviated names for 2),
// and the date picture without its marker. New values; false with the
// status error when they cannot be made.
bool KrDatesEvalDate(KrExecContext &context, uint32_t selector, __KrString *&r_text);
bool KrDatesEvalTime(KrExecContext &context, uint32_t selector, __KrString *&r_text);
bool KrDatesEvalMonthNames(KrExecContext &context, uint32_t selector, __KrProperList *&r_list);
bool KrDatesEvalWeekdayNames(KrExecContext &context, uint32_t selector, __KrProperList *&r_list);
bool KrDatesEvalDateFormat(KrExecContext &context, uint32_t selector, __KrString *&r_text);

// The clock: milliseconds, seconds and ticks since the epoch, rounded down;
// the long property forms keep the fraction.
bool KrDatesEvalMilliseconds(KrExecContext &context, double &r_value);
bool KrDatesEvalSeconds(KrExecContext &context, double &r_value);
bool KrDatesEvalTicks(KrExecContext &context, double &r_value);
void KrDatesGetMilliseconds(KrExecContext &context, double &r_value);
void KrDatesGetSeconds(KrExecContext &context, double &r_value);
void KrDatesGetTicks(KrExecContext &context, double &r_value);
void KrDatesGetLongMilliseconds(KrExecContext &context, double &r_value);
void KrDatesGetLongSeconds(KrExecContext &context, double &r_value);
void KrDatesGetLongTicks(KrExecContext &context, double &r_value);

// The functions (the default form) and their property forms (the form the
// property's adjectives select); names one a line.
bool KrDatesEvalDateFunction(KrExecContext &context, __KrString *&r_text);
bool KrDatesEvalTimeFunction(KrExecContext &context, __KrString *&r_text);
bool KrDatesEvalDateFormatFunction(KrExecContext &context, __KrString *&r_text);
bool KrDatesEvalMonthNamesFunction(KrExecContext &context, __KrString *&r_text);
bool KrDatesEvalWeekdayNamesFunction(KrExecContext &context, __KrString *&r_text);
bool KrDatesGetDate(KrExecContext &context, uint32_t selector, __KrString *&r_text);
bool KrDatesGetTime(KrExecContext &context, uint32_t selector, __KrString *&r_text);
bool KrDatesGetDateFormat(KrExecContext &context, uint32_t selector, __KrString *&r_text);
bool KrDatesGetMonthNames(KrExecContext &context, uint32_t selector, __KrString *&r_text);
bool KrDatesGetWeekdayNames(KrExecContext &context, uint32_t selector, __KrString *&r_text);

// is a date, is not a date: whether the value, as text, reads as a moment in
// any form. The result is left alone. False only on an error (the status
// error).
bool KrDatesEvalIsADate(KrExecContext &context, __KrValue *value, bool &r_result);
bool KrDatesEvalIsNotADate(KrExecContext &context, __KrValue *value, bool &r_result);

// twelveHourTime, which the time pictures follow.
void KrDatesGetTwelveHourTime(KrExecContext &context, bool &r_value);
void KrDatesSetTwelveHourTime(KrExecContext &context, bool value);
