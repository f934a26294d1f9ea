// Reading a value in a date form, writing a moment in one, and convert,
// which does both. The internet and date-items pictures are always read and
// written with the English table; the other forms take the table that the
// form or useSystemDate chooses.
#include <cmath>

#include "engine/exec/dates.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"

namespace {

// The largest moment the platform's time functions take.
constexpr double kLargestSeconds = 32535244799.0;

uint32_t PlainForm(uint32_t form) { return form >= kKrDateFormEnglish ? form % 1000 : form; }

bool IsTimeForm(uint32_t form) { return form >= kKrDateFormTime && form <= kKrDateFormLongTime; }

std::u16string Units(__KrString *text) {
  std::u16string units(KrStringGetLength(text), u'\0');
  KrStringGetChars(text, {0, uint32_t(units.size())}, units.data());
  return units;
}

void SkipSpaces(const std::u16string &text, uint32_t &x_position) {
  while (x_position < text.size() && (text[x_position] == u' ' || text[x_position] == u'\t')) ++x_position;
}

// The time pictures, longest first, in lenient reading; the system table's
// are tried after the English ones.
bool ParseTimeWith(const KrDateLocale &table, const std::u16string &text, uint32_t cutoff, uint32_t &x_position,
                   KrDateTime &x_date, uint32_t &x_found) {
  for (KrDateLocaleEntry entry : {kKrDateLongTime12Picture, kKrDateShortTime12Picture, kKrDateLongTime24Picture,
                                  kKrDateShortTime24Picture}) {
    if (KrDatesParseWithPicture(table, cutoff, true, table.entries[entry], text, x_position, x_date, x_found))
      return true;
  }
  return false;
}

bool KrDatesParseTime(const KrDateLocale &table, const std::u16string &text, uint32_t cutoff, uint32_t &x_position,
                      KrDateTime &x_date, uint32_t &x_found) {
  if (&table != &KrDatesEnglishLocale &&
      ParseTimeWith(KrDatesEnglishLocale, text, cutoff, x_position, x_date, x_found))
    return true;
  return ParseTimeWith(table, text, cutoff, x_position, x_date, x_found);
}

// One form's part of the text.
bool ParsePart(KrExecContext &context, const std::u16string &text, uint32_t cutoff, uint32_t form,
               uint32_t &x_position, KrDateTime &x_date, uint32_t &x_found) {
  const KrDateLocale *table;
  const char16_t *picture = KrDatesGetPicture(context, form, table);
  if (IsTimeForm(PlainForm(form))) return KrDatesParseTime(*table, text, cutoff, x_position, x_date, x_found);
  return KrDatesParseWithPicture(*table, cutoff, true, picture, text, x_position, x_date, x_found);
}

// What the text did not give comes from today, at midnight; the record
// must be a valid local moment.
bool Complete(KrDateTime &x_date, uint32_t found, KrDateTime &r_universal) {
  if ((found & 7) != 7) {
    KrDateTime now;
    if (!KrDatesGetNow(now)) return false;
    if (!(found & 1)) x_date.year = now.year;
    if (!(found & 2)) x_date.month = now.month;
    if (!(found & 4)) x_date.day = now.day;
  }
  if (!(found & 8)) x_date.hour = x_date.minute = 0;
  if (!(found & 32)) x_date.second = 0;
  return x_date.isValid() && x_date.localToUniversal(r_universal);
}

bool ParseDateItems(const std::u16string &text, uint32_t cutoff, uint32_t &x_position, KrDateTime &r_universal) {
  KrDateTime date = {};
  uint32_t found = 0;
  if (!KrDatesParseWithPicture(KrDatesEnglishLocale, cutoff, false, kKrDatesDateItemsPicture, text, x_position, date, found))
    return false;
  date.normalize();
  return date.localToUniversal(r_universal);
}

bool ParseInternet(const std::u16string &text, uint32_t cutoff, uint32_t &x_position, KrDateTime &r_universal) {
  KrDateTime date = {};
  uint32_t found = 0;
  if (!KrDatesParseWithPicture(KrDatesEnglishLocale, cutoff, false, kKrDatesInternetPicture, text, x_position, date, found) ||
      !date.isValid())
    return false;
  date.minute -= date.bias;
  date.bias = 0;
  date.normalize();
  r_universal = date;
  return true;
}

// Form 0: seconds, date items, an internet date, or dates and times in any
// of the table's pictures.
bool ParseAnyForm(KrExecContext &context, __KrString *value, const std::u16string &text, KrDateTime &r_universal) {
  bool converted;
  double seconds;
  if (!context.tryConvertToReal(value, converted, seconds)) return false;
  if (converted) return seconds >= 0 && seconds <= kLargestSeconds && KrDatesFromSeconds(seconds, r_universal);
  const uint32_t cutoff = context.getCenturyCutoff();
  uint32_t position = 0;
  if (ParseDateItems(text, cutoff, position, r_universal)) return true;
  position = 0;
  if (ParseInternet(text, cutoff, position, r_universal) && position == text.size()) return true;
  KrDateTime date = {};
  uint32_t found = 0;
  position = 0;
  bool have_date = false, have_time = false;
  const KrDateLocale *table;
  KrDatesGetPicture(context, kKrDateFormDate, table);
  for (SkipSpaces(text, position); position < text.size(); SkipSpaces(text, position)) {
    bool read = false;
    if (!have_date) {
      for (KrDateLocaleEntry entry : {kKrDateLongDatePicture, kKrDateAbbrevDatePicture, kKrDateShortDatePicture}) {
        if (KrDatesParseWithPicture(*table, cutoff, true, table->entries[entry], text, position, date, found)) {
          read = have_date = true;
          break;
        }
      }
    }
    if (!read && !have_time && KrDatesParseTime(*table, text, cutoff, position, date, found)) read = have_time = true;
    if (!read) return false;
  }
  return (have_date || have_time) && Complete(date, found, r_universal);
}

}  // namespace

