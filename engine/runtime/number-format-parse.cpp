// Reading integers, numbers, points, rectangles and booleans out of native
// text. Integers go through the hand-written parser; strtod is only the
// fallback for what the integer parser rejects.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/runtime/number-format.h"
#include "foundation/error.h"

namespace {

// Turns text into integers, doubles, points, rectangles and booleans, reporting success as a flag.
// Readers over a string object wrap it in NativeText, which keeps native characters available
// while the parse runs, and most then hand a view of them to the matching view function. The
// whole-view integer forms go through ParseItems, which calls KrCStringParseInteger once per item
// and checks what is left over. The number forms try that same integer parser first and start
// again from the beginning with strtod when it refuses. The cursor and the remaining length always
// move together.
constexpr uint32_t kMagnitudeLimit = 2147483647;

// The C locale's space class, without a call per character.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The count must not exceed x_length: the unsigned length would wrap, and loops that test it
// against 0 would run past the text.
inline void Advance(const char *&x_cursor, uint32_t &x_length, uint32_t count) {
  x_cursor += count;
  x_length -= count;
}

// The value of a hexadecimal letter, -1 for anything else.
inline int32_t HexLetterValue(char c) {
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// After white space that ends a number: the rest of the run and one delimiter.
inline void TakeSpacesAndDelimiter(const char *&x_cursor, uint32_t &x_length, char delimiter) {
  KrCStringSkipSpaces(x_cursor, x_length);
  // The delimiter is optional here because the white space has already ended the number. After
  // KrCStringParseInteger skips any further spaces, "10 , 20" and "10 20" both leave "20" for the
  // next item.
  if (x_length != 0 && delimiter != 0 && *x_cursor == delimiter) Advance(x_cursor, x_length, 1);
}

// strtod would read "1+2" as 1 and "0xg" as 0; these shapes are not numbers.
bool PassesFloatingShape(const char *text, uint32_t length) {
  if (length < 2) return true;
  if (text[1] == 'x' || text[1] == 'X') {
    // A bare "0x" is refused, while "0x1F.8" goes on to strtod, which reads hexadecimal floats.
    return length > 2 && (IsDigit(text[2]) || HexLetterValue(text[2]) >= 0);
  }
  return text[1] != '+' && text[1] != '-';
}

// strtod over the whole run, which need not end in a zero byte: a short run is
// copied to the stack, a longer one to the heap, so that no number is read
// from the first part of a long text. r_consumed is 0 when it read nothing,
// also when there is no memory for the copy (parsers raise no errors).
double ReadFloating(const char *text, uint32_t length, uint32_t &r_consumed) {
  r_consumed = 0;
  char inline_buffer[kKrNumberBufferSize];
  std::unique_ptr<char[]> heap_buffer;
  char *buffer = inline_buffer;
  // The terminating zero needs a byte too, so 383 characters still fit the stack buffer and 384 go
  // to the heap.
  if (length >= kKrNumberBufferSize) {
    heap_buffer.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (heap_buffer == nullptr) return 0;
    buffer = heap_buffer.get();
  }
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  char *end;
  double value = std::strtod(buffer, &end);
  // Never more than length, because the zero at buffer[length] stops strtod, so callers can pass
  // it straight to Advance.
  r_consumed = static_cast<uint32_t>(end - buffer);
  return value;
}

// Reads count integers, all but the last followed by ',', and requires text
// after each of those and none after the last.
bool ParseItems(KrCStringView view, int32_t *r_values, uint32_t count, bool round) {
  const char *cursor = view.data;
  uint32_t length = view.length;
  for (uint32_t i = 0; i < count; ++i) {
    bool last = i + 1 == count;
    bool ok;
    r_values[i] = KrCStringParseInteger(cursor, length, last ? 0 : ',', ok, round, false);
    // For two items "10,20" passes. "10," fails because nothing is left for the second, and
    // "10,20,30" fails because the last item is parsed without a delimiter and stops at the comma.
    // Items after the failing one are not written.
    if (!ok || (last ? length != 0 : length == 0)) return false;
  }
  return true;
}

// A string's native text: its own characters when it is native, else those
// of a native copy held until the reader is done. The copy's failure answers
// false and leaves nothing pending, since parsers raise no errors.
class NativeText {
 public:
  explicit NativeText(__KrString *string) {
    if (KrStringGetLength(string) == 0) {
      m_chars = "";
      return;
    }
    m_chars = KrStringGetNativeCharPtr(string);
    if (m_chars == nullptr) {
      if (!KrStringNativeCopy(string, m_copy)) {
        // The failed copy's error is cleared here, and the null m_copy keeps the destructor from
        // releasing anything.
        KrErrorReset();
        m_copy = nullptr;
        return;
      }
      m_chars = KrStringGetNativeCharPtr(m_copy);
      // The stored length must come from the same string that m_chars points into.
      string = m_copy;
    }
    m_stored_length = KrStringGetLength(string);
  }
  ~NativeText() {
    if (m_copy != nullptr) KrValueRelease(m_copy);
  }
  // Two objects holding the same m_copy would both release it.
  NativeText(const NativeText &) = delete;
  NativeText &operator=(const NativeText &) = delete;

  bool isValid() const { return m_chars != nullptr; }
  const char *chars() const { return m_chars; }
  KrCStringView measured() const { return KrCStringView(m_chars); }
  KrCStringView stored() const { return KrCStringView(m_chars, m_stored_length); }

 private:
  // Points into the caller's string or into m_copy, so it must not be used after this object or
  // that string is gone. Null marks text that could not be obtained.
  const char *m_chars = nullptr;
  uint32_t m_stored_length = 0;
  __KrString *m_copy = nullptr;
};

// The view given to reader is valid only during the call, since text may release its copy on
// return. When there is no native text the reader is not called and the outputs keep their old
// values.
template <typename Reader>
bool ReadMeasured(__KrString *string, Reader reader) {
  NativeText text(string);
  return text.isValid() && reader(text.measured());
}

}  // namespace

void KrCStringSkipSpaces(const char *&x_cursor, uint32_t &x_length) {
  while (x_length != 0 && IsSpace(*x_cursor)) Advance(x_cursor, x_length, 1);
}

// Takes a sign, an optional base prefix, digits and an optional fraction in one pass. r_ok stays
// false until the end, so every early return is a failure that leaves the cursor where it stopped;
// a caller that wants to retry must keep its own starting position.
int32_t KrCStringParseInteger(const char *&x_cursor, uint32_t &x_length, char delimiter, bool &r_ok, bool round,
                              bool octal) {
  r_ok = false;
  KrCStringSkipSpaces(x_cursor, x_length);
  if (x_length == 0) return 0;
  bool negative = *x_cursor == '-';
  if (negative || *x_cursor == '+') Advance(x_cursor, x_length, 1);
  if (x_length == 0) return 0;
  // Lets the '.' case tell a lone "." or "-." (1 left after the sign), which is refused, from "5."
  // (2 left), which is 5.
  const uint32_t after_sign = x_length;

  uint32_t base = 10;
  if (*x_cursor == '0' && x_length > 2 && (x_cursor[1] == 'x' || x_cursor[1] == 'X')) {
    base = 16;
    Advance(x_cursor, x_length, 2);
  } else if (*x_cursor == '0' && octal) {
    base = 8;
    Advance(x_cursor, x_length, 1);
  }

  uint32_t magnitude = 0;
  while (x_length != 0) {
    char c = *x_cursor;
    if (IsDigit(c)) {
      // The limit is tested before multiplying, so the product cannot overflow. At 214748364 a 7
      // passes, as (2147483647 - 7) / 10 is 214748364, but an 8 gives 214748363 and is refused.
      // The sign plays no part, so decimal -2147483648 is refused as well.
      uint32_t digit = static_cast<uint32_t>(c - '0');
      // Hexadecimal magnitudes wrap in 32 bits, so that 0xFFFFFFFF reads as -1.
      if (base != 16 && magnitude > (kMagnitudeLimit - digit) / base) return 0;
      magnitude = magnitude * base + digit;
      Advance(x_cursor, x_length, 1);
    } else if (IsSpace(c)) {
      TakeSpacesAndDelimiter(x_cursor, x_length, delimiter);
      break;
    } else if (delimiter != 0 && c == delimiter) {
      Advance(x_cursor, x_length, 1);
      break;
    } else if (c == '.') {
      if (after_sign <= 1) return 0;
      Advance(x_cursor, x_length, 1);
      // With round only the first decimal decides, and the sign is applied later, so halves go
      // away from zero: "2.5" gives 3, "-2.5" gives -3 and "2.49" gives 2. Without it only zero
      // decimals pass: "3.00" is 3, while "3.10" fails and is left to strtod by the number
      // readers.
      if (round) {
        if (x_length != 0 && *x_cursor > '4' && *x_cursor <= '9') {
          // Rounding up from 2147483647 would leave the int32_t range.
          if (base != 16 && magnitude == kMagnitudeLimit) return 0;
          ++magnitude;
        }
        while (x_length != 0 && IsDigit(*x_cursor)) Advance(x_cursor, x_length, 1);
      } else {
        while (x_length != 0 && *x_cursor == '0') Advance(x_cursor, x_length, 1);
      }
      if (x_length != 0) {
        if (IsSpace(*x_cursor)) {
          TakeSpacesAndDelimiter(x_cursor, x_length, delimiter);
        } else if (delimiter != 0 && *x_cursor == delimiter) {
          Advance(x_cursor, x_length, 1);
        } else {
          return 0;
        }
      }
      break;
    } else {
      // Letters count only after a 0x prefix; in the other bases the -1 makes them a failure.
      int32_t value = base == 16 ? HexLetterValue(c) : -1;
      if (value < 0) return 0;
      magnitude = magnitude * 16 + static_cast<uint32_t>(value);
      Advance(x_cursor, x_length, 1);
    }
  }
  KrCStringSkipSpaces(x_cursor, x_length);
  r_ok = true;
  // Negated while unsigned, where wrapping is well defined, so that -0x80000000 does not overflow.
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// The integer attempt runs on copies, so a refusal leaves the caller's cursor at the start for
// strtod. With ',' as delimiter, "1.5,2" fails as an integer, then reads as 1.5 and leaves "2".
double KrCStringParseNumber(const char *&x_cursor, uint32_t &x_length, char delimiter, bool &r_ok, bool octal) {
  const char *cursor = x_cursor;
  uint32_t length = x_length;
  int32_t integer = KrCStringParseInteger(cursor, length, delimiter, r_ok, false, octal);
  if (r_ok) {
    x_cursor = cursor;
    x_length = length;
    return integer;
  }
  KrCStringSkipSpaces(x_cursor, x_length);
  if (x_length == 0 || !PassesFloatingShape(x_cursor, x_length)) return 0;
  uint32_t consumed;
  double value = ReadFloating(x_cursor, x_length, consumed);
  if (consumed == 0) return 0;
  Advance(x_cursor, x_length, consumed);
  TakeSpacesAndDelimiter(x_cursor, x_length, delimiter);
  r_ok = true;
  return value;
}

bool KrCStringViewToInt32(KrCStringView view, int32_t &r_value) { return ParseItems(view, &r_value, 1, false); }

// "0xFFFFFFFF" and "-1" both give 4294967295, but decimal "3000000000" is over the parser's limit
// and fails.
bool KrCStringViewToUInt32(KrCStringView view, uint32_t &r_value) {
  int32_t value;
  bool ok = ParseItems(view, &value, 1, false);
  r_value = static_cast<uint32_t>(value);
  return ok;
}

// Rounds, unlike the single 32-bit forms, then keeps the low 16 bits: "3.5" gives 4 and "70000"
// gives 4464.
bool KrCStringViewToInt16(KrCStringView view, int16_t &r_value) {
  int32_t value;
  bool ok = ParseItems(view, &value, 1, true);
  r_value = static_cast<int16_t>(value);
  return ok;
}

// Rounds as the signed form does; "-1" gives 65535.
bool KrCStringViewToUInt16(KrCStringView view, uint16_t &r_value) {
  int32_t value;
  bool ok = ParseItems(view, &value, 1, true);
  r_value = static_cast<uint16_t>(value);
  return ok;
}

bool KrCStringViewToPoint(KrCStringView view, int16_t &r_x, int16_t &r_y) {
  // Zeroed because ParseItems stops at the first bad item, and both values are copied out even
  // then.
  int32_t values[2] = {0, 0};
  bool ok = ParseItems(view, values, 2, true);
  r_x = static_cast<int16_t>(values[0]);
  r_y = static_cast<int16_t>(values[1]);
  return ok;
}

bool KrCStringViewToRect32(KrCStringView view, int32_t &r_left, int32_t &r_top, int32_t &r_right,
                           int32_t &r_bottom) {
  int32_t values[4] = {0, 0, 0, 0};
  bool ok = ParseItems(view, values, 4, true);
  r_left = values[0];
  r_top = values[1];
  r_right = values[2];
  r_bottom = values[3];
  return ok;
}

bool KrCStringViewToRect(KrCStringView view, int16_t &r_left, int16_t &r_top, int16_t &r_right, int16_t &r_bottom) {
  // Can start unset, since KrCStringViewToRect32 writes all four outputs even when it fails.
  int32_t values[4];
  bool ok = KrCStringViewToRect32(view, values[0], values[1], values[2], values[3]);
  r_left = static_cast<int16_t>(values[0]);
  r_top = static_cast<int16_t>(values[1]);
  r_right = static_cast<int16_t>(values[2]);
  r_bottom = static_cast<int16_t>(values[3]);
  return ok;
}

bool KrCStringViewToNumber(KrCStringView view, double &r_value, bool octal) {
  const char *cursor = view.data;
  uint32_t length = view.length;
  bool ok;
  int32_t integer = KrCStringParseInteger(cursor, length, 0, ok, false, octal);
  if (ok) {
    r_value = integer;
    // An integer with more text after it, as in "12 34", fails here without trying strtod, though
    // r_value already holds 12.
    return length == 0;
  }
  cursor = view.data;
  length = view.length;
  KrCStringSkipSpaces(cursor, length);
  if (length == 0 || !PassesFloatingShape(cursor, length)) return false;
  uint32_t consumed;
  r_value = ReadFloating(cursor, length, consumed);
  if (consumed == 0) return false;
  Advance(cursor, length, consumed);
  KrCStringSkipSpaces(cursor, length);
  return length == 0;
}

// White space is not trimmed before the comparison, and r_value is untouched unless one of the
// words matches.
bool KrCStringViewToBoolean(KrCStringView view, bool &r_value) {
  static const KrCStringView kTrue("true", 4), kFalse("false", 5);
  if (view.isEqualCaseless(kTrue)) {
    r_value = true;
    return true;
  }
  if (view.isEqualCaseless(kFalse)) {
    r_value = false;
    return true;
  }
  return false;
}

bool KrStringToInt16(__KrString *string, int16_t &r_value) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToInt16(view, r_value); });
}

