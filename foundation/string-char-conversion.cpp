// Character conversions between the native code page (Windows-1252), UTF-16
// and UTF-8. The code page differs from Latin-1 only in bytes 0x80 to 0x9F, so
// only those bytes, and units outside the two direct ranges, need a table.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/string.h"

namespace {

// Bytes 0x80 to 0x9F; the five bytes the code page leaves undefined are
// carried through as the C1 control of the same number.
constexpr char16_t kNativeHighUnits[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The reverse of the table above: {native byte << 24 | code point}, sorted by
// code point for bisection.
constexpr std::array<uint32_t, 32> MakeReverseTable() {
  std::array<uint32_t, 32> table{};
  for (uint32_t i = 0; i < 32; ++i) table[i] = (0x80 + i) << 24 | kNativeHighUnits[i];
  std::sort(table.begin(), table.end(), [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) < (b & 0xFFFFFF); });
  return table;
}
constexpr std::array<uint32_t, 32> kNativeReverse = MakeReverseTable();

bool LookUpReverse(uint32_t codepoint, char &r_native) {
  const uint32_t *end = kNativeReverse.data() + kNativeReverse.size();
  const uint32_t *found = std::lower_bound(kNativeReverse.data(), end, codepoint,
                                           [](uint32_t entry, uint32_t key) { return (entry & 0xFFFFFF) < key; });
  if (found == end || (*found & 0xFFFFFF) != codepoint) return false;
  r_native = static_cast<char>(*found >> 24);
  return true;
}

bool IsDirect(uint32_t unit) { return unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF); }

bool IsC1Passthrough(uint32_t codepoint) {
  return codepoint == 0x81 || codepoint == 0x8D || codepoint == 0x8F || codepoint == 0x90 || codepoint == 0x9D;
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The number of bytes below 0x80 at the start of a run, read eight at a time.
size_t AsciiPrefix(const unsigned char *bytes, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (i < count && bytes[i] < 0x80) ++i;
  return i;
}

// The multi-byte sequence that starts a run: its code point and its length,
// or a length of 0 when the first byte starts no well-formed sequence. The
// second byte's range depends on the lead so that overlong forms, encoded
// surrogates and values above U+10FFFF are malformed like any other bad byte:
// a check made on the decoded text then sees every code point the bytes could
// stand for.
uint32_t DecodeSequence(const unsigned char *bytes, size_t count, size_t &r_length) {
  r_length = 0;
  uint32_t lead = bytes[0];
  size_t extra;
  uint32_t codepoint;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    codepoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    codepoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    codepoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (count <= extra || bytes[1] < low || bytes[1] > high) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return 0;
    codepoint = codepoint << 6 | (bytes[k] & 0x3F);
  }
  r_length = extra + 1;
  return codepoint;
}

// UTF-8 into UTF-16 units; without a buffer only counts. A byte that starts
// no well-formed sequence is dropped and decoding goes on at the next byte.
// Stops before the first unit or pair that does not fit.
size_t DecodeToUnits(const unsigned char *bytes, size_t count, char16_t *r_units, size_t capacity) {
  size_t produced = 0;
  size_t i = 0;
  while (i < count) {
    size_t ascii = AsciiPrefix(bytes + i, count - i);
    if (ascii != 0) {
      bool cut = r_units != nullptr && ascii > capacity - produced;
      if (cut) ascii = capacity - produced;
      if (r_units != nullptr)
        for (size_t k = 0; k < ascii; ++k) r_units[produced + k] = bytes[i + k];
      produced += ascii;
      i += ascii;
      if (cut) break;
      continue;
    }
    size_t length;
    uint32_t codepoint = DecodeSequence(bytes + i, count - i, length);
    if (length == 0) {
      i += 1;
      continue;
    }
    size_t needed = codepoint > 0xFFFF ? 2 : 1;
    if (r_units != nullptr) {
      if (capacity - produced < needed) break;
      if (needed == 1) {
        r_units[produced] = static_cast<char16_t>(codepoint);
      } else {
        r_units[produced] = static_cast<char16_t>(0xD7C0 + (codepoint >> 10));
        r_units[produced + 1] = static_cast<char16_t>(0xDC00 | (codepoint & 0x3FF));
      }
    }
    produced += needed;
    i += length;
  }
  return produced;
}

