// UTF-8, UTF-16 and code page 1252 conversions of plain texts. The codecs are
// the foundation's byte-sized ones, with a capacity of 0 asking for a measure.
#include <cstring>

#include "engine/runtime/cstring.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// Counts 16-bit units up to the terminator, so a surrogate pair counts as two.
uint32_t UnitLength(const char16_t *units) {
  uint32_t count = 0;
  while (units[count] != 0) ++count;
  return count;
}

}  // namespace

// Sizes on both sides are in bytes, also for the UTF-16 output. Empty input answers 0 before the
// decoder is called.
uint32_t KrUtf8BytesToUtf16(const char *bytes, uint32_t byte_count, char16_t *r_units, uint32_t capacity) {
  if (byte_count == 0) return 0;
  return static_cast<uint32_t>(KrUtf8DecodeBytes(reinterpret_cast<const unsigned char *>(bytes), byte_count,
                                                 capacity == 0 ? nullptr : r_units, capacity));
}

uint32_t KrUtf16BytesToUtf8(const char16_t *units, uint32_t byte_count, char *r_bytes, uint32_t capacity) {
  return static_cast<uint32_t>(KrUtf16EncodeBytes(
      units, byte_count, capacity == 0 ? nullptr : reinterpret_cast<unsigned char *>(r_bytes), capacity));
}

// Measures first, then converts into an array of exactly that size. A null text converts like an
// empty one, and r_units is set only on success; the caller releases it with KrCStringFree.
bool KrCStringUtf8ToUtf16(const char *text, char16_t *&r_units) {
  if (text == nullptr) text = "";
  uint32_t length = KrCStringLength(text);
  uint32_t size = KrUtf8BytesToUtf16(text, length, nullptr, 0);
  char16_t *units;
  // The measured size is in bytes, so half of it is the unit count, plus one for the terminator:
  // "é" is two UTF-8 bytes, measures 2 and gets two units. No terminator is stored here, so the
  // code counts on KrMemoryNewArray handing back zeroed elements.
  if (!KrMemoryNewArray(size / 2 + 1, units)) return false;
  KrUtf8BytesToUtf16(text, length, units, size);
  r_units = units;
  return true;
}

// Unlike KrCStringUtf8ToUtf16, a null input fails here instead of counting as empty.
bool KrUtf16CStringToUtf8(const char16_t *units, char *&r_text) {
  if (units == nullptr) return false;
  return KrUtf16ToUtf8Alloc(units, UnitLength(units), r_text);
}

bool KrUtf16ToUtf8Alloc(const char16_t *units, uint32_t count, char *&r_text) {
  uint64_t byte_count = uint64_t{count} * 2;
  // The codec takes a 32-bit byte count, so 2^31 units or more are refused as out of memory.
  if (byte_count > UINT32_MAX) return KrErrorThrowOutOfMemory();
  uint32_t size = KrUtf16BytesToUtf8(units, static_cast<uint32_t>(byte_count), nullptr, 0);
  char *text;
  if (!KrMemoryNewArray(size + 1, text)) return false;
  KrUtf16BytesToUtf8(units, static_cast<uint32_t>(byte_count), text, size);
  r_text = text;
  return true;
}

// Goes through UTF-16 and writes one native character for each code point, so the result has no
// more bytes than the UTF-8 text. The terminator again comes from the new array.
bool KrCStringUtf8ToNative(const char *text, char *&r_text) {
  char16_t *units;
  if (!KrCStringUtf8ToUtf16(text, units)) return false;
  char *native;
  // Every code point takes at least one UTF-8 byte, so the UTF-8 length bounds
  // the native one.
  if (!KrMemoryNewArray(KrCStringLength(text) + 1, native)) {
    KrCStringFree(units);
    return false;
  }
  uint32_t length = 0;
  for (uint32_t i = 0; units[i] != 0; ++i) {
    char16_t unit = units[i];
    // Reading units[i + 1] stays inside the array, because units[i] is not the terminator. A pair
    // becomes a single '?', and its second half is skipped; a lone surrogate goes to the lossy
    // conversion.
    bool pair = unit >= 0xD800 && unit <= 0xDBFF && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (pair) {
      native[length++] = '?';
      ++i;
    } else {
      native[length++] = KrUnicodeCharToNativeLossy(unit);
    }
  }
  KrCStringFree(units);
  r_text = native;
  return true;
}

// Each native byte becomes one UTF-16 unit, so the length in bytes also sizes the unit array.
bool KrCStringNativeToUtf8(const char *text, char *&r_text) {
  if (text == nullptr) text = "";
  uint32_t length = KrCStringLength(text);
  char16_t *units;
  if (!KrMemoryNewArray(length + 1, units)) return false;
  KrNativeCharsToUnicode(text, length, units);
  bool converted = KrUtf16ToUtf8Alloc(units, length, r_text);
  // The intermediate units are released whether or not the second conversion succeeded.
  KrCStringFree(units);
  return converted;
}
