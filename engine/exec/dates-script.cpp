// What scripts read of the clock and the date forms: the current date and
// time in a form, the month and weekday names, the date picture, the clock
// in milliseconds, seconds and ticks, is a date, and twelveHourTime.
#include <cmath>

#include "engine/exec/dates.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "foundation/proper-list.h"

namespace {

// Answers what scripts ask of the clock and the date tables. A selector carries two choices: its
// remainder by 1000 picks the form and its size picks the table, so 2003 means the long form from
// the system table. The Eval functions that take a selector do the work; the Get forms pass
// through to them, and the Function forms enter through Get with selector 0. Names come as a list,
// which the text forms hand to JoinLines. When a value cannot be made, Fail sets the error status
// and the false result travels up unchanged.
uint32_t Modifier(uint32_t selector) { return selector % 1000; }

// The system table when the selector asks for it (2000 added), or, without
// 1000 added, when useSystemDate is set.
const KrDateLocale &Table(KrExecContext &context, uint32_t selector) {
  // 2003 takes the system table and 1003 the English one whatever the property says; a plain 3
  // follows useSystemDate.
  const bool system =
      selector >= kKrDateFormSystem || (selector < kKrDateFormEnglish && context.getUseSystemDate());
  return system ? KrDatesGetSystemLocale() : KrDatesEnglishLocale;
}

// Returns false so that a caller can set the status and leave in one expression.
bool Fail(KrExecContext &context) {
  context.setStatus(kKrExecStatusError);
  return false;
}

bool MakeString(KrExecContext &context, const std::u16string &text, __KrString *&r_text) {
  return KrStringCreateWithChars(text.data(), uint32_t(text.size()), r_text) || Fail(context);
}

// The current local moment in the picture.
bool FormatNow(KrExecContext &context, const KrDateLocale &table, const char16_t *picture, __KrString *&r_text) {
  KrDateTime now;
  // Fails when the clock cannot be expressed as local time, for instance when it stands before
  // 1970.
  if (!KrDatesGetNow(now)) return Fail(context);
  std::u16string text;
  table.format(picture, now, text);
  return MakeString(context, text, r_text);
}

// count lines: the numbers from 1, or the names from first.
bool Names(KrExecContext &context, const KrDateLocale &table, uint32_t first, uint32_t count, bool numbers,
           __KrProperList *&r_list) {
  // All twelve slots start as null because the release loop below visits every one, even when only
  // seven are used or a failure ends the filling early.
  __KrValue *lines[12] = {};
  bool made = true;
  for (uint32_t i = 0; i < count && made; ++i) {
    __KrString *line = nullptr;
    if (numbers) {
      made = KrStringFormat(line, "%u", i + 1);
    } else {
      // The entries of one kind lie side by side, so first + i reaches the i-th name: abbreviated
      // months start at 26, which makes March entry 28.
      const char16_t *name = table.entries[first + i];
      made = KrStringCreateWithChars(name, uint32_t(std::char_traits<char16_t>::length(name)), line);
    }
    lines[i] = line;
  }
  made = made && KrProperListCreate(lines, count, r_list);
  // Runs on success and failure alike, so no reference to a line stays behind in this function.
  for (__KrValue *line : lines) KrValueRelease(line);
  return made || Fail(context);
}

// The list's texts one a line.
bool JoinLines(KrExecContext &context, __KrProperList *list, __KrString *&r_text) {
  // The list is handed over to this function; its callers do not release it afterwards.
  KrAutoValue<__KrProperList> owned(list);
  std::u16string text;
  uintptr_t cursor = 0;
  __KrValue *element;
  // The separator goes before every element but the first, so seven names get six line breaks and
  // none at the end.
  for (bool first = true; KrProperListIterate(list, cursor, element); first = false) {
    if (!first) text += u'\n';
    // The cast relies on the list holding only strings, which is what Names puts there.
    __KrString *line = reinterpret_cast<__KrString *>(element);
    const uint32_t length = KrStringGetLength(line);
    // The old size is where the new characters go: after "Sunday" and a line break it is 7, and
    // adding "Monday" grows the text to 13.
    const size_t at = text.size();
    text.resize(at + length);
    KrStringGetChars(line, {0, length}, text.data() + at);
  }
  return MakeString(context, text, r_text);
}

}  // namespace

