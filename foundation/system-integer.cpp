// Unsigned 32-bit magnitudes written and read in a base of 2 to 36, with the
// letters A to Z as the digits from 10 up.
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/system.h"

bool KrStringCreateWithIntegerInBase(uint32_t magnitude, bool negative, uint32_t base, __KrString *&r_string) {
  char digits[33];  // a sign and up to 32 binary digits
  char *start = digits + sizeof digits;
  do {
    uint32_t digit = magnitude % base;
    *--start = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) *--start = '-';
  return KrStringCreateWithNativeChars(start, static_cast<uint32_t>(digits + sizeof digits - start), r_string);
}

bool KrStringParseIntegerInBase(__KrString *string, uint32_t base, bool &r_negative, uint32_t &r_magnitude,
                                bool &r_invalid) {
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(string, chars, count)) return false;
  const char *at = chars;
  const char *end = chars + count;
  bool negative = false;
  uint64_t magnitude = 0;
  bool valid = count != 0;
  if (valid && (*at == '+' || *at == '-')) negative = *at++ == '-';
  for (; valid && at < end; ++at) {
    unsigned char unit = static_cast<unsigned char>(*at);
    if (unit >= 'a' && unit <= 'z') unit = static_cast<unsigned char>(unit - 'a' + 'A');
    uint32_t digit;
    if (unit >= '0' && unit <= '9') {
      digit = unit - '0';
    } else if (unit >= 'A') {
      digit = unit - 'A' + 10;
    } else {
      digit = base;
    }
    magnitude = magnitude * base + digit;
    valid = digit < base && magnitude <= UINT32_MAX;
  }
  KrMemoryDeallocate(chars);
  if (!valid) {
    r_invalid = true;
    return false;
  }
  r_negative = negative;
  r_magnitude = static_cast<uint32_t>(magnitude);
  return true;
}