const char16_t *KrDatesGetPicture(KrExecContext &context, uint32_t form, const KrDateLocale *&r_table) {
  const bool system = form >= kKrDateFormSystem || (form < kKrDateFormEnglish && context.getUseSystemDate());
  r_table = system ? &KrDatesGetSystemLocale() : &KrDatesEnglishLocale;
  const char16_t *const *entries = r_table->entries;
  const bool twelve = KrTwelveHourTime != 0;
  switch (PlainForm(form)) {
    case 4:
    case kKrDateFormInternetDate:
      r_table = &KrDatesEnglishLocale;
      return kKrDatesInternetPicture;
    case kKrDateFormDateItems:
      return kKrDatesDateItemsPicture;
    case 7:
    case 8:
    case 9:
      return entries[twelve ? kKrDateShortTime12Picture : kKrDateShortTime24Picture];
    case kKrDateFormLongTime:
      return entries[twelve ? kKrDateLongTime12Picture : kKrDateLongTime24Picture];
    case kKrDateFormAbbrevDate:
      return entries[kKrDateAbbrevDatePicture];
    case kKrDateFormLongDate:
      return entries[kKrDateLongDatePicture];
    default:
      return entries[kKrDateShortDatePicture];
  }
}

bool KrDatesParse(KrExecContext &context, __KrString *value, uint32_t form, uint32_t second_form,
                  KrDateTime &r_universal) {
  if (KrStringGetLength(value) == 0) return false;
  const std::u16string text = Units(value);
  const uint32_t cutoff = context.getCenturyCutoff();
  uint32_t position = 0;
  switch (PlainForm(form)) {
    case kKrDateFormNone:
      return ParseAnyForm(context, value, text, r_universal);
    case kKrDateFormSeconds: {
      bool converted;
      double seconds;
      return context.tryConvertToReal(value, converted, seconds) && converted &&
             KrDatesFromSeconds(seconds, r_universal);
    }
    case kKrDateFormDateItems:
      return ParseDateItems(text, cutoff, position, r_universal) && position == text.size();
    case 4:
    case kKrDateFormInternetDate:
      return ParseInternet(text, cutoff, position, r_universal) && position == text.size();
    default:
      break;
  }
  KrDateTime date = {};
  uint32_t found = 0;
  if (!ParsePart(context, text, cutoff, form, position, date, found)) return false;
  if (second_form != 0) {
    SkipSpaces(text, position);
    if (!ParsePart(context, text, cutoff, second_form, position, date, found)) return false;
  }
  SkipSpaces(text, position);
  return position == text.size() && Complete(date, found, r_universal);
}

bool KrDatesFormat(KrExecContext &context, const KrDateTime &universal, uint32_t form, uint32_t second_form,
                   __KrString *&r_text) {
  if (PlainForm(form) == kKrDateFormSeconds) {
    double seconds;
    if (!universal.toSeconds(seconds) || !context.formatReal(seconds, r_text)) return false;
    context.setTheResultToValue(r_text);
    return true;
  }
  if (PlainForm(form) == kKrDateFormInternetDate || PlainForm(second_form) == kKrDateFormDateItems) second_form = 0;
  KrDateTime local;
  if (!universal.universalToLocal(local)) return false;
  std::u16string text;
  const KrDateLocale *table;
  const char16_t *picture = KrDatesGetPicture(context, form, table);
  table->format(picture, local, text);
  if (second_form != 0) {
    text += u' ';
    picture = KrDatesGetPicture(context, second_form, table);
    table->format(picture, local, text);
  }
  return KrStringCreateWithChars(text.data(), uint32_t(text.size()), r_text);
}

bool KrDatesExecConvert(KrExecContext &context, __KrString *text, const uint32_t from[2], const uint32_t to[2],
                        __KrString *&r_text) {
  KrDateTime universal;
  if (KrDatesParse(context, text, from[0], from[1], universal) &&
      KrDatesFormat(context, universal, to[0], to[1], r_text)) {
    context.setTheResultToEmpty();
    return true;
  }
  KrErrorReset();
  context.setStatus(kKrExecStatusNormal);
  r_text = KrValueRetain(text);
  context.setTheResultToCString("invalid date");
  return false;
}

void KrDatesExecConvertIntoIt(KrExecContext &context, __KrString *text, const uint32_t from[2],
                              const uint32_t to[2]) {
  KrAutoValue<__KrString> converted;
  KrDatesExecConvert(context, text, from, to, converted.out());
  context.setItToValue(*converted);
}

bool KrDatesSortKey(KrExecContext &context, __KrValue *value, double &r_seconds) {
  KrAutoValue<__KrString> text;
  KrDateTime universal;
  if (context.convertToString(value, text.out()) && KrDatesParse(context, *text, kKrDateFormNone, 0, universal) &&
      universal.toSeconds(r_seconds))
    return true;
  KrErrorReset();
  context.setStatus(kKrExecStatusNormal);
  return false;
}

void KrDatesExecConvertContainer(KrExecContext &context, KrChunk *container, __KrString *text,
                                 const uint32_t from[2], const uint32_t to[2]) {
  KrAutoValue<__KrString> converted;
  KrDatesExecConvert(context, text, from, to, converted.out());
  if (!context.hasError() && !container->set(context, kKrChunkPutModeInto, *converted, false))
    context.throwError(kKrExecErrorConvertPut, text);
}

void KrDatesExecConvertExpression(KrExecContext &context, __KrString *text, const uint32_t from[2],
                                  const uint32_t to[2]) {
  KrDatesExecConvertIntoIt(context, text, from, to);
}
