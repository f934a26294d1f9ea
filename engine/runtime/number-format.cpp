// Writing numbers as text under a script's numberFormat, and the numberFormat
// text itself. Formatted strings keep the number they came from, so reading
// them back as numbers gives it exactly and costs nothing.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/runtime/number-format.h"
#include "foundation/memory.h"

namespace {

bool Reserve(char *&x_buffer, uint32_t &x_capacity, uint32_t size) {
  if (x_buffer != nullptr && x_capacity >= size) return true;
  void *block;
  if (!KrMemoryReallocate(x_buffer, size, block)) return false;
  x_buffer = static_cast<char *>(block);
  x_capacity = size;
  return true;
}

// No negative zero such as -0.00: a '-' followed only by zeros and points up
// to an exponent or the end goes.
void DropNegativeZeroSign(char *x_text, uint32_t &x_length) {
  if (x_length == 0 || x_text[0] != '-') return;
  for (uint32_t i = 1; i < x_length && x_text[i] != 'e'; ++i) {
    if (x_text[i] != '0' && x_text[i] != '.') return;
  }
  std::memmove(x_text, x_text + 1, x_length);
  --x_length;
}

// printf's "%0*.*f". to_chars gives the same digits several times faster;
// what does not fit the buffer is measured by snprintf, which then prints it
// into a buffer grown to fit.
bool PrintFixed(char *&x_buffer, uint32_t &x_capacity, double number, uint16_t width, uint16_t precision,
                uint32_t &r_length) {
  std::to_chars_result fixed =
      std::to_chars(x_buffer, x_buffer + x_capacity - 1, number, std::chars_format::fixed, precision);
  if (fixed.ec != std::errc()) {
    r_length = static_cast<uint32_t>(std::snprintf(nullptr, 0, "%0*.*f", width, precision, number));
    if (!Reserve(x_buffer, x_capacity, r_length + 1)) return false;
    std::snprintf(x_buffer, x_capacity, "%0*.*f", width, precision, number);
    return true;
  }
  uint32_t length = static_cast<uint32_t>(fixed.ptr - x_buffer);
  if (length < width) {
    if (!Reserve(x_buffer, x_capacity, width + 1u)) return false;
    // Zeros pad after the sign, as printf's 0 flag does.
    const uint32_t sign = x_buffer[0] == '-' ? 1 : 0;
    const uint32_t pad = width - length;
    std::memmove(x_buffer + sign + pad, x_buffer + sign, length - sign);
    std::memset(x_buffer + sign, '0', pad);
    length = width;
  }
  x_buffer[length] = 0;
  r_length = length;
  return true;
}

}  // namespace

void KrNumberTrimZeros(char *x_text, uint32_t &x_length, uint16_t precision, uint16_t required) {
  if (precision == 0) return;
  const char *point = static_cast<const char *>(std::memchr(x_text, '.', x_length));
  if (point == nullptr) return;
  const uint32_t keep = static_cast<uint32_t>(point - x_text) + required;
  while (x_length != 0 && x_length - 1 > keep && x_text[x_length - 1] == '0') {
    --x_length;
    if (x_text[x_length - 1] == '.') {
      --x_length;
      break;
    }
  }
  x_text[x_length] = 0;
}

uint32_t KrNumberFormatCString(char *&x_buffer, uint32_t &x_capacity, double number, uint16_t width,
                               uint16_t precision, uint16_t required) {
  if (!Reserve(x_buffer, x_capacity, kKrNumberBufferSize)) return 0;
  if (kKrNumberNegativeZeroLimit <= number && number < 0) number = 0;
  const bool finite = std::isfinite(number);
  uint32_t length;
  if (!finite) {
    length = static_cast<uint32_t>(std::snprintf(x_buffer, x_capacity, "%f", number));
  } else if (!PrintFixed(x_buffer, x_capacity, number, width, precision, length)) {
    return 0;
  }
  if (finite) KrNumberTrimZeros(x_buffer, length, precision, required);
  DropNegativeZeroSign(x_buffer, length);
  return length;
}

bool KrNumberToStringWithFormat(double number, uint16_t width, uint16_t precision, uint16_t required,
                                __KrString *&r_string) {
  char *buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t length = KrNumberFormatCString(buffer, capacity, number, width, precision, required);
  if (length == 0) {
    KrMemoryDeallocate(buffer);
    return false;
  }
  __KrString *string;
  if (!KrStringCreateWithNativeCharBufferAndRelease(buffer, length, capacity, string)) {
    KrMemoryDeallocate(buffer);
    return false;
  }
  // Only a cache, which a fresh immutable text always takes.
  (void)KrStringSetNumericValue(string, number);
  r_string = string;
  return true;
}

void KrNumberFormatParse(__KrString *format, uint16_t &r_width, uint16_t &r_precision, uint16_t &r_required) {
  const uint32_t length = KrStringGetLength(format);
  r_width = static_cast<uint16_t>(length);
  r_precision = 0;
  r_required = 0;
  uint32_t index = 0;
  while (index < length && KrStringGetCharAtIndex(format, index) != u'.') ++index;
  if (index == length) return;
  if (index + 1 == length) r_width = static_cast<uint16_t>(length - 1);
  uint32_t zeros_end = index + 1;
  while (zeros_end < length && KrStringGetCharAtIndex(format, zeros_end) != u'#') ++zeros_end;
  uint32_t hashes_end = zeros_end;
  while (hashes_end < length && KrStringGetCharAtIndex(format, hashes_end) == u'#') ++hashes_end;
  r_required = static_cast<uint16_t>(zeros_end - index - 1);
  r_precision = static_cast<uint16_t>(hashes_end - index - 1);
}

bool KrNumberFormatBuild(uint16_t width, uint16_t precision, uint16_t required, __KrString *&r_string) {
  // Without decimals the text is all zeros and has no point.
  const bool point = precision != 0;
  const uint32_t leading = !point ? width : width > precision + 1 ? width - precision - 1u : 0u;
  const uint32_t zeros = point ? required : 0u;
  const uint32_t hashes = point && precision > required ? precision - required : 0u;
  const uint32_t length = leading + (point ? 1 : 0) + zeros + hashes;
  void *block;
  if (!KrMemoryAllocate(length + 1, block)) return false;
  char *text = static_cast<char *>(block);
  std::memset(text, '0', leading);
  if (point) text[leading] = '.';
  std::memset(text + length - zeros - hashes, '0', zeros);
  std::memset(text + length - hashes, '#', hashes);
  if (!KrStringCreateWithNativeCharsAndRelease(text, length, r_string)) {
    KrMemoryDeallocate(text);
    return false;
  }
  return true;
}
