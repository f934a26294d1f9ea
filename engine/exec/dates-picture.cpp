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
#include <cstring>

#include "engine/exec/dates.h"

const KrDateLocale kKrDatesEnglishLocale = {{
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
    "December",
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "^%#m/%#d/%y", "%a, %b %#d, %#Y", "%A, %B %#d, %#Y",
    "!%#I:%M %p", "!%#I:%M:%S %p", "!%H:%M", "!%H:%M:%S",
    "AM", "PM",
}};
const char kKrDatesInternetPicture[] = "!%a, %#d %b %Y %H:%M:%S %z";
const char kKrDatesDateItemsPicture[] = "!%#Y,%#m,%#d,%#H,%#M,%#S,%#w";

namespace {

enum Found : uint32_t { kYear = 1, kMonth = 2, kDay = 4, kHour = 8, kMinute = 16, kSecond = 32 };

void AppendNumber(std::string &x_text, const char *format, int32_t value) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, format, value);
  x_text += buffer;
}

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

char16_t Fold(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit; }

// The name at the position, caselessly; its length, or 0.
uint32_t MatchName(const std::u16string &text, uint32_t position, const char *name) {
  const uint32_t length = uint32_t(strlen(name));
  if (length == 0 || text.size() - position < length) return 0;
  for (uint32_t i = 0; i < length; ++i)
    if (Fold(text[position + i]) != Fold(char16_t(static_cast<unsigned char>(name[i])))) return 0;
  return length;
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

// An optional sign and at least one digit.
bool ReadNumber(const std::u16string &text, uint32_t &x_position, int32_t &r_value) {
  uint32_t at = x_position;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  const uint32_t digits = at;
  int64_t value = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < 100000000) value = value * 10 + (text[at++] - u'0');
  if (at == digits) return false;
  x_position = at;
  r_value = int32_t(negative ? -value : value);
  return true;
}

void SkipSpaces(const std::u16string &text, uint32_t &x_position) {
  while (x_position < text.size() && IsSpace(text[x_position])) ++x_position;
}

// The picture moves to its next directive.
const char *NextDirective(const char *picture) {
  const char *next = strchr(picture, '%');
  return next != nullptr ? next : picture + strlen(picture);
}

}  // namespace

bool KrDatesFormatPicture(const KrDateLocale &locale, const char *picture, const KrDateTime &date,
                          std::string &x_text) {
  if (*picture == '!' || *picture == '^') ++picture;
  while (*picture != 0) {
    if (*picture != '%') {
      x_text += *picture++;
      continue;
    }
    ++picture;
    const bool unpadded = *picture == '#';
    if (unpadded) ++picture;
    const char letter = *picture;
    if (letter == 0) break;
    ++picture;
    const char *two = unpadded ? "%d" : "%02d";
    switch (letter) {
      case '%':
        x_text += '%';
        break;
      case 'A':
        x_text += locale.entries[kKrDateWeekdayNames + date.getWeekday() - 1];
        break;
      case 'a':
        x_text += locale.entries[kKrDateAbbrevWeekdayNames + date.getWeekday() - 1];
        break;
      case 'B':
        x_text += locale.entries[kKrDateMonthNames + date.month - 1];
        break;
      case 'b':
        x_text += locale.entries[kKrDateAbbrevMonthNames + date.month - 1];
        break;
      case 'd':
        AppendNumber(x_text, two, date.day);
        break;
      case 'm':
        AppendNumber(x_text, two, date.month);
        break;
      case 'y':
        AppendNumber(x_text, two, date.year % 100);
        break;
      case 'Y':
        AppendNumber(x_text, unpadded ? "%d" : "%04d", date.year);
        break;
      case 'H':
        AppendNumber(x_text, two, date.hour);
        break;
      case 'I':
        AppendNumber(x_text, two, date.hour % 12 == 0 ? 12 : date.hour % 12);
        break;
      case 'J':
        AppendNumber(x_text, two, date.hour % 12);
        break;
      case 'M':
        AppendNumber(x_text, two, date.minute);
        break;
      case 'S':
        AppendNumber(x_text, two, date.second);
        break;
      case 'p':
        x_text += locale.entries[date.hour > 11 ? kKrDatePmDesignator : kKrDateAmDesignator];
        break;
      case 'w':
        AppendNumber(x_text, "%d", date.getWeekday());
        break;
      case 'z':
        AppendNumber(x_text, "%+05d", date.bias + (date.bias / 60) * 40);
        break;
      default:
        break;
    }
  }
  return true;
}

