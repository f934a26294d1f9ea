// The picture language of dates and the built-in English table. A picture
// is text with directives: "%" (then "#" for no zero padding) and a letter
// for a field or a name. Formatting writes the fields; reading matches the
// text against the picture, in one of three modes chosen by the picture's
// first character: "!" strict, where every character must match; "^"
// lenient only when the caller allows it, where a mismatch before one last
// short directive ends the picture there (so a short date's year is
// optional); and unmarked, where in lenient reading a directive or literal
// that does not match is passed over.
#include <cstdio>
#include <string>

#include "engine/exec/dates.h"

const KrDateLocale KrDatesEnglishLocale = {{
    u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday",
    u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat",
    u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October", u"November",
    u"December",
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec",
    u"^%#m/%#d/%y", u"%a, %b %#d, %#Y", u"%A, %B %#d, %#Y",
    u"!%#I:%M %p", u"!%#I:%M:%S %p", u"!%H:%M", u"!%H:%M:%S",
    u"AM", u"PM",
}};
const char16_t kKrDatesInternetPicture[] = u"!%a, %#d %b %Y %H:%M:%S %z";
const char16_t kKrDatesDateItemsPicture[] = u"!%#Y,%#m,%#d,%#H,%#M,%#S,%#w";

namespace {

enum Found : uint32_t { kYear = 1, kMonth = 2, kDay = 4, kHour = 8, kMinute = 16, kSecond = 32 };

void AppendNumber(std::u16string &x_text, const char *format, int32_t value) {
  char buffer[16];
  const int length = snprintf(buffer, sizeof buffer, format, value);
  for (int i = 0; i < length && i < int(sizeof buffer) - 1; ++i) x_text += char16_t(buffer[i]);
}

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

char16_t FoldAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit; }

uint32_t Length(const char16_t *text) { return uint32_t(std::char_traits<char16_t>::length(text)); }

// Beyond ASCII the names of the user's locale are compared as the
// foundation compares caseless text.
bool SameCaseless(const char16_t *a, const char16_t *b, uint32_t length) {
  KrAutoValue<__KrString> first, second;
  if (!KrStringCreateWithChars(a, length, first.out()) || !KrStringCreateWithChars(b, length, second.out())) {
    KrErrorReset();
    return false;
  }
  return KrStringIsEqualTo(*first, *second, kKrStringOptionCompareCaseless);
}

// The name at the position, caselessly; its length, or 0.
uint32_t MatchName(const std::u16string &text, uint32_t position, const char16_t *name) {
  const uint32_t length = Length(name);
  if (length == 0 || text.size() - position < length) return 0;
  bool ascii = true;
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t a = text[position + i], b = name[i];
    if (a >= 0x80 || b >= 0x80) {
      ascii = false;
      continue;
    }
    if (FoldAscii(a) != FoldAscii(b)) return 0;
  }
  return ascii || SameCaseless(text.data() + position, name, length) ? length : 0;
}

// The first of count names from first that matches: its index, or -1.
int32_t MatchNames(const KrDateLocale &locale, uint32_t first, uint32_t count, const std::u16string &text,
                   uint32_t &x_position) {
  for (uint32_t i = 0; i < count; ++i) {
    if (uint32_t length = MatchName(text, x_position, locale.entries[first + i])) {
      x_position += length;
      return int32_t(i);
    }
  }
  return -1;
}

// An optional sign and at least one digit; digits beyond what a field can
// hold are read but no longer counted.
bool KrDatesReadNumber(const std::u16string &text, uint32_t &x_position, int32_t &r_value) {
  uint32_t at = x_position;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  const uint32_t digits = at;
  int64_t value = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    if (value < 100000000) value = value * 10 + (text[at] - u'0');
    ++at;
  }
  if (at == digits) return false;
  x_position = at;
  r_value = int32_t(negative ? -value : value);
  return true;
}

void SkipSpaces(const std::u16string &text, uint32_t &x_position) {
  while (x_position < text.size() && IsSpace(text[x_position])) ++x_position;
}

// The picture moves to its next directive.
const char16_t *NextDirective(const char16_t *picture) {
  while (*picture != 0 && *picture != u'%') ++picture;
  return picture;
}

}  // namespace

void KrDateLocale::format(const char16_t *picture, const KrDateTime &date, std::u16string &x_text) const {
  if (*picture == u'!' || *picture == u'^') ++picture;
  const int32_t weekday = date.getWeekday() - 1;
  const int32_t month = date.month >= 1 && date.month <= 12 ? date.month - 1 : 0;
  while (*picture != 0) {
    if (*picture != u'%') {
      x_text += *picture++;
      continue;
    }
    ++picture;
    const bool unpadded = *picture == u'#';
    if (unpadded) ++picture;
    const char16_t letter = *picture;
    if (letter == 0) break;
    ++picture;
    const char *two = unpadded ? "%d" : "%02d";
    switch (letter) {
      case u'%':
        x_text += u'%';
        break;
      case u'A':
        x_text += entries[kKrDateWeekdayNames + weekday];
        break;
      case u'a':
        x_text += entries[kKrDateAbbrevWeekdayNames + weekday];
        break;
      case u'B':
        x_text += entries[kKrDateMonthNames + month];
        break;
      case u'b':
        x_text += entries[kKrDateAbbrevMonthNames + month];
        break;
      case u'd':
        AppendNumber(x_text, two, date.day);
        break;
      case u'm':
        AppendNumber(x_text, two, date.month);
        break;
      case u'y':
        AppendNumber(x_text, two, date.year % 100);
        break;
      case u'Y':
        AppendNumber(x_text, unpadded ? "%d" : "%04d", date.year);
        break;
      case u'H':
        AppendNumber(x_text, two, date.hour);
        break;
      case u'I':
        AppendNumber(x_text, two, date.hour % 12 == 0 ? 12 : date.hour % 12);
        break;
      case u'J':
        AppendNumber(x_text, two, date.hour % 12);
        break;
      case u'M':
        AppendNumber(x_text, two, date.minute);
        break;
      case u'S':
        AppendNumber(x_text, two, date.second);
        break;
      case u'p':
        x_text += entries[date.hour > 11 ? kKrDatePmDesignator : kKrDateAmDesignator];
        break;
      case u'w':
        AppendNumber(x_text, "%d", weekday + 1);
        break;
      case u'z':
        AppendNumber(x_text, "%+05d", date.bias + (date.bias / 60) * 40);
        break;
      default:
        break;
    }
  }
}