size_t EncodeUnits(const unsigned char *input, size_t count, unsigned char *r_buffer, size_t buffer_size) {
  auto unit_at = [input](size_t i) {
    char16_t unit;
    std::memcpy(&unit, input + 2 * i, 2);
    return static_cast<uint32_t>(unit);
  };
  size_t produced = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t codepoint = unit_at(i);
    size_t consumed = 0;
    if (IsHighSurrogate(codepoint) && i + 1 < count && IsLowSurrogate(unit_at(i + 1))) {
      codepoint = 0x10000 + ((codepoint & 0x3FF) << 10) + (unit_at(i + 1) & 0x3FF);
      consumed = 1;
    }
    unsigned char sequence[4];
    size_t length;
    if (codepoint < 0x80) {
      sequence[0] = static_cast<unsigned char>(codepoint);
      length = 1;
    } else if (codepoint < 0x800) {
      sequence[0] = static_cast<unsigned char>(0xC0 | codepoint >> 6);
      sequence[1] = static_cast<unsigned char>(0x80 | (codepoint & 0x3F));
      length = 2;
    } else if (codepoint < 0x10000) {
      sequence[0] = static_cast<unsigned char>(0xE0 | codepoint >> 12);
      sequence[1] = static_cast<unsigned char>(0x80 | (codepoint >> 6 & 0x3F));
      sequence[2] = static_cast<unsigned char>(0x80 | (codepoint & 0x3F));
      length = 3;
    } else {
      sequence[0] = static_cast<unsigned char>(0xF0 | codepoint >> 18);
      sequence[1] = static_cast<unsigned char>(0x80 | (codepoint >> 12 & 0x3F));
      sequence[2] = static_cast<unsigned char>(0x80 | (codepoint >> 6 & 0x3F));
      sequence[3] = static_cast<unsigned char>(0x80 | (codepoint & 0x3F));
      length = 4;
    }
    if (r_buffer != nullptr) {
      if (buffer_size - produced < length) break;
      std::memcpy(r_buffer + produced, sequence, length);
    }
    produced += length;
    i += consumed;
  }
  return produced;
}

}  // namespace

char16_t KrNativeCharToUnicode(char native) {
  uint32_t byte = static_cast<unsigned char>(native);
  return (byte & 0xE0) == 0x80 ? kNativeHighUnits[byte - 0x80] : static_cast<char16_t>(byte);
}

namespace {

// Sixteen bytes of ASCII, most native text, widen without a lookup by
// interleaving them with zero bytes; false, with nothing stored, for bytes
// that are not all ASCII.
bool WidenAscii16(const char *chars, char16_t *r_units) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars));
  if (_mm_movemask_epi8(bytes) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(r_units), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(r_units + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
  return true;
}

bool WidenAscii8(const char *chars, char16_t *r_units) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(chars));
  if (_mm_movemask_epi8(bytes) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(r_units), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  return true;
}

}  // namespace

void KrNativeCharsToUnicode(const char *chars, uint32_t count, char16_t *r_units) {
  // Text layout widens every chunk it measures, and a unit at a time cost
  // several instructions a character, with a misprediction where the loop
  // over the last few ended. The last bytes of ASCII are widened in one
  // chunk that ends at the text's end and overlaps those already widened,
  // which it widens again to the same units.
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16)
    if (!WidenAscii16(chars + i, r_units + i))
      for (uint32_t k = 0; k < 16; ++k) r_units[i + k] = KrNativeCharToUnicode(chars[i + k]);
  if (i == count) return;
  if (count >= 16 ? WidenAscii16(chars + count - 16, r_units + count - 16)
                  : count >= 8 && WidenAscii8(chars, r_units) && WidenAscii8(chars + count - 8, r_units + count - 8))
    return;
  for (; i < count; ++i) r_units[i] = KrNativeCharToUnicode(chars[i]);
}

char16_t KrUnicodeMapFromNative(char native) {
  return kNativeHighUnits[(static_cast<unsigned char>(native) - 0x80) & 0x1F];
}

bool KrUnicodeCharToNative(char16_t unit, char &r_native) {
  if (IsDirect(unit)) {
    r_native = static_cast<char>(unit);
    return true;
  }
  return LookUpReverse(unit, r_native);
}

char KrUnicodeCharToNativeLossy(char16_t unit) {
  char native;
  return KrUnicodeCharToNative(unit, native) ? native : '?';
}

bool KrUnicodeCharsToNative(const char16_t *units, uint32_t count, char *r_chars, uint32_t &r_count,
                            char replacement) {
  bool exact = true;
  for (uint32_t i = 0; i < count; ++i) {
    if (!KrUnicodeCharToNative(units[i], r_chars[i])) {
      r_chars[i] = replacement;
      exact = false;
    }
  }
  r_count = count;
  return exact;
}

bool KrUnicodeMapToNative(uint32_t codepoint, char &r_native) {
  if (IsC1Passthrough(codepoint)) return false;
  return LookUpReverse(codepoint, r_native);
}

size_t KrUtf8DecodeBytes(const unsigned char *bytes, size_t count, void *r_buffer, size_t buffer_size) {
  return 2 * DecodeToUnits(bytes, count, static_cast<char16_t *>(r_buffer), buffer_size / 2);
}

size_t KrUtf8ToUtf16(const unsigned char *bytes, size_t count, char16_t *r_units, size_t capacity) {
  return DecodeToUnits(bytes, count, r_units, capacity);
}

size_t KrUtf16EncodeBytes(const void *units, size_t byte_count, unsigned char *r_buffer, size_t buffer_size) {
  return EncodeUnits(static_cast<const unsigned char *>(units), byte_count / 2, r_buffer, buffer_size);
}

size_t KrUtf16ToUtf8(const char16_t *units, size_t count, unsigned char *r_buffer, size_t buffer_size) {
  return EncodeUnits(reinterpret_cast<const unsigned char *>(units), count, r_buffer, buffer_size);
}
