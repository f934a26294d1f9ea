// The four Unicode normal forms of a string, each as a new immutable string.
// Every native character is its own NFC form, so native text is copied as it
// is for NFC; the other forms change native text too ("\xE9" decomposes,
// "\xBD" and "\x85" have compatibility forms).
#include "foundation/string-private.h"

namespace {

using Normalizer = bool (*)(const char16_t *units, uint32_t count, char16_t *&r_units, uint32_t &r_count);

// The result is stored natively when it can be.
bool CreateNormalized(const char16_t *source, uint32_t length, Normalizer normalize, __KrString *&r_string) {
  char16_t *units;
  uint32_t count;
  if (!normalize(source, length, units, count)) return false;
  bool created = KrStringCreateWithChars(units, count, r_string);
  KrMemoryDeallocate(units);
  return created;
}

// Native text is widened into a buffer of its own: the source may be shared,
// and others may be reading its native characters.
bool NormalizedCopy(__KrString *string, Normalizer normalize, bool native_is_normal, __KrString *&r_string) {
  KrStringCell *cell = KrStringContent(string);
  if (!KrStringCellIsNative(cell)) return CreateNormalized(cell->units, cell->length, normalize, r_string);
  if (native_is_normal) return KrStringCopy(string, r_string);
  char16_t *units;
  if (!KrMemoryNewArray(cell->length + 1, units)) return false;
  KrNativeCharsToUnicode(cell->native, cell->length, units);
  bool created = CreateNormalized(units, cell->length, normalize, r_string);
  KrMemoryDeleteArray(units);
  return created;
}

}  // namespace

bool KrStringNormalizedCopyNFC(__KrString *string, __KrString *&r_string) {
  return NormalizedCopy(string, KrUnicodeNormalizeNFC, true, r_string);
}

bool KrStringNormalizedCopyNFD(__KrString *string, __KrString *&r_string) {
  return NormalizedCopy(string, KrUnicodeNormalizeNFD, false, r_string);
}

bool KrStringNormalizedCopyNFKC(__KrString *string, __KrString *&r_string) {
  return NormalizedCopy(string, KrUnicodeNormalizeNFKC, false, r_string);
}

bool KrStringNormalizedCopyNFKD(__KrString *string, __KrString *&r_string) {
  return NormalizedCopy(string, KrUnicodeNormalizeNFKD, false, r_string);
}
