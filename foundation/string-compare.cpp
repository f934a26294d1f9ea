// Equality and hashing of strings under the comparison options. Two native
// strings meet in a byte kernel with the native case table; as soon as one
// side is UTF-16 both are walked by the Unicode comparison services.
#include <cstring>

#include "foundation/hash.h"
#include "foundation/string-private.h"

namespace {

// Exact equality of two texts at least one of which is UTF-16: equal code
// points are equal units.
bool UnitsEqual(const KrStringCell *a, const KrStringCell *b) {
  if (a->length != b->length) return false;
  if (!KrStringCellIsNative(a) && !KrStringCellIsNative(b))
    return std::memcmp(a->units, b->units, static_cast<size_t>(a->length) * 2) == 0;
  const KrStringCell *native = KrStringCellIsNative(a) ? a : b;
  const KrStringCell *wide = native == a ? b : a;
  for (uint32_t i = 0; i < a->length; ++i)
    if (KrNativeCharToUnicode(native->native[i]) != wide->units[i]) return false;
  return true;
}

uint32_t HashNative(const KrStringCell *cell, KrStringOptions options) {
  bool caseless = KrStringOptionsAreCaseless(options);
  uint32_t hash = 0x811C9DC5u;
  for (uint32_t i = 0; i < cell->length; ++i) {
    unsigned char character = static_cast<unsigned char>(cell->native[i]);
    char16_t unit = KrNativeCharToUnicode(static_cast<char>(caseless ? kKrNativeFold[character] : character));
    // Unicode folds the micro sign to Greek mu, and a UTF-16 copy of this text
    // must hash alike; the native table keeps it, as no native letter is mu.
    if (caseless && unit == 0xB5) unit = 0x3BC;
    hash = (hash ^ (unit & 0xFF)) * 16777619u;
    hash = (hash ^ (unit >> 8)) * 16777619u;
  }
  return hash;
}

}  // namespace

bool KrStringNativeEqual(const char *a, const char *b, uint32_t length, KrStringOptions options) {
  if (!KrStringOptionsAreCaseless(options)) return std::memcmp(a, b, length) == 0;
  for (uint32_t i = 0; i < length; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y && kKrNativeFold[x] != kKrNativeFold[y]) return false;
  }
  return true;
}

bool KrStringIsEqualTo(__KrString *a, __KrString *b, KrStringOptions options) {
  KrStringCell *x = KrStringContent(a);
  KrStringCell *y = KrStringContent(b);
  if (x == y) return true;
  if ((x->length == 0) != (y->length == 0)) return false;
  bool x_native = KrStringCellIsNative(x);
  bool y_native = KrStringCellIsNative(y);
  if ((x_native && KrStringCantBeEqualToNative(b, options)) || (y_native && KrStringCantBeEqualToNative(a, options)))
    return false;
  if (!x_native || !y_native) {
    if (options == kKrStringOptionCompareExact) return UnitsEqual(x, y);
    return KrUnicodeCompare(KrStringCellCharsAt(x, 0), x->length, x_native, KrStringCellCharsAt(y, 0), y->length,
                            y_native, options) == 0;
  }
  return x->length == y->length && KrStringNativeEqual(x->native, y->native, x->length, options);
}

uint32_t KrStringHash(__KrString *string, KrStringOptions options) {
  KrStringCell *cell = KrStringContent(string);
  if (KrStringCellIsNative(cell)) return HashNative(cell, options);
  if (options == kKrStringOptionCompareExact) return KrHashChars(cell->units, cell->length);
  return KrUnicodeHash(cell->units, cell->length, options);
}