bool KrDatesParseWithPicture(const KrDateLocale &locale, uint32_t century_cutoff, bool lenient, const char *picture,
                             const std::u16string &text, uint32_t &x_position, KrDateTime &x_date,
                             uint32_t &x_found) {
  bool caret = false;
  if (*picture == '!') {
    lenient = false;
    ++picture;
  } else if (*picture == '^' && lenient) {
    caret = true;
    ++picture;
  }
  KrDateTime date = x_date;
  date.bias = 0;
  uint32_t found = 0;
  bool afternoon = false;
  uint32_t at = x_position;
  // A directive that does not match in lenient reading: on to the next.
  auto pass_over = [&](const char *&x_picture) {
    x_picture = NextDirective(x_picture);
    SkipSpaces(text, at);
  };
  while (*picture != 0) {
    const char c = *picture;
    if (c == '%') {
      const uint32_t began = at;
      SkipSpaces(text, at);
      ++picture;
      if (*picture == '#') ++picture;
      const char letter = *picture;
      if (letter == 0) return false;
      ++picture;
      switch (letter) {
        case 'A':
        case 'a': {
          const uint32_t first = letter == 'A' ? kKrDateWeekdayNames : kKrDateAbbrevWeekdayNames;
          const uint32_t other = letter == 'A' ? kKrDateAbbrevWeekdayNames : kKrDateWeekdayNames;
          if (MatchNames(locale, first, 7, text, at) < 0 && (!lenient || MatchNames(locale, other, 7, text, at) < 0)) {
            if (!lenient) return false;
            pass_over(picture);
          }
          break;
        }
        case 'B':
        case 'b': {
          const uint32_t first = letter == 'B' ? kKrDateMonthNames : kKrDateAbbrevMonthNames;
          const uint32_t other = letter == 'B' ? kKrDateAbbrevMonthNames : kKrDateMonthNames;
          int32_t month = MatchNames(locale, first, 12, text, at);
          if (month < 0 && lenient) month = MatchNames(locale, other, 12, text, at);
          if (month < 0) return false;
          date.month = month + 1;
          found |= kMonth;
          break;
        }
        case 'p': {
          const char *pm = locale.entries[kKrDatePmDesignator];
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
        case 'd':
        case 'm':
        case 'H':
        case 'J':
        case 'I':
        case 'M':
        case 'S':
        case 'w':
        case 'y':
        case 'Y':
        case 'z': {
          int32_t value;
          if (!ReadNumber(text, at, value)) {
            if (lenient && (letter == 'y' || letter == 'Y')) {
              pass_over(picture);
              break;
            }
            return false;
          }
          switch (letter) {
            case 'd':
              date.day = value, found |= kDay;
              break;
            case 'm':
              date.month = value, found |= kMonth;
              break;
            case 'H':
            case 'J':
              date.hour = value, found |= kHour;
              break;
            case 'I':
              date.hour = value == 12 ? 0 : value, found |= kHour;
              break;
            case 'M':
              date.minute = value, found |= kMinute;
              break;
            case 'S':
              date.second = value, found |= kSecond;
              break;
            case 'z':
              date.bias = value - (value / 100) * 40;
              break;
            case 'y':
            case 'Y':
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
    if (c == ' ' || c == '\t') {
      SkipSpaces(text, at);
      while (*picture == ' ' || *picture == '\t') ++picture;
      continue;
    }
    if (at < text.size() && text[at] == char16_t(static_cast<unsigned char>(c))) {
      ++at;
      ++picture;
      continue;
    }
    if (caret) {
      const size_t rest = strlen(NextDirective(picture));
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