bool KrDatesEvalDate(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  const uint32_t modifier = Modifier(selector);
  // Decided before the table is looked up, so 4, 1004 and 2004 give the same English result.
  if (modifier == 4) return FormatNow(context, KrDatesEnglishLocale, kKrDatesInternetPicture, r_text);
  const KrDateLocale &table = Table(context, selector);
  // Modifiers other than 2 and 3, including 0, fall back to the short picture.
  const KrDateLocaleEntry entry = modifier == 2   ? kKrDateAbbrevDatePicture
                                  : modifier == 3 ? kKrDateLongDatePicture
                                                  : kKrDateShortDatePicture;
  return FormatNow(context, table, table.entries[entry], r_text);
}

bool KrDatesEvalTime(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  const uint32_t modifier = Modifier(selector);
  if (modifier == 4) return FormatNow(context, KrDatesEnglishLocale, kKrDatesInternetPicture, r_text);
  const KrDateLocale &table = Table(context, selector);
  const bool twelve = KrTwelveHourTime != 0;
  // Times have no abbreviated picture, so modifier 2 gives the short one. Selector 1003 with
  // twelveHourTime set picks the English long twelve-hour picture.
  const KrDateLocaleEntry entry = modifier == 3 ? (twelve ? kKrDateLongTime12Picture : kKrDateLongTime24Picture)
                                                : (twelve ? kKrDateShortTime12Picture : kKrDateShortTime24Picture);
  return FormatNow(context, table, table.entries[entry], r_text);
}

bool KrDatesEvalMonthNames(KrExecContext &context, uint32_t selector, __KrProperList *&r_list) {
  const uint32_t modifier = Modifier(selector);
  // Modifier 1 gives the numbers 1 to 12 and reads no names, so naming the English table here
  // avoids building the system table for nothing.
  const KrDateLocale &table = modifier == 1 ? KrDatesEnglishLocale : Table(context, selector);
  return Names(context, table, modifier == 2 ? kKrDateAbbrevMonthNames : kKrDateMonthNames, 12, modifier == 1,
               r_list);
}

bool KrDatesEvalWeekdayNames(KrExecContext &context, uint32_t selector, __KrProperList *&r_list) {
  const uint32_t modifier = Modifier(selector);
  // As with the months, numbers need no table. Counting from 1 agrees with getWeekday, where
  // Sunday is 1.
  const KrDateLocale &table = modifier == 1 ? KrDatesEnglishLocale : Table(context, selector);
  return Names(context, table, modifier == 2 ? kKrDateAbbrevWeekdayNames : kKrDateWeekdayNames, 7, modifier == 1,
               r_list);
}

// Unlike the other forms the date picture is the system table's unless the
// English one is asked for.
bool KrDatesEvalDateFormat(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  // Only 1000 to 1999 counts as English; 3 and 2003 both read the system table, and useSystemDate
  // is not consulted.
  const bool english = selector >= kKrDateFormEnglish && selector < kKrDateFormSystem;
  const KrDateLocale &table = english ? KrDatesEnglishLocale : KrDatesGetSystemLocale();
  const uint32_t modifier = Modifier(selector);
  const char16_t *picture = table.entries[modifier == 2   ? kKrDateAbbrevDatePicture
                                          : modifier == 3 ? kKrDateLongDatePicture
                                                          : kKrDateShortDatePicture];
  // Moves the local pointer past a single marker and leaves the shared table as it is. An empty
  // picture has its terminator here and passes through unchanged.
  if (*picture == u'!' || *picture == u'^') ++picture;
  return MakeString(context, picture, r_text);
}

bool KrDatesEvalMilliseconds(KrExecContext &, double &r_value) {
  // Scaled before rounding down, so 12.3456 seconds gives 12345; the other order would lose the
  // milliseconds.
  r_value = std::floor(KrSystemGetCurrentTime() * 1000);
  return true;
}

bool KrDatesEvalSeconds(KrExecContext &, double &r_value) {
  r_value = std::floor(KrSystemGetCurrentTime());
  return true;
}

