// The system table: the names, pictures and designators of the user's
// locale as the platform layer reads them, Windows pictures turned into the
// picture language. Built once, on first use, and kept for the run.
#include <memory>

#include "engine/exec/dates.h"

KrHook<bool(KrDatesPlatformLocale &r_locale)> KrDatesReadPlatformLocaleHook;
KR_WIRING_SLOT(KrDatesReadPlatformLocaleHook);

bool KrDatesReadNoPlatformLocale(KrDatesPlatformLocale &) { return false; }

namespace {

// A Windows picture: quoted text copied without its quotes (two quotes give
// nothing, an open quote runs to the end); each run of one letter handed to
// the letter's conversion with its length; everything else copied.
template <typename Directive>
std::u16string ConvertPicture(const std::u16string &picture, Directive directive) {
  std::u16string converted;
  size_t at = 0;
  while (at < picture.size()) {
    const char16_t unit = picture[at];
    if (unit == u'\'') {
      const size_t close = picture.find(u'\'', at + 1);
      const size_t end = close == std::u16string::npos ? picture.size() : close;
      converted.append(picture, at + 1, end - at - 1);
      at = close == std::u16string::npos ? picture.size() : close + 1;
      continue;
    }
    size_t run = at + 1;
    while (run < picture.size() && picture[run] == unit) ++run;
    if (!directive(unit, run - at, converted)) converted.append(picture, at, run - at);
    at = run;
  }
  return converted;
}

// The directive of a run by its length (1 to 4), none for a length not
// listed; false for a letter that is no field.
bool Append(std::u16string &x_text, size_t length, std::initializer_list<const char16_t *> directives) {
  if (length <= directives.size() && directives.begin()[length - 1] != nullptr)
    x_text += directives.begin()[length - 1];
  return true;
}

// The table of the user's locale, built on first use.
std::unique_ptr<KrDatesOwnedLocale> KrDatesSystemLocale;

}  // namespace

std::u16string KrDatesConvertDatePicture(const std::u16string &picture) {
  return ConvertPicture(picture, [](char16_t letter, size_t length, std::u16string &x_text) {
    switch (letter) {
      case u'M':
        return Append(x_text, length, {u"%#m", u"%m", u"%b", u"%B"});
      case u'd':
        return Append(x_text, length, {u"%#d", u"%d", u"%a", u"%A"});
      case u'y':
        return Append(x_text, length, {u"%#y", u"%y", nullptr, u"%Y"});
      default:
        return false;
    }
  });
}

std::u16string KrDatesConvertTimePicture(const std::u16string &picture) {
  return ConvertPicture(picture, [](char16_t letter, size_t length, std::u16string &x_text) {
    switch (letter) {
      case u'H':
        return Append(x_text, length, {u"%#H", u"%H"});
      case u'h':
        return Append(x_text, length, {u"%#I", u"%I"});
      case u'm':
        return Append(x_text, length, {u"%#M", u"%M"});
      case u's':
        return Append(x_text, length, {u"%#S", u"%S"});
      case u't':
        x_text += u"%p";
        return true;
      default:
        return false;
    }
  });
}

void KrDatesBuildLocale(const KrDatesPlatformLocale &platform, KrDatesOwnedLocale &r_locale) {
  std::u16string *texts = r_locale.texts;
  for (uint32_t i = 0; i < 7; ++i) {
    texts[kKrDateWeekdayNames + i] = platform.weekday_names[i];
    texts[kKrDateAbbrevWeekdayNames + i] = platform.abbrev_weekday_names[i];
  }
  for (uint32_t i = 0; i < 12; ++i) {
    texts[kKrDateMonthNames + i] = platform.month_names[i];
    texts[kKrDateAbbrevMonthNames + i] = platform.abbrev_month_names[i];
  }
  texts[kKrDateShortDatePicture] = u"^" + KrDatesConvertDatePicture(platform.short_date);
  texts[kKrDateLongDatePicture] = KrDatesConvertDatePicture(platform.long_date);
  std::u16string abbreviated = texts[kKrDateLongDatePicture];
  for (char16_t &unit : abbreviated) {
    if (unit == u'A') unit = u'a';
    if (unit == u'B') unit = u'b';
  }
  texts[kKrDateAbbrevDatePicture] = abbreviated;
  const std::u16string time = u"!" + KrDatesConvertTimePicture(platform.time_format);
  texts[kKrDateShortTime12Picture] =
      platform.short_time.empty() ? time : u"!" + KrDatesConvertTimePicture(platform.short_time);
  texts[kKrDateLongTime12Picture] = time;
  texts[kKrDateShortTime24Picture] = time;
  texts[kKrDateLongTime24Picture] = time;
  texts[kKrDateAmDesignator] = platform.am;
  texts[kKrDatePmDesignator] = platform.pm;
  for (uint32_t i = 0; i < kKrDateLocaleEntryCount; ++i) r_locale.table.entries[i] = texts[i].c_str();
}

const KrDateLocale &KrDatesGetSystemLocale() {
  if (KrDatesSystemLocale != nullptr) return KrDatesSystemLocale->table;
  KrDatesPlatformLocale platform;
  if (!KrDatesReadPlatformLocaleHook(platform)) return KrDatesEnglishLocale;
  std::unique_ptr<KrDatesOwnedLocale> built(new (std::nothrow) KrDatesOwnedLocale);
  if (built == nullptr) return KrDatesEnglishLocale;
  KrDatesBuildLocale(platform, *built);
  KrDatesSystemLocale = std::move(built);
  return KrDatesSystemLocale->table;
}

void KrDatesForgetSystemLocale() { KrDatesSystemLocale.reset(); }