bool KrStringToUInt16(__KrString *string, uint16_t &r_value) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToUInt16(view, r_value); });
}

bool KrStringToInt32(__KrString *string, int32_t &r_value) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToInt32(view, r_value); });
}

bool KrStringToInt32(__KrString *string, uint32_t &r_value) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToUInt32(view, r_value); });
}

bool KrStringToPoint(__KrString *string, int16_t &r_x, int16_t &r_y) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToPoint(view, r_x, r_y); });
}

bool KrStringToPoint32(__KrString *string, int32_t &r_x, int32_t &r_y) {
  NativeText text(string);
  if (!text.isValid()) return false;
  int32_t values[2] = {0, 0};
  // Over the stored length an embedded NUL is a character like any other, and the parser refuses
  // it instead of taking it as the end.
  bool ok = ParseItems(text.stored(), values, 2, true);
  r_x = values[0];
  r_y = values[1];
  return ok;
}

bool KrStringToRect(__KrString *string, int16_t &r_left, int16_t &r_top, int16_t &r_right, int16_t &r_bottom) {
  return ReadMeasured(
      string, [&](KrCStringView view) { return KrCStringViewToRect(view, r_left, r_top, r_right, r_bottom); });
}

bool KrStringToRect32(__KrString *string, int32_t &r_left, int32_t &r_top, int32_t &r_right, int32_t &r_bottom) {
  return ReadMeasured(
      string, [&](KrCStringView view) { return KrCStringViewToRect32(view, r_left, r_top, r_right, r_bottom); });
}

