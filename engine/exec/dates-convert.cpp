// Reading a value in a date form, writing a moment in one, and convert,
// which does both. Every form uses the English table: this build reads no
// names or pictures from the user's locale, so the system forms are the
// English ones too.
#include <cmath>

#include "engine/exec/dates.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"

namespace {

// The largest moment the platform's time functions take.
constexpr double kLargestSeconds = 32535244799.0;

const KrDateLocale &Locale() { return kKrDatesEnglishLocale; }

uint32_t PlainForm(uint32_t form) { return form >= kKrDateFormEnglish ? form % 1000 : form; }

bool IsTimeForm(uint32_t form) { return form >= kKrDateFormTime && form <= kKrDateFormLongTime; }

// The picture of a date or time form.
const char *Picture(uint32_t form) {
  const char *const *entries = Locale().entries;
  const bool twelve = KrTwelveHourTime != 0;
  switch (PlainForm(form)) {
    case 4:
    case kKrDateFormInternetDate:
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

std::u16string Units(__KrString *text) {
  std::u16string units(KrStringGetLength(text), u'\0');
  KrStringGetChars(text, {0, uint32_t(units.size())}, units.data());
  return units;
}

void SkipSpaces(const std::u16string &text, uint32_t &x_position) {
  while (x_position < text.size() && (text[x_position] == u' ' || text[x_position] == u'\t')) ++x_position;
}

// The time pictures, longest first, in lenient reading.
bool ParseTime(const std::u16string &text, uint32_t cutoff, uint32_t &x_position, KrDateTime &x_date,
               uint32_t &x_found) {
  for (KrDateLocaleEntry entry : {kKrDateLongTime12Picture, kKrDateShortTime12Picture, kKrDateLongTime24Picture,
                                  kKrDateShortTime24Picture}) {
    if (KrDatesParseWithPicture(Locale(), cutoff, true, Locale().entries[entry], text, x_position, x_date, x_found))
      return true;
  }
  return false;
}

// One form's part of the text.
bool ParsePart(const std::u16string &text, uint32_t cutoff, uint32_t form, uint32_t &x_position, KrDateTime &x_date,
               uint32_t &x_found) {
  if (IsTimeForm(PlainForm(form))) return ParseTime(text, cutoff, x_position, x_date, x_found);
  return KrDatesParseWithPicture(Locale(), cutoff, true, Picture(form), text, x_position, x_date, x_found);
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
  if (!KrDatesParseWithPicture(Locale(), cutoff, false, kKrDatesDateItemsPicture, text, x_position, date, found))
    return false;
  date.normalize();
  return date.localToUniversal(r_universal);
}

bool ParseInternet(const std::u16string &text, uint32_t cutoff, uint32_t &x_position, KrDateTime &r_universal) {
  KrDateTime date = {};
  uint32_t found = 0;
  if (!KrDatesParseWithPicture(Locale(), cutoff, false, kKrDatesInternetPicture, text, x_position, date, found) ||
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
  for (SkipSpaces(text, position); position < text.size(); SkipSpaces(text, position)) {
    bool read = false;
    if (!have_date) {
      for (uint32_t form : {kKrDateFormLongDate, kKrDateFormAbbrevDate, kKrDateFormShortDate}) {
        if (KrDatesParseWithPicture(Locale(), cutoff, true, Picture(form), text, position, date, found)) {
          read = have_date = true;
          break;
        }
      }
    }
    if (!read && !have_time && ParseTime(text, cutoff, position, date, found)) read = have_time = true;
    if (!read) return false;
  }
  return (have_date || have_time) && Complete(date, found, r_universal);
}

}  // namespace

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
      double seconds;
      return context.convertToReal(value, seconds) && KrDatesFromSeconds(seconds, r_universal);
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
  if (!ParsePart(text, cutoff, form, position, date, found)) return false;
  if (second_form != 0) {
    SkipSpaces(text, position);
    if (!ParsePart(text, cutoff, second_form, position, date, found)) return false;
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
  std::string text;
  KrDatesFormatPicture(Locale(), Picture(form), local, text);
  if (second_form != 0) {
    text += ' ';
    KrDatesFormatPicture(Locale(), Picture(second_form), local, text);
  }
  return KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), r_text);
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