bool KrDatesEvalTicks(KrExecContext &, double &r_value) {
  // A tick is a sixtieth of a second: 2.51 seconds is 150.6 ticks, rounded down to 150.
  r_value = std::floor(KrSystemGetCurrentTime() * 60);
  return true;
}

// The result of the Eval call can be dropped, since the three clock functions return true in every
// case.
void KrDatesGetMilliseconds(KrExecContext &context, double &r_value) { KrDatesEvalMilliseconds(context, r_value); }
void KrDatesGetSeconds(KrExecContext &context, double &r_value) { KrDatesEvalSeconds(context, r_value); }
void KrDatesGetTicks(KrExecContext &context, double &r_value) { KrDatesEvalTicks(context, r_value); }
void KrDatesGetLongMilliseconds(KrExecContext &, double &r_value) { r_value = KrSystemGetCurrentTime() * 1000; }
void KrDatesGetLongSeconds(KrExecContext &, double &r_value) { r_value = KrSystemGetCurrentTime(); }
void KrDatesGetLongTicks(KrExecContext &, double &r_value) { r_value = KrSystemGetCurrentTime() * 60; }

// Selector 0 means the short picture, from the table useSystemDate chooses.
bool KrDatesEvalDateFunction(KrExecContext &context, __KrString *&r_text) { return KrDatesGetDate(context, 0, r_text); }
bool KrDatesEvalTimeFunction(KrExecContext &context, __KrString *&r_text) { return KrDatesGetTime(context, 0, r_text); }
bool KrDatesEvalDateFormatFunction(KrExecContext &context, __KrString *&r_text) {
  // Here selector 0 means the system table's short picture, whatever useSystemDate says.
  return KrDatesGetDateFormat(context, 0, r_text);
}
bool KrDatesEvalMonthNamesFunction(KrExecContext &context, __KrString *&r_text) {
  return KrDatesGetMonthNames(context, 0, r_text);
}
bool KrDatesEvalWeekdayNamesFunction(KrExecContext &context, __KrString *&r_text) {
  return KrDatesGetWeekdayNames(context, 0, r_text);
}

bool KrDatesGetDate(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  return KrDatesEvalDate(context, selector, r_text);
}
bool KrDatesGetTime(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  return KrDatesEvalTime(context, selector, r_text);
}
bool KrDatesGetDateFormat(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  return KrDatesEvalDateFormat(context, selector, r_text);
}
bool KrDatesGetMonthNames(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  __KrProperList *list;
  // The list pointer is set only when the names were made, so the && keeps JoinLines from reading
  // it uninitialised.
  return KrDatesEvalMonthNames(context, selector, list) && JoinLines(context, list, r_text);
}
bool KrDatesGetWeekdayNames(KrExecContext &context, uint32_t selector, __KrString *&r_text) {
  __KrProperList *list;
  return KrDatesEvalWeekdayNames(context, selector, list) && JoinLines(context, list, r_text);
}

bool KrDatesEvalIsADate(KrExecContext &context, __KrValue *value, bool &r_result) {
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return Fail(context);
  // Read as convert reads it to seconds, without touching the result.
  KrDateTime universal;
  double seconds;
  // The conversion to seconds is part of the test: a text that parses to a moment in 1969 still
  // counts as no date. The number itself is discarded.
  r_result = KrDatesParse(context, *text, kKrDateFormNone, 0, universal) && universal.toSeconds(seconds);
  // A text that is no date is an ordinary false answer, not an error. The context is checked
  // before the reset so that a real error is still reported to the caller.
  if (context.hasError()) return false;
  KrErrorReset();
  return true;
}

bool KrDatesEvalIsNotADate(KrExecContext &context, __KrValue *value, bool &r_result) {
  // On an error the answer is not inverted, and the failure passes up as it is.
  if (!KrDatesEvalIsADate(context, value, r_result)) return false;
  r_result = !r_result;
  return true;
}

void KrDatesGetTwelveHourTime(KrExecContext &, bool &r_value) { r_value = KrTwelveHourTime != 0; }
// Stored as 1 or 0 outside the context, so the setting applies to every context; KrDatesEvalTime
// reads it afresh on each call.
void KrDatesSetTwelveHourTime(KrExecContext &, bool value) { KrTwelveHourTime = value ? 1 : 0; }
