// Parsing numbers from text through the C library's conversions: decimal and
// "0x" integers that fit in 32 bits become integers, other decimal numbers
// reals.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// Texts this short are converted on the stack.
constexpr uint32_t kInlineLength = 64;

// A zero-terminated native copy of text that cannot be parsed in place.
class NativeBuffer {
 public:
  NativeBuffer() = default;
  NativeBuffer(const NativeBuffer &) = delete;
  NativeBuffer &operator=(const NativeBuffer &) = delete;
  ~NativeBuffer() {
    if (m_chars != m_inline) KrMemoryDeallocate(m_chars);
  }

  // Room for length characters and the terminating zero, which is written.
  bool Reserve(uint32_t length) {
    if (length >= kInlineLength) {
      void *block;
      if (!KrMemoryAllocate(static_cast<size_t>(length) + 1, block)) return false;
      m_chars = static_cast<char *>(block);
    }
    m_chars[length] = '\0';
    return true;
  }

  char *chars() const { return m_chars; }

 private:
  char m_inline[kInlineLength];
  char *m_chars = m_inline;
};

// Only ASCII can take part in a number, so every other unit may stand as '?',
// which the conversions reject just as they would its native equivalent.
void NarrowUnits(const char16_t *units, uint32_t count, char *r_chars) {
  for (uint32_t i = 0; i < count; ++i) r_chars[i] = units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
}

bool KrNumberParseUnicodeRange(const char16_t *units, uint32_t count, bool integer_only, __KrNumber *&r_number) {
  NativeBuffer buffer;
  if (!buffer.Reserve(count)) return false;
  NarrowUnits(units, count, buffer.chars());
  uint32_t used;
  return KrNumberParseNativeChars(buffer.chars(), count, true, integer_only, used, r_number);
}

// Copies the native characters of units [start, start + count) of a string.
bool CopyNativeRange(__KrString *string, uint32_t start, uint32_t count, NativeBuffer &r_buffer) {
  if (!r_buffer.Reserve(count)) return false;
  KrStringGetNativeChars(string, KrRange{start, count}, r_buffer.chars());
  return true;
}

// Parses exactly the clamped range, whatever the string's storage: a native
// string whose range runs to its end is read in place, any other range is
// copied so that the conversions cannot scan on past its end.
bool KrNumberParseRange(__KrString *string, uint32_t offset, uint32_t count, bool integer_only,
                        __KrNumber *&r_number) {
  uint32_t length = KrStringGetLength(string);
  uint32_t start = offset < length ? offset : length;
  if (count > length - start) count = length - start;
  uint32_t used;
  if (KrStringIsNative(string) && start + count == length)
    return KrNumberParseNativeChars(KrStringGetNativeCharPtr(string) + start, count, true, integer_only, used,
                                    r_number);
  NativeBuffer buffer;
  if (!CopyNativeRange(string, start, count, buffer)) return false;
  return KrNumberParseNativeChars(buffer.chars(), count, true, integer_only, used, r_number);
}

// What a scan found: nothing, an integer or a real, and how much it took.
struct Scan {
  enum Kind { kNone, kInteger, kReal } kind;
  int32_t integer;
  double real;
  uint32_t used;
};