bool KrStringToNumber(__KrString *string, double &r_value, bool octal) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToNumber(view, r_value, octal); });
}

bool KrStringToBoolean(__KrString *string, bool &r_value) {
  return ReadMeasured(string, [&](KrCStringView view) { return KrCStringViewToBoolean(view, r_value); });
}

// What follows is ignored only when something the parser accepts has ended the number: "12 cm"
// gives 12, but "12cm" fails at the 'c'. The view is the lambda's own copy, so the parser can move
// it.
bool KrStringParseInteger(__KrString *string, int32_t &r_value) {
  return ReadMeasured(string, [&](KrCStringView view) {
    bool ok;
    r_value = KrCStringParseInteger(view.data, view.length, 0, ok, false, false);
    return ok;
  });
}

// strtol skips leading white space but not trailing, so " 12" passes and "12 " fails. A negative
// value is stored as its low 32 bits.
bool KrStringToIntegerStrict(__KrString *string, uint32_t &r_value) {
  NativeText text(string);
  if (!text.isValid()) return false;
  char *end;
  r_value = static_cast<uint32_t>(std::strtol(text.chars(), &end, 10));
  return *end == 0;
}

// Goes straight to strtod without PassesFloatingShape; the check on *end refuses "1+2", where
// strtod stops at the '+'.
bool KrStringToDouble(__KrString *string, double &r_value) {
  NativeText text(string);
  if (!text.isValid()) return false;
  char *end;
  r_value = std::strtod(text.chars(), &end);
  return *end == 0;
}

bool KrStringToPointLeading(__KrString *string, int16_t &r_x, int16_t &r_y) {
  return ReadMeasured(string, [&](KrCStringView view) {
    bool x_ok, y_ok;
    // Must run before the y parse, which continues from where this one leaves the view. The y
    // parse also takes a comma, so "10,20,30" gives 10 and 20 and ignores the rest, while "10"
    // alone fails with r_y set to 0.
    r_x = static_cast<int16_t>(KrCStringParseInteger(view.data, view.length, ',', x_ok, true, false));
    r_y = static_cast<int16_t>(KrCStringParseInteger(view.data, view.length, ',', y_ok, true, false));
    return x_ok && y_ok;
  });
}