bool KrDatesParseWithPicture(const KrDateLocale &locale, uint32_t century_cutoff, bool lenient, const char16_t *picture,
                             const std::u16string &text, uint32_t &x_position, KrDateTime &x_date,
                             uint32_t &x_found) {
  bool caret = false;
  if (*picture == u'!') {
    lenient = false;
    ++picture;
  } else if (*picture == u'^' && lenient) {
    caret = true;
    ++picture;
  }
  KrDateTime date = x_date;
  date.bias = 0;
  uint32_t found = 0;
  bool afternoon = false;
  uint32_t at = x_position;
  // A directive that does not match in lenient reading: on to the next.
  auto pass_over = [&](const char16_t *&x_picture) {
    x_picture = NextDirective(x_picture);
    SkipSpaces(text, at);
  };
  while (*picture != 0) {
    const char16_t c = *picture;
    if (c == u'%') {
      const uint32_t began = at;
      SkipSpaces(text, at);
      ++picture;
      if (*picture == u'#') ++picture;
      const char16_t letter = *picture;
      if (letter == 0) return false;
      ++picture;
      switch (letter) {
        case u'A':
        case u'a': {
          const uint32_t first = letter == u'A' ? kKrDateWeekdayNames : kKrDateAbbrevWeekdayNames;
          const uint32_t other = letter == u'A' ? kKrDateAbbrevWeekdayNames : kKrDateWeekdayNames;
          if (MatchNames(locale, first, 7, text, at) < 0 && (!lenient || MatchNames(locale, other, 7, text, at) < 0)) {
            if (!lenient) return false;
            pass_over(picture);
          }
          break;
        }
        case u'B':
        case u'b': {
          const uint32_t first = letter == u'B' ? kKrDateMonthNames : kKrDateAbbrevMonthNames;
          const uint32_t other = letter == u'B' ? kKrDateAbbrevMonthNames : kKrDateMonthNames;
          int32_t month = MatchNames(locale, first, 12, text, at);
          if (month < 0 && lenient) month = MatchNames(locale, other, 12, text, at);
          if (month < 0) return false;
          date.month = month + 1;
          found |= kMonth;
          break;
        }
        case u'p': {
          const char16_t *pm = locale.entries[kKrDatePmDesignator];
          if (uint32_t length = MatchName(text, at, pm)) {
            at += length;
            afternoon = true;
          } else if (uint32_t am = MatchName(text, at, locale.entries[kKrDateAmDesignator])) {
            at += am;
          } else if (*locale.entries[kKrDateAmDesignator] != 0) {
            return false;
          }
          break;
        }
        case u'd':
        case u'm':
        case u'H':
        case u'J':
        case u'I':
        case u'M':
        case u'S':
        case u'w':
        case u'y':
        case u'Y':
        case u'z': {
          int32_t value;
          if (!KrDatesReadNumber(text, at, value)) {
            if (lenient && (letter == u'y' || letter == u'Y')) {
              pass_over(picture);
              break;
            }
            return false;
          }
          switch (letter) {
            case u'd':
              date.day = value, found |= kDay;
              break;
            case u'm':
              date.month = value, found |= kMonth;
              break;
            case u'H':
            case u'J':
              date.hour = value, found |= kHour;
              break;
            case u'I':
              date.hour = value == 12 ? 0 : value, found |= kHour;
              break;
            case u'M':
              date.minute = value, found |= kMinute;
              break;
            case u'S':
              date.second = value, found |= kSecond;
              break;
            case u'z':
              date.bias = value - (value / 100) * 40;
              break;
            case u'y':
            case u'Y':
              if (value < 100 && at - began <= 2) value += 1900 + (uint32_t(value) < century_cutoff ? 100 : 0);
              date.year = value, found |= kYear;
              break;
            default:
              break;
          }
          break;
        }
        default:
          return false;
      }
      continue;
    }
    if (c == u' ' || c == '\t') {
      SkipSpaces(text, at);
      while (*picture == u' ' || *picture == '\t') ++picture;
      continue;
    }
    if (at < text.size() && text[at] == c) {
      ++at;
      ++picture;
      continue;
    }
    if (caret) {
      const uint32_t rest = Length(NextDirective(picture));
      if (rest == 0 || rest == 2 || rest == 3) break;
      return false;
    }
    if (!lenient) return false;
    pass_over(picture);
  }
  // The fields found must make sense together.
  if (((found & kYear) && !(found & kMonth)) || ((found & kMonth) != 0) != ((found & kDay) != 0) ||
      ((found & kSecond) && !(found & kMinute)) || ((found & kHour) != 0) != ((found & kMinute) != 0))
    return false;
  if (afternoon) date.hour += 12;
  x_date = date;
  x_position = at;
  x_found |= found;
  return true;
}
