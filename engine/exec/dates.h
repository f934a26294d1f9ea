// The dates domain: moments as broken-down records, the English table of
// day and month names and date and time pictures, the picture language
// that formats and reads them, and the conversion of a value from one date
// form to another (the convert command).
#pragma once

#include <cstdint>
#include <string>

#include "engine/script/exec-context.h"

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
  const char *entries[kKrDateLocaleEntryCount];
};
extern const KrDateLocale kKrDatesEnglishLocale;
extern const char kKrDatesInternetPicture[];
extern const char kKrDatesDateItemsPicture[];

// Formats the record by the picture (a leading "!" or "^" is a marker).
bool KrDatesFormatPicture(const KrDateLocale &locale, const char *picture, const KrDateTime &date,
                          std::string &x_text);
// Reads the text from x_position by the picture; on success the fields
// found are written into x_date, their flags (1 year, 2 month, 4 day, 8
// hour, 16 minute, 32 second) added to x_found and the position advanced.
// Nothing changes on failure.
bool KrDatesParseWithPicture(const KrDateLocale &locale, uint32_t century_cutoff, bool lenient, const char *picture,
                             const std::u16string &text, uint32_t &x_position, KrDateTime &x_date,
                             uint32_t &x_found);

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

// The key of the dateTime sort: the value read in any date form, in seconds.
// False, the status normal, for what is no date.
bool KrDatesSortKey(KrExecContext &context, __KrValue *value, double &r_seconds);
