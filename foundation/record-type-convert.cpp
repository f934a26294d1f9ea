// Conversions of text to 32-bit integers, doubles and booleans. Integers
// follow a small grammar of their own (decimal, "0x" hexadecimal, optional
// octal, a point followed only by zeros); reals try that first and fall back
// to the C library's strtod.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/data.h"
#include "foundation/record.h"
#include "foundation/string.h"

namespace {

// Longest text handed to strtod.
constexpr size_t kMaximumRealLength = 384;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

const char *SkipSpace(const char *p, const char *end) {
  while (p < end && IsSpace(*p)) ++p;
  return p;
}

// How much of a text the integer grammar took: none of it, all of it, or a
// number followed by something else.
enum class IntegerText { kRejected, kWhole, kPrefix };

IntegerText ParseInteger(const char *chars, uint32_t length, bool convert_octals, int32_t &r_integer) {
  const char *end = chars + length;
  const char *p = SkipSpace(chars, end);
  if (p == end) return IntegerText::kRejected;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') {
    if (++p == end) return IntegerText::kRejected;
  }
  const char *after_sign = p;
  uint32_t base = 10;
  if (*p == '0' && end - p >= 3 && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (convert_octals && *p == '0') {
    base = 8;
    ++p;
  }
  // Without a digit a sign or "0x" alone would read as zero.
  bool has_digit = base == 8;
  uint32_t magnitude = 0;
  for (; p < end; ++p) {
    uint32_t digit;
    if (IsDigit(*p)) {
      digit = static_cast<uint32_t>(*p - '0');
    } else if (base == 16 && IsHexDigit(*p)) {
      digit = static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10);
    } else {
      break;
    }
    if (base == 16) {
      magnitude = magnitude * 16 + digit;
    } else {
      uint64_t next = static_cast<uint64_t>(magnitude) * base + digit;
      if (next > 2147483647u) return IntegerText::kRejected;
      magnitude = static_cast<uint32_t>(next);
    }
    has_digit = true;
  }
  if (p < end) {
    if (IsLetter(*p)) return IntegerText::kRejected;
    if (*p == '.') {
      if (end - after_sign <= 1) return IntegerText::kRejected;
      for (++p; p < end && *p == '0'; ++p) has_digit = true;
      if (p < end) {
        if (!IsSpace(*p)) return IntegerText::kRejected;
        ++p;
      }
    }
  }
  if (!has_digit) return IntegerText::kRejected;
  r_integer = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return SkipSpace(p, end) == end ? IntegerText::kWhole : IntegerText::kPrefix;
}

bool ParseReal(const char *chars, uint32_t length, bool convert_octals, double &r_real) {
  int32_t integer;
  switch (ParseInteger(chars, length, convert_octals, integer)) {
    case IntegerText::kWhole:
      r_real = integer;
      return true;
    case IntegerText::kPrefix:
      return false;
    case IntegerText::kRejected:
      break;
  }
  const char *end = chars + length;
  const char *p = SkipSpace(chars, end);
  size_t count = static_cast<size_t>(end - p);
  if (count == 0 || count > kMaximumRealLength) return false;
  if (count >= 2) {
    if (p[1] == 'x' || p[1] == 'X') {
      if (count < 3 || !IsHexDigit(p[2])) return false;
    } else if (p[1] == '+' || p[1] == '-') {
      return false;
    }
  }
  char text[kMaximumRealLength + 1];
  std::memcpy(text, p, count);
  text[count] = '\0';
  char *stop;
  double value = std::strtod(text, &stop);
  if (stop == text) return false;
  // Measured against the count, so that a zero byte inside the text fails.
  if (SkipSpace(stop, text + count) != text + count) return false;
  r_real = value;
  return true;
}

// Runs a parse over the native characters of a string that has a native form.
template <typename Parse>
bool ParseNative(__KrString *string, Parse parse) {
  if (!KrStringCanBeNative(string)) return false;
  KrAutoValue<__KrString> native;
  if (!KrStringNativeCopy(string, native.out())) return false;
  uint32_t length;
  const char *chars = KrStringGetNativeCharPtrAndLength(native.get(), length);
  return chars != nullptr && parse(chars, length);
}

}  // namespace

bool KrTypeConvertStringToLongInteger(__KrString *string, int32_t &r_integer) {
  return ParseNative(string, [&r_integer](const char *chars, uint32_t length) {
    int32_t integer;
    if (ParseInteger(chars, length, false, integer) != IntegerText::kWhole) return false;
    r_integer = integer;
    return true;
  });
}

bool KrTypeConvertStringToReal(__KrString *string, double &r_real, bool convert_octals) {
  return ParseNative(string, [&r_real, convert_octals](const char *chars, uint32_t length) {
    return ParseReal(chars, length, convert_octals, r_real);
  });
}

bool KrTypeConvertDataToReal(__KrData *data, double &r_real, bool convert_octals) {
  return ParseReal(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data), convert_octals,
                   r_real);
}

bool KrTypeConvertStringToBool(__KrString *string, bool &r_bool) {
  if (KrStringIsEqualTo(string, kKrTrueString, kKrStringOptionCompareCaselessNonliteral)) {
    r_bool = true;
    return true;
  }
  if (KrStringIsEqualTo(string, kKrFalseString, kKrStringOptionCompareCaselessNonliteral)) {
    r_bool = false;
    return true;
  }
  return false;
}