Scan ScanNumber(const char *chars, uint32_t length, bool full, bool integer_only) {
  int base = 10;
  const char *digits = chars;
  if (!integer_only && length >= 3 && chars[0] == '0' && (chars[1] == 'x' || chars[1] == 'X')) {
    base = 16;
    digits = chars + 2;
  }
  // A scan must take something, so that an empty text is no number, and in a
  // full match it must take the whole text.
  const char *limit = chars + length;
  auto ended_well = [&](const char *end) { return end > digits && (!full || end == limit); };

  // strtoll in place of a 32-bit strtol: a value outside the i32 range counts
  // as the range error the narrower conversion would report.
  char *integer_end;
  errno = 0;
  long long integer = std::strtoll(chars, &integer_end, base);
  bool integer_ok = errno != ERANGE && integer >= INT32_MIN && integer <= INT32_MAX && ended_well(integer_end);
  Scan as_integer = {Scan::kInteger, static_cast<int32_t>(integer), 0, static_cast<uint32_t>(integer_end - chars)};
  bool real_allowed = !integer_only && base == 10;
  // A partial match wants the longest number, which is a real when the digits
  // go on with a fraction or an exponent.
  if (integer_ok && (full || !real_allowed)) return as_integer;
  if (!real_allowed) return Scan{Scan::kNone, 0, 0, 0};

  char *real_end;
  errno = 0;
  double real = std::strtod(chars, &real_end);
  // The C library also flags a subnormal result as a range error; only a
  // value too large for a double, or too small to be anything but zero, is
  // out of range.
  bool out_of_range = errno == ERANGE && (std::isinf(real) || real == 0);
  bool real_ok = !out_of_range && ended_well(real_end);
  if (integer_ok && !(real_ok && real_end > integer_end)) return as_integer;
  if (!real_ok) return Scan{Scan::kNone, 0, 0, 0};
  return Scan{Scan::kReal, 0, real, static_cast<uint32_t>(real_end - chars)};
}

bool CreateScanned(const Scan &scan, __KrNumber *&r_number) {
  switch (scan.kind) {
    case Scan::kInteger: return KrNumberCreateWithInteger(scan.integer, r_number);
    case Scan::kReal: return KrNumberCreateWithReal(scan.real, r_number);
    case Scan::kNone: break;
  }
  return false;
}

}  // namespace

bool KrNumberParseNativeChars(const char *chars, uint32_t length, bool full, bool integer_only, uint32_t &r_used,
                              __KrNumber *&r_number) {
  Scan scan = ScanNumber(chars, length, full, integer_only);
  if (!CreateScanned(scan, r_number)) return false;
  r_used = scan.used;
  return true;
}

bool KrNumberParse(__KrString *string, __KrNumber *&r_number) {
  return KrNumberParseRange(string, 0, UINT32_MAX, false, r_number);
}

bool KrNumberParseInteger(__KrString *string, __KrNumber *&r_number) {
  return KrNumberParseRange(string, 0, UINT32_MAX, true, r_number);
}

bool KrNumberParseOffset(__KrString *string, uint32_t offset, uint32_t count, __KrNumber *&r_number) {
  return KrNumberParseRange(string, offset, count, false, r_number);
}

bool KrNumberParseOffsetPartial(__KrString *string, uint32_t offset, uint32_t &r_used, __KrNumber *&r_number) {
  uint32_t length = KrStringGetLength(string);
  uint32_t start = offset < length ? offset : length;
  uint32_t rest = length - start;
  if (KrStringIsNative(string))
    return KrNumberParseNativeChars(KrStringGetNativeCharPtr(string) + start, rest, false, false, r_used, r_number);
  // Numbers are short: a look at the start of the text settles all but a
  // number that may run on past it, for which the whole rest is read.
  uint32_t window = rest < kInlineLength - 1 ? rest : kInlineLength - 1;
  NativeBuffer buffer;
  if (!CopyNativeRange(string, start, window, buffer)) return false;
  Scan scan = ScanNumber(buffer.chars(), window, false, false);
  if (window < rest && (scan.kind == Scan::kNone || scan.used == window)) {
    NativeBuffer whole;
    if (!CopyNativeRange(string, start, rest, whole)) return false;
    scan = ScanNumber(whole.chars(), rest, false, false);
  }
  if (!CreateScanned(scan, r_number)) return false;
  r_used = scan.used;
  return true;
}

bool KrNumberParseUnicodeChars(const char16_t *chars, uint32_t count, __KrNumber *&r_number) {
  return KrNumberParseUnicodeRange(chars, count, false, r_number);
}
